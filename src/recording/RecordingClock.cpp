/*
 * Reads the capture clock's nanoseconds and hands them on as seconds.
 */
#include "recording/RecorderProtocols.h"

#include "capture/CaptureClock.h"

namespace zavoro::recording {

double recordingClockNow() {
    return capture::nsToSeconds(capture::clockNowNs());
}

} // namespace zavoro::recording
