// Media brought into the open project: imported video, audio and pictures, and a user's video
// replacing the camera recording (its sound the microphone recording). The file steps run on
// the global worker pool; the answers come back to the GUI thread, where the playhead and the
// track list are read afresh and the change is committed.

#include "editor/EditorMedia.h"

#include "core/Futures.h"
#include "editor/EditorRuns.h"

#include "core/ChoiceTypes.h"
#include "core/Files.h"
#include "core/Log.h"
#include "editing/RecordingReplacement.h"
#include "editing/StillVideo.h"
#include "editing/SubtitleFiles.h"
#include "media/ImportCheck.h"
#include "media/StillPicture.h"
#include "platform/av/MediaSource.h"
#include "services/AppSettingsStore.h"
#include "services/ToastManager.h"
#include "speech/SpeechAudio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

namespace zavoro::editor {

using editing::ImportedCopy;

namespace {

constexpr int errorStyle = static_cast<int>(services::ToastManager::ToastStyle::error);

std::optional<QString> folderOf(const project::ProjectPtr& project) {
    if (!project) return std::nullopt;
    return project->folder();
}

// The still video's encoder: the recording codec and the bit rate of the recording quality.
editing::StillVideoSettings stillVideoSettings(const services::AppSettingsStore* settings) {
    const QString codec = settings ? settings->recordingCodec() : QStringLiteral("h265");
    const std::optional<core::VideoBitrate> level =
        settings ? core::fromRaw<core::VideoBitrate>(settings->recordingBitrate().toStdString())
                 : core::VideoBitrate::ultra;
    editing::StillVideoSettings out;
    out.codec =
        codec == QLatin1String("h264") ? platform::av::VideoCodec::h264 : platform::av::VideoCodec::hevc;
    out.bitRateFor = [bitrate = level.value_or(core::VideoBitrate::normal)](int width, int height) {
        return bitsPerSecond(bitrate, width, height, 30);
    };
    return out;
}

} // namespace

// --- importing media ------------------------------------------------------------------------

bool EditorMedia::chooseAndImport(ImportKind kind, editing::FileChooser& chooser) {
    std::optional<QString> picked;
    switch (kind) {
    case ImportKind::video:
        picked = chooser.chooseOpenFile(QStringLiteral("Import Video"),
                                        {"mp4", "mov", "m4v", "mkv", "webm", "avi"});
        if (picked) importVideoFile(*picked);
        break;
    case ImportKind::audio:
        picked = chooser.chooseOpenFile(QStringLiteral("Import Audio"),
                                        {"m4a", "mp3", "wav", "aac", "flac", "ogg", "caf", "aiff"});
        if (picked) importAudioFile(*picked);
        break;
    case ImportKind::image:
        picked = chooser.chooseOpenFile(QStringLiteral("Import Image"), media::readablePictureTypes());
        if (picked) importImageFile(*picked, importedImageDuration);
        break;
    }
    return picked.has_value();
}

void EditorMedia::importVideoFile(const QString& pickedFile) {
    runImport(
        [pickedFile, folder = folderOf(state_.document().project())] {
            return editing::copyForImport(pickedFile, folder, media::ImportKind::video);
        },
        ImportKind::video);
}

void EditorMedia::importAudioFile(const QString& pickedFile) {
    runImport(
        [pickedFile, folder = folderOf(state_.document().project())] {
            return editing::copyForImport(pickedFile, folder, media::ImportKind::sound);
        },
        ImportKind::audio);
}

void EditorMedia::importImageFile(const QString& pickedImage, double duration) {
    // A photo larger than any export is made at the largest size it can be shown at, which
    // takes a moment: the user is told what happens until it is done.
    std::optional<QUuid> working;
    const QSize shown = media::shownStillSize(pickedImage);
    const QSize bound = editing::stillVideoBound(shown);
    if (services::ToastManager* toasts = state_.services().toasts;
        toasts && (shown.width() > bound.width() || shown.height() > bound.height())) {
        const QSize made = editing::stillVideoSize(shown);
        toasts->show(
            QStringLiteral("Preparing \u201C%1\u201D at %2 \u00D7 %3, the largest size it can be shown at")
                .arg(QFileInfo(pickedImage).fileName())
                .arg(made.width())
                .arg(made.height()),
            services::ToastManager::ToastStyle::info);
        toasts->cancelPendingDismiss();
        working = toasts->currentToast()->id;
    }
    runImport(
        [pickedImage, folder = folderOf(state_.document().project()), duration,
         settings = stillVideoSettings(state_.services().settings)] {
            return editing::makeStillVideoForImport(pickedImage, folder, duration, settings);
        },
        ImportKind::image, working);
}

void EditorMedia::runImport(std::function<core::Expected<ImportedCopy, QString>()> work, ImportKind kind,
                            std::optional<QUuid> working) {
    const EditorRun run = EditorRun::of(state_);
    core::thenOn(
        QtConcurrent::run(
            [work = std::move(work), cancelled = run.cancelled]() -> core::Expected<ImportedCopy, QString> {
                if (cancelled->load()) return core::unexpected(QStringLiteral("The editor was closed"));
                return work();
            }),
        &state_.lifetime(), [run, kind, working](core::Expected<ImportedCopy, QString> copied) {
            EditorPartHost* editor = run.live();
            if (!editor) return;
            if (services::ToastManager* toasts = editor->services().toasts;
                toasts && working && toasts->currentToast() && toasts->currentToast()->id == *working)
                toasts->dismiss();
            if (!copied) {
                editor->toast(copied.error(), errorStyle);
                return;
            }
            const QUrl file = QUrl::fromLocalFile(copied->path);
            const editing::EditDocument document = editor->editDocument();
            const double playhead = editor->playback().currentTime();
            const editing::Edit edit =
                kind == ImportKind::audio
                    ? editing::addImportedAudio(document, file, copied->baseName, copied->length, playhead)
                    : editing::addImportedVideo(document, file, copied->baseName, copied->length,
                                                copied->hasAudio, playhead);
            if (editor->commitEdit(edit))
                editor->openPanel(kind == ImportKind::audio ? ActivePanel::audioSettings
                                                            : ActivePanel::videoSettings);
        });
}

// --- replacing the camera and microphone recordings -------------------------------------------

namespace {

struct ReplacementFiles {
    QString camera;     // the new camera file's name in the project folder
    QString microphone; // the new microphone file's name
    double microphoneLength = 0.0;
};

// The video's sound extracted and measured first, so that a video without sound touches
// nothing; then the camera copy and the microphone file put in place. The old files stay
// until the project names the new ones. Blocking (a worker thread).
core::Expected<ReplacementFiles, QString> installReplacementFiles(const QString& folder,
                                                                  const QString& picked,
                                                                  const std::optional<QString>& oldCamera) {
    if (!core::files::isRegularFile(picked))
        return core::unexpected(
            EditorMedia::description(EditorMedia::CameraReplacementError::securityScopedAccessFailed));
    const auto temporary = core::files::privateTempFolder();
    if (!temporary) return core::unexpected(QStringLiteral("The temporary folder could not be made"));
    const auto extracted = speech::extractAudioFile(picked, *temporary);
    if (!extracted) return core::unexpected(extracted.error().message);
    const auto sound = platform::av::probeMedia(*extracted);
    if (!sound || !sound->duration.isValid()) {
        QFile::remove(*extracted);
        return core::unexpected(QStringLiteral("The extracted sound cannot be read"));
    }
    const auto camera = editing::installCameraFile(folder, picked, std::nullopt);
    if (!camera) {
        QFile::remove(*extracted);
        return core::unexpected(camera.error());
    }
    const auto microphone = editing::installMicrophoneFile(folder, *extracted, std::nullopt);
    if (!microphone) {
        QFile::remove(*extracted);
        // A new name is taken back; a file of the old name was already replaced in place.
        if (*camera != oldCamera) QFile::remove(QDir(folder).filePath(*camera));
        return core::unexpected(microphone.error());
    }
    return ReplacementFiles{*camera, *microphone, sound->duration.seconds()};
}

} // namespace

QString EditorMedia::description(CameraReplacementError error) {
    switch (error) {
    case CameraReplacementError::securityScopedAccessFailed:
        return QStringLiteral("Unable to access the selected camera video file.");
    case CameraReplacementError::missingProject:
        return QStringLiteral("Project is not available.");
    }
    return {};
}

void EditorMedia::replaceCameraRecording(const QString& pickedVideo, ReplacementDone done) {
    QPointer<QObject> weak(&state_.lifetime());
    auto finish = [weak, host = &state_, done](core::Expected<void, QString> result) {
        if (done)
            done(result);
        else if (!result && weak)
            host->toast(result.error(), errorStyle);
    };
    const project::ProjectPtr open = state_.document().project();
    if (!open) {
        finish(core::unexpected(description(CameraReplacementError::missingProject)));
        return;
    }
    const QString folder = open->folder();
    const std::optional<QString> oldCamera = open->cameraVideoPath();
    const std::optional<QString> oldMicrophone = open->microphoneAudioPath();
    // What the audio clips played before: the microphone recording, else the main video's sound.
    std::optional<QString> previousAudio = open->microphoneAudioURL();
    if (!previousAudio) previousAudio = state_.document().mainVideoURL();
    const EditorRun run = EditorRun::of(state_);
    core::thenOn(
        QtConcurrent::run([folder, pickedVideo, oldCamera] {
            return installReplacementFiles(folder, pickedVideo, oldCamera);
        }),
        &state_.lifetime(),
        [run, finish, folder, oldCamera, oldMicrophone,
         previousAudio](core::Expected<ReplacementFiles, QString> files) {
            if (!files) {
                finish(core::unexpected(files.error()));
                return;
            }
            EditorPartHost* editor = run.live();
            if (!editor) {
                // The project never named the new files: those of new names go again.
                if (files->camera != oldCamera) QFile::remove(QDir(folder).filePath(files->camera));
                if (files->microphone != oldMicrophone)
                    QFile::remove(QDir(folder).filePath(files->microphone));
                finish(core::unexpected(EditorMedia::description(CameraReplacementError::missingProject)));
                return;
            }
            const project::ProjectPtr project = editor->document().project();
            const QString cameraPath = QDir(folder).filePath(files->camera);
            const QString microphonePath = QDir(folder).filePath(files->microphone);
            project->setCameraVideoPath(files->camera);
            project->setMicrophoneAudioPath(files->microphone);
            editor->document().cameraVideoURL.set(cameraPath);

            const std::optional<QString> mainVideo = editor->document().mainVideoURL();
            auto toUrl = [](const std::optional<QString>& path) -> std::optional<QUrl> {
                if (!path) return std::nullopt;
                return QUrl::fromLocalFile(*path);
            };
            editing::Edit relink =
                editing::relinkMicrophoneClips(editor->editDocument(), toUrl(previousAudio), toUrl(mainVideo),
                                               QUrl::fromLocalFile(microphonePath), files->microphoneLength);
            relink.takesUndoSnapshot = false;
            relink.save = editing::SaveTiming::now;
            if (!editor->commitEdit(relink)) {
                // No clip changed, but the project's recordings did.
                editor->rebuildComposition();
                editor->saveProjectInBackground();
            }
            // Only now that the project names the new files do the old ones of other names go.
            editing::removeReplacedRecording(folder, oldCamera, files->camera);
            editing::removeReplacedRecording(folder, oldMicrophone, files->microphone);
            core::logLine(std::string_view("[Editor] Camera and microphone recordings replaced"));
            finish({});
        });
}

} // namespace zavoro::editor
