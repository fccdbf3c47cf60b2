#include "capture/UnfinishedRecording.h"

#include "capture/RecordingWriter.h"

namespace zavoro {

RecordingResult UnfinishedRecording::finish() {
    return finishRecording(std::move(writer_), anyMedia_, path_);
}

} // namespace zavoro
