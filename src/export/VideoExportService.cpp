#include "export/VideoExportService.h"

#include "core/Files.h"
#include "core/Memory.h"
#include "core/Threads.h"
#include "export/AudioAssembly.h"
#include "export/MicrophonePreparation.h"
#include "export/Normalization.h"
#include "export/RenderComposition.h"
#include "platform/av/JoinFiles.h"
#include "platform/raster/RasterFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace zavoro::exporting {

namespace {

QString uuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct Measured {
    double duration = 0;
    QSizeF videoSize;
};

core::Expected<Measured, ExportError> measure(ExportSources& sources, const QString& path) {
    const ExportSources::Description& info = sources.describe(path);
    if (!info) return core::unexpected(ExportError::media(info.error()));
    const platform::av::StreamInfo* v = info->firstVideo();
    if (!v || !v->video) return core::unexpected(ExportError::readerFailed(QStringLiteral("No video track")));
    const double d = info->pictureEnd().seconds();
    return Measured{d, v->video->displaySize()};
}

// The edit is the recording as it is: one main clip at 0 from 0 at normal speed, or none.
bool isIdentityEdit(const ExportContext& c) {
    if (c.videoClips.size() > 1) return false;
    if (c.videoClips.size() == 1) {
        const EditorClip& v = c.videoClips.front();
        if (v.startTime != 0 || v.sourceStartTime != 0 || v.playbackSpeed != 1) return false;
    }
    return !c.hasAudioTracks && c.audioClips.empty();
}

// The failure of a step that wrote `staging` (the hidden file beside the destination) told
// as a failure to write the destination itself: the user knows only the name they chose.
ExportError aboutDestination(ExportError e, const QString& staging, const QString& destination) {
    if (e.av && e.av->path == staging) e.av->path = destination;
    return e;
}

ExportError unwritableDestination(const QString& destination, const QString& reason) {
    return ExportError::media(
        platform::av::AvError{platform::av::AvErrorCode::writeFailed, destination, reason, 0});
}

QString systemError(int e) {
    return QString::fromLocal8Bit(std::strerror(e));
}

// Checks, before anything is rendered, that the destination can be written: a name that is
// not a folder, in a folder that exists and takes new files, and that can be created there
// (made and removed again when nothing is there yet). Makes the hidden file the finished
// export is joined into, beside the destination; the caller removes it.
core::Expected<void, ExportError> prepareDestination(const QFileInfo& dest, const QString& staging) {
    const QString path = dest.absoluteFilePath();
    if (dest.fileName().isEmpty())
        return core::unexpected(unwritableDestination(path, QStringLiteral("no file name")));
    if (dest.isDir()) return core::unexpected(unwritableDestination(path, QStringLiteral("it is a folder")));
    const QFileInfo folder(dest.absolutePath());
    if (!folder.isDir())
        return core::unexpected(unwritableDestination(path, QStringLiteral("its folder does not exist")));
    const auto makeNew = [](const QString& file) -> int {
        const int fd = ::open(QFile::encodeName(file).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        ::close(fd);
        return 0;
    };
    if (const int e = makeNew(staging); e != 0)
        return core::unexpected(unwritableDestination(path, systemError(e)));
    if (!dest.exists() && !dest.isSymLink()) {
        if (const int e = makeNew(path); e != 0) {
            QFile::remove(staging);
            return core::unexpected(unwritableDestination(path, systemError(e)));
        }
        QFile::remove(path);
    }
    return {};
}

} // namespace

VideoExportService::VideoExportService(QObject* parent)
    : QObject(parent), ownCleanup_(std::make_unique<media::AudioCleanupService>()),
      cleanup_(ownCleanup_.get()) {
    qRegisterMetaType<ExportResult>("zavoro::exporting::ExportResult");
}

VideoExportService::~VideoExportService() {
    cancelExport();
    if (worker_.joinable()) worker_.join();
}

void VideoExportService::cancelExport() {
    std::lock_guard g(lock_);
    cancelled_ = true;
}

bool VideoExportService::isCancelled() const {
    std::lock_guard g(lock_);
    return cancelled_;
}

void VideoExportService::resetCancel() {
    std::lock_guard g(lock_);
    cancelled_ = false;
}

namespace {
// What the encoder, the decoders and the frames in flight used goes back now, not when (if
// ever) something else asks for as much: the pictures kept for reuse, then the free pages.
void giveBackWhatTheRunUsed() {
    platform::raster::FramePool::shared().releaseIdle();
    core::memory::returnFreedMemory();
}
} // namespace

bool VideoExportService::start(const ExportContext& context, const ExportConfiguration& configuration) {
    if (running_.exchange(true)) return false;
    if (worker_.joinable()) worker_.join();
    resetCancel();
    QPointer<VideoExportService> self(this);
    worker_ = std::thread([this, self, context, configuration] {
        // the flag was cleared by start(): a cancel made since then is honoured
        ExportResult r = runJob(context, configuration, [this, self](double p) {
            QMetaObject::invokeMethod(
                this,
                [self, p] {
                    if (self) emit self->progressChanged(p);
                },
                Qt::QueuedConnection);
        });
        giveBackWhatTheRunUsed();
        QMetaObject::invokeMethod(
            this,
            [self, r] {
                if (!self) return;
                self->running_ = false;
                emit self->finished(r);
            },
            Qt::QueuedConnection);
    });
    return true;
}

ExportResult VideoExportService::run(const ExportContext& context, const ExportConfiguration& cfg,
                                     const std::function<void(double)>& progress) {
    resetCancel();
    ExportResult r = runJob(context, cfg, progress);
    giveBackWhatTheRunUsed();
    return r;
}

namespace {

// The hidden file beside the destination the finished export is joined into, renamed over the
// destination only once checked; removed when the job ends without that.
struct Staging {
    QString destination, path;
    ~Staging() { QFile::remove(path); }
};

// What every step of one export reads.
struct Job {
    const ExportContext& context;
    const ExportConfiguration& cfg;
    ExportSources& sources; // what its files hold, each probed once
    QString folder;         // the export's private folder
    std::function<bool()> isCancelled;
    std::function<void(double)> report;

    std::optional<ExportError> cancelled() const {
        if (isCancelled()) return ExportError::cancelled();
        return std::nullopt;
    }
};

// What the probe step found, read by the later ones.
struct Inputs {
    QString current;               // the main recording, or the normalised copy rendered in its place
    Measured measured;             // of `current`
    std::optional<QString> camera; // the camera recording, when it is shown
    PreparedMicrophone prepared;
    bool wantAudio = false;
    std::optional<QString> audioSource; // the export's own sound: the microphone or the main recording
};

// The probe step: describes the inputs, re-encodes the main recording when its picture size
// needs it, prepares the microphone and picks the export's own sound.
core::Expected<Inputs, ExportError> probeInputs(const Job& job, media::AudioCleanupService& cleanup) {
    const ExportContext& context = job.context;
    Inputs in;
    if (context.cameraVideoURL &&
        (context.showCameraOverlay || !context.clips.of<ClipType::cameraOnly>().empty()) &&
        core::files::isRegularFile(*context.cameraVideoURL))
        in.camera = context.cameraVideoURL;
    job.sources.describeInputs(context, in.camera);

    in.current = context.mainVideoURL;
    if (const auto& info = job.sources.describe(context.mainVideoURL);
        info && info->firstVideo() && info->firstVideo()->video &&
        needsNormalization(*info->firstVideo()->video)) {
        auto copy = normalizeAsset(context.mainVideoURL, job.folder);
        if (!copy) return core::unexpected(copy.error());
        in.current = *copy;
    }
    if (auto c = job.cancelled()) return core::unexpected(*c);
    auto measured = measure(job.sources, in.current);
    if (!measured) return core::unexpected(measured.error());
    in.measured = *measured;

    in.prepared = prepareMicrophoneAudio(context.microphoneAudioURL, job.cfg, cleanup);
    in.wantAudio = job.cfg.includeAudio && context.isAudioTrackVisible;
    if (in.wantAudio) {
        const std::optional<QString> mic = in.prepared.path ? in.prepared.path : context.microphoneAudioURL;
        if (mic && core::files::isRegularFile(*mic) && job.sources.hasAudio(*mic))
            in.audioSource = mic;
        else if (job.sources.hasAudio(context.mainVideoURL))
            in.audioSource = context.mainVideoURL;
    }
    return in;
}

// The sound, mixed while the picture renders, below the encoder like the composers: a frame
// longer than the planned picture, which the picture cannot outrun (the join cuts it at the
// picture's end, and mixes again should a retry make the picture longer). Nothing is mixed
// when no sound is wanted. Ends the mix when the job does, before it waits for it.
class SoundAhead {
public:
    SoundAhead(const Job& job, const Inputs& in, const QString& staging)
        : join_{{},
                in.audioSource,
                staging,
                job.cfg.container(),
                &job.context,
                job.context.microphoneAudioURL,
                in.prepared.path,
                job.folder,
                job.cfg.audioEncoderSettings()} {
        if (!in.wantAudio) return;
        const double until = renderDurationOf(job.context, in.measured.duration) + 1.0 / job.cfg.frameRate;
        mixed_ = std::async(std::launch::async, [this, &job, until] {
            core::threads::nameCurrentThread("Export sound");
            core::threads::lowerCurrentThread(composingNiceness);
            return mixTimelineAudioAhead(join_, job.sources, until,
                                         [&] { return done_ || job.isCancelled(); });
        });
    }
    ~SoundAhead() { done_ = true; }
    SoundAhead(const SoundAhead&) = delete;
    SoundAhead& operator=(const SoundAhead&) = delete;

    // The join's inputs for the rendered `video`, with the mix made ahead.
    AudioJoinInputs joinFor(const QString& video) {
        AudioJoinInputs j = join_;
        j.videoPath = video;
        j.mixedAhead = mixed_.valid() ? mixed_.get() : std::optional<MixedAhead>{};
        return j;
    }

private:
    const AudioJoinInputs join_;
    std::atomic<bool> done_{false};
    std::future<std::optional<MixedAhead>> mixed_;
};

// How the render step may run and fail (the service's settings and test hooks).
struct RenderChoices {
    bool gpu = true;
    const std::function<std::optional<ExportError>(int, bool)>& attemptHook;
    const exporting::FrameRenderer& frameRenderer;
};

struct Rendered {
    QString video; // the picture alone, in the export's folder
    bool withoutZooms = false;
};

// The render step, attempted as asked, then without the GPU, from a new normalised copy (which
// takes the place of `in.current`), then without zooms.
core::Expected<Rendered, ExportError> renderPicture(const Job& job, Inputs& in,
                                                    const RenderChoices& choices) {
    const ExportContext& context = job.context;
    const QSize size = job.cfg.outputSize();
    const std::int64_t bitrate = job.cfg.exportBitrate(size.width(), size.height());
    bool gpu = choices.gpu, softwareRetried = false, renormalised = false, zoomsDropped = false;
    std::optional<std::vector<timeline::MagicZoomSegment>> zoomOverride;
    for (int attempt = 0;; ++attempt) {
        const QString video = QDir(job.folder).filePath(QStringLiteral("temp_video_%1.mp4").arg(uuid()));
        QFile::remove(video);
        std::optional<ExportError> failure = job.cancelled();
        if (!failure && choices.attemptHook) failure = choices.attemptHook(attempt, zoomsDropped);
        if (!failure) {
            RenderPassInputs rp;
            rp.render = {in.current, in.measured.duration,  in.camera,   &context, &job.cfg,
                         size,       in.measured.videoSize, zoomOverride};
            rp.outputPath = video;
            rp.bitrate = bitrate;
            rp.renderFrame = choices.frameRenderer;
            rp.isCancelled = job.isCancelled;
            rp.progress = [&job](double p) { job.report(p * 0.9); };
            if (auto r = exportVideoOnly(rp, job.sources); !r) failure = r.error();
        }
        if (!failure) return Rendered{video, zoomsDropped};
        QFile::remove(video);
        if (failure->isCancelled()) return core::unexpected(*failure);
        if (gpu && !softwareRetried) {
            gpu = false;
            softwareRetried = true;
        } else if (!renormalised) {
            auto copy = normalizeAsset(context.mainVideoURL, job.folder);
            if (!copy) return core::unexpected(copy.error());
            if (in.current != context.mainVideoURL) QFile::remove(in.current);
            in.current = *copy;
            renormalised = true;
            auto again = measure(job.sources, in.current); // the new copy's own length and size
            if (!again) return core::unexpected(again.error());
            in.measured = *again;
        } else if (!zoomsDropped && !context.magicZoomSegments.empty()) {
            zoomOverride = std::vector<timeline::MagicZoomSegment>{};
            zoomsDropped = true;
        } else {
            return core::unexpected(*failure);
        }
    }
}

// The join step: the rendered picture with its sound into the staging file; the destination is
// untouched so far. Says in `outcome` what could not be heard.
core::Expected<void, ExportError> joinSound(const Job& job, const Inputs& in, SoundAhead& sound,
                                            const QString& video, const Staging& staging,
                                            ExportOutcome& outcome) {
    if (auto c = job.cancelled()) return core::unexpected(*c);
    const ExportContext& context = job.context;
    if (in.wantAudio) {
        auto joined = muxVideoWithTimelineAudio(sound.joinFor(video), job.sources);
        if (!joined && isIdentityEdit(context) && in.audioSource) {
            if (auto single =
                    muxVideoWithAudioTrack(video, *in.audioSource, staging.path, job.cfg.container());
                single)
                joined = AudioJoinResult{true, {}};
        }
        if (!joined)
            return core::unexpected(aboutDestination(joined.error(), staging.path, staging.destination));
        outcome.skippedAudioClips = joined->skippedClips;
        outcome.withoutAudio = !joined->hasAudio && (in.audioSource || context.hasAudioTracks);
    } else if (auto r = platform::av::remuxFile(video, staging.path, job.cfg.container()); !r) {
        return core::unexpected(
            aboutDestination(ExportError::media(r.error()), staging.path, staging.destination));
    }
    QFile::remove(video);
    return {};
}

core::Expected<void, ExportError> checkFinished(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists())
        return core::unexpected(
            ExportError::exportFailed(QStringLiteral("Final export file was not created")));
    if (file.size() < 1)
        return core::unexpected(ExportError::exportFailed(QStringLiteral("Final export file is empty")));
    return {};
}

// The deliver step: the staging file checked, then renamed over the destination.
core::Expected<void, ExportError> deliver(const Job& job, const Staging& staging) {
    if (auto staged = checkFinished(staging.path); !staged) return staged;
    if (auto c = job.cancelled()) return core::unexpected(*c);
    const QByteArray from = QFile::encodeName(staging.path), to = QFile::encodeName(staging.destination);
    if (std::rename(from.constData(), to.constData()) != 0) {
        const int e = errno;
        return core::unexpected(unwritableDestination(staging.destination, systemError(e)));
    }
    return checkFinished(staging.destination);
}

} // namespace

ExportResult VideoExportService::runJob(const ExportContext& context, const ExportConfiguration& cfg,
                                        const std::function<void(double)>& progress) {
    if (!core::files::isRegularFile(context.mainVideoURL))
        return core::unexpected(QFileInfo::exists(context.mainVideoURL) || context.mainVideoURL.isEmpty()
                                    ? ExportError::invalidVideoURL()
                                    : ExportError::invalidVideoURL(movedOrDeleted(context.mainVideoURL)));

    // The destination is checked first; the finished file is joined beside it under a hidden
    // name and renamed over it only once checked, so it stays untouched until then.
    const QFileInfo dest(cfg.outputURL);
    const Staging staging{dest.absoluteFilePath(),
                          dest.absoluteDir().filePath(QStringLiteral(".export-%1").arg(uuid()))};
    if (auto ready = prepareDestination(dest, staging.path); !ready) return core::unexpected(ready.error());

    // The export's own folder, removed with everything in it when the job ends. On disk: a
    // render's working files can be larger than the memory the runtime folder lives in.
    const std::optional<core::files::WorkingFolder> folder =
        core::files::WorkingFolder::make(QStringLiteral("export"));
    if (!folder)
        return core::unexpected(
            ExportError::exportFailed(QStringLiteral("Could not create the export's temporary folder")));

    ExportSources sources;
    const Job job{context,
                  cfg,
                  sources,
                  folder->path(),
                  [this] { return isCancelled(); },
                  [&progress](double p) {
                      if (progress) progress(p);
                  }};
    ExportOutcome outcome;
    auto inputs = probeInputs(job, *cleanup_);
    if (!inputs) return core::unexpected(inputs.error());
    outcome.withRawMicrophone = inputs->prepared.failed;

    SoundAhead sound(job, *inputs, staging.path);
    auto rendered = renderPicture(job, *inputs, {useGraphicsAcceleration_, attemptHook_, frameRenderer_});
    if (!rendered) return core::unexpected(rendered.error());
    outcome.withoutZooms = rendered->withoutZooms;
    if (auto c = job.cancelled()) return core::unexpected(*c);
    job.report(0.9);

    if (auto joined = joinSound(job, *inputs, sound, rendered->video, staging, outcome); !joined)
        return core::unexpected(joined.error());
    if (auto delivered = deliver(job, staging); !delivered) return core::unexpected(delivered.error());
    job.report(1.0);
    outcome.url = staging.destination;
    return outcome;
}

} // namespace zavoro::exporting
