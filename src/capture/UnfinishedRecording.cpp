/*
 * Completes the file through finishRecording(), which takes over the writer, and adds the warning
 * only to a recorded result.
 */
#include "capture/UnfinishedRecording.h"

#include "capture/RecordingWriter.h"

namespace zavoro::capture {

RecordingResult UnfinishedRecording::finish() {
    RecordingResult result = finishRecording(std::move(writer_), anyMedia_, path_);
    if (result.recorded()) result.warning = warning_;
    return result;
}

} // namespace zavoro::capture
