#pragma once
// What the files of one export hold, each file probed once. The job describes its inputs (the
// main and camera recordings, the microphone, the file of every clip) before it renders, and
// each file it makes (a normalised copy, the prepared microphone, the rendered picture) the first
// time a step asks; every later step reads these descriptions rather than opening the file
// again. Files are told apart by their cleaned paths (as sameFile does). The sound is mixed on a
// thread of its own while the picture renders: the descriptions may be asked for from both.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"

#include <QString>

#include <map>
#include <mutex>
#include <optional>

namespace zavoro::exporting {

struct ExportContext;

class ExportSources {
public:
    ExportSources() = default;
    ExportSources(const ExportSources&) = delete;
    ExportSources& operator=(const ExportSources&) = delete;

    using Description = core::Expected<platform::av::MediaInfo, platform::av::AvError>;
    // What `path` holds, or why it cannot be read, probed the first time it is asked for (an
    // empty path is not). The description stays as long as this.
    const Description& describe(const QString& path);

    // The inputs of `context` the job reads: the main recording, `camera` when it is shown, the
    // microphone and the file of every video and audio clip.
    void describeInputs(const ExportContext& context, const std::optional<QString>& camera);

    // Where the first video stream's last picture ends, in seconds; none without one.
    std::optional<double> videoLength(const QString& path);
    // The length of the first audio stream (the file's when it states none), in seconds; none
    // without audio or when it is not longer than 0.
    std::optional<double> audioLength(const QString& path);
    bool hasAudio(const QString& path);

private:
    std::mutex lock_;
    std::map<QString, Description> known_; // by cleaned path; guarded by lock_
};

} // namespace zavoro::exporting
