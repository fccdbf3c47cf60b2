#pragma once
// Runs exports: checks the input, re-encodes the main recording when its picture size needs
// it, prepares the microphone, renders the picture (retrying without the GPU setting, from a
// new normalised copy, then without zoom segments), joins it with the timeline's audio and
// places the checked file at the destination. The destination is replaced only by a
// complete, checked file: the join writes beside it under a temporary name that is renamed
// over it at the end, so a cancel or a failure leaves the old file as it was. Every
// temporary file of one export lives in one private folder (0700) removed when it ends.
//
// `start` runs the job on a worker thread of its own; progress and the result come back as
// signals on the service's thread (the GUI thread). `run` is the same job, blocking.

#include "export/ExportConfiguration.h"
#include "export/ExportContext.h"
#include "export/ExportError.h"
#include "export/RenderPass.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zavoro::exporting {

// A finished export, with what it had to leave out; the caller must show the flags.
struct ExportOutcome {
    QString url;
    bool withoutZooms = false;      // rendered only once the zoom segments were dropped
    bool withRawMicrophone = false; // the microphone clean-up failed: the recording as it was
    bool withoutAudio = false;      // audio was asked for but nothing of the timeline could be heard
    QStringList skippedAudioClips;  // clips whose file was missing, unreadable or silent
};
using ExportResult = core::Expected<ExportOutcome, ExportError>;

class VideoExportService : public QObject {
    Q_OBJECT
public:
    explicit VideoExportService(QObject* parent = nullptr);
    ~VideoExportService() override; // cancels and waits for a running export

    void setUseGraphicsAcceleration(bool on) { useGraphicsAcceleration_ = on; }
    // The microphone's clean-up service (one of its own until one is set); set while idle.
    void setCleanupService(media::AudioCleanupService* service) {
        cleanup_ = service ? service : ownCleanup_.get();
    }
    // The per-frame compositor; empty: the export compositor (exportCompositorRenderer()).
    void setFrameRenderer(exporting::FrameRenderer renderer) { frameRenderer_ = std::move(renderer); }
    // Test hook: runs before every render attempt and may fail it.
    void setAttemptHook(std::function<std::optional<ExportError>(int attempt, bool zoomsDropped)> hook) {
        attemptHook_ = std::move(hook);
    }

    void cancelExport();
    bool isCancelled() const;
    bool isRunning() const { return running_; }

    // Starts an export on a worker thread; false when one is already running.
    bool start(const ExportContext& context, const ExportConfiguration& configuration);
    // The job itself, blocking; `progress` is called on the calling thread.
    ExportResult run(const ExportContext& context, const ExportConfiguration& configuration,
                     const std::function<void(double)>& progress = {});

signals:
    void progressChanged(double progress);
    void finished(const zavoro::exporting::ExportResult& result);

private:
    void resetCancel();
    ExportResult runJob(const ExportContext& context, const ExportConfiguration& configuration,
                        const std::function<void(double)>& progress);
    mutable std::mutex lock_;
    bool cancelled_ = false;
    std::atomic<bool> running_{false};
    std::thread worker_;
    bool useGraphicsAcceleration_ = true;
    std::unique_ptr<media::AudioCleanupService> ownCleanup_;
    media::AudioCleanupService* cleanup_ = nullptr;
    exporting::FrameRenderer frameRenderer_;
    std::function<std::optional<ExportError>(int, bool)> attemptHook_;
};

} // namespace zavoro::exporting
