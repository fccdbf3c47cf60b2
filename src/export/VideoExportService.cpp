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

ExportResult VideoExportService::runJob(const ExportContext& context, const ExportConfiguration& cfg,
                                        const std::function<void(double)>& progress) {
    // what its files hold, each probed once
    ExportSources sources;
    auto report = [&progress](double p) {
        if (progress) progress(p);
    };
    auto checkCancel = [this]() -> std::optional<ExportError> {
        if (isCancelled()) return ExportError::cancelled();
        return std::nullopt;
    };
    if (!core::files::isRegularFile(context.mainVideoURL))
        return core::unexpected(QFileInfo::exists(context.mainVideoURL) || context.mainVideoURL.isEmpty()
                                    ? ExportError::invalidVideoURL()
                                    : ExportError::invalidVideoURL(movedOrDeleted(context.mainVideoURL)));
    bool gpu = useGraphicsAcceleration_;

    // The destination is checked first; the finished file is joined beside it under a hidden
    // name and renamed over it only once checked, so it stays untouched until then.
    const QFileInfo dest(cfg.outputURL);
    const QString destination = dest.absoluteFilePath();
    const QString staging = dest.absoluteDir().filePath(QStringLiteral(".export-%1").arg(uuid()));
    if (auto ready = prepareDestination(dest, staging); !ready) return core::unexpected(ready.error());
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } stagingGuard{staging};

    // The export's own folder, removed with everything in it when the job ends. On disk: a
    // render's working files can be larger than the memory the runtime folder lives in.
    const std::optional<core::files::WorkingFolder> folder =
        core::files::WorkingFolder::make(QStringLiteral("export"));
    if (!folder)
        return core::unexpected(
            ExportError::exportFailed(QStringLiteral("Could not create the export's temporary folder")));

    std::optional<QString> camera;
    if (context.cameraVideoURL &&
        (context.showCameraOverlay || !context.clips.of<ClipType::cameraOnly>().empty()) &&
        core::files::isRegularFile(*context.cameraVideoURL))
        camera = context.cameraVideoURL;
    sources.describeInputs(context, camera);

    // Normalisation of the main recording.
    QString current = context.mainVideoURL;
    if (const auto& info = sources.describe(context.mainVideoURL);
        info && info->firstVideo() && info->firstVideo()->video &&
        needsNormalization(*info->firstVideo()->video)) {
        auto copy = normalizeAsset(context.mainVideoURL, folder->path());
        if (!copy) return core::unexpected(copy.error());
        current = *copy;
    }
    if (auto c = checkCancel()) return core::unexpected(*c);
    auto measured = measure(sources, current);
    if (!measured) return core::unexpected(measured.error());

    ExportOutcome outcome;
    media::AudioCleanupService& cleanup = *cleanup_;
    const PreparedMicrophone prepared = prepareMicrophoneAudio(context.microphoneAudioURL, cfg, cleanup);
    outcome.withRawMicrophone = prepared.failed;

    const bool wantAudio = cfg.includeAudio && context.isAudioTrackVisible;
    std::optional<QString> audioSource;
    if (wantAudio) {
        const std::optional<QString> mic = prepared.path ? prepared.path : context.microphoneAudioURL;
        if (mic && core::files::isRegularFile(*mic) && sources.hasAudio(*mic))
            audioSource = mic;
        else if (sources.hasAudio(context.mainVideoURL))
            audioSource = context.mainVideoURL;
    }

    const QSize size = cfg.outputSize();
    const std::int64_t bitrate = cfg.exportBitrate(size.width(), size.height());

    // The sound is mixed while the picture renders, below the encoder like the composers: a
    // frame longer than the planned picture, which the picture cannot outrun (the join cuts it
    // at the picture's end, and mixes again should a retry make the picture longer).
    AudioJoinInputs join{{},
                         audioSource,
                         staging,
                         cfg.container(),
                         &context,
                         context.microphoneAudioURL,
                         prepared.path,
                         folder->path(),
                         cfg.audioEncoderSettings()};
    std::atomic<bool> joinDone{false};
    std::future<std::optional<MixedAhead>> mixAhead;
    if (wantAudio)
        mixAhead = std::async(std::launch::async, [&join, &joinDone, &sources, this,
                                                   until = renderDurationOf(context, measured->duration) +
                                                           1.0 / cfg.frameRate] {
            core::threads::nameCurrentThread("Export sound");
            core::threads::lowerCurrentThread(composingNiceness);
            return mixTimelineAudioAhead(join, sources, until, [&] { return joinDone || isCancelled(); });
        });
    // a failure of the picture ends the mix too, before the future waits for it
    struct EndMix {
        std::atomic<bool>& done;
        ~EndMix() { done = true; }
    } endMix{joinDone};

    // The attempts: as asked, without the GPU, from a new normalised copy, without zooms.
    bool softwareRetried = false, renormalised = false, zoomsDropped = false;
    std::optional<std::vector<timeline::MagicZoomSegment>> zoomOverride;
    QString tempVideo;
    for (int attempt = 0;; ++attempt) {
        tempVideo = QDir(folder->path()).filePath(QStringLiteral("temp_video_%1.mp4").arg(uuid()));
        QFile::remove(tempVideo);
        std::optional<ExportError> failure = checkCancel();
        if (!failure && attemptHook_) failure = attemptHook_(attempt, zoomsDropped);
        if (!failure) {
            RenderPassInputs rp;
            rp.render = {current, measured->duration,  camera,      &context, &cfg,
                         size,    measured->videoSize, zoomOverride};
            rp.outputPath = tempVideo;
            rp.bitrate = bitrate;
            rp.renderFrame = frameRenderer_;
            rp.isCancelled = [this] { return isCancelled(); };
            rp.progress = [&report](double p) { report(p * 0.9); };
            if (auto r = exportVideoOnly(rp, sources); !r) failure = r.error();
        }
        if (!failure) break;
        QFile::remove(tempVideo);
        if (failure->isCancelled()) return core::unexpected(*failure);
        if (gpu && !softwareRetried) {
            gpu = false;
            softwareRetried = true;
        } else if (!renormalised) {
            auto copy = normalizeAsset(context.mainVideoURL, folder->path());
            if (!copy) return core::unexpected(copy.error());
            if (current != context.mainVideoURL) QFile::remove(current);
            current = *copy;
            renormalised = true;
            auto again = measure(sources, current); // the new copy's own length and size
            if (!again) return core::unexpected(again.error());
            measured = again;
        } else if (!zoomsDropped && !context.magicZoomSegments.empty()) {
            zoomOverride = std::vector<timeline::MagicZoomSegment>{};
            zoomsDropped = true;
        } else {
            return core::unexpected(*failure);
        }
    }
    outcome.withoutZooms = zoomsDropped;
    if (auto c = checkCancel()) return core::unexpected(*c);
    report(0.9);

    // Join into the hidden file beside the destination; the destination is untouched so far.
    if (auto c = checkCancel()) return core::unexpected(*c);
    if (wantAudio) {
        AudioJoinInputs j = join;
        j.videoPath = tempVideo;
        j.mixedAhead = mixAhead.get();
        auto joined = muxVideoWithTimelineAudio(j, sources);
        if (!joined && isIdentityEdit(context) && audioSource) {
            if (auto single = muxVideoWithAudioTrack(tempVideo, *audioSource, staging, cfg.container());
                single)
                joined = AudioJoinResult{true, {}};
        }
        if (!joined) return core::unexpected(aboutDestination(joined.error(), staging, destination));
        outcome.skippedAudioClips = joined->skippedClips;
        outcome.withoutAudio = !joined->hasAudio && (audioSource || context.hasAudioTracks);
    } else if (auto r = platform::av::remuxFile(tempVideo, staging, cfg.container()); !r) {
        return core::unexpected(aboutDestination(ExportError::media(r.error()), staging, destination));
    }
    QFile::remove(tempVideo);

    // Checks, then the rename over the destination.
    const QFileInfo staged(staging);
    if (!staged.exists())
        return core::unexpected(
            ExportError::exportFailed(QStringLiteral("Final export file was not created")));
    if (staged.size() < 1)
        return core::unexpected(ExportError::exportFailed(QStringLiteral("Final export file is empty")));
    if (auto c = checkCancel()) return core::unexpected(*c);
    const QByteArray from = QFile::encodeName(staging), to = QFile::encodeName(destination);
    if (std::rename(from.constData(), to.constData()) != 0) {
        const int e = errno;
        return core::unexpected(unwritableDestination(destination, systemError(e)));
    }
    const QFileInfo done(destination);
    if (!done.exists())
        return core::unexpected(
            ExportError::exportFailed(QStringLiteral("Final export file was not created")));
    if (done.size() < 1)
        return core::unexpected(ExportError::exportFailed(QStringLiteral("Final export file is empty")));
    report(1.0);
    outcome.url = destination;
    return outcome;
}

} // namespace zavoro::exporting
