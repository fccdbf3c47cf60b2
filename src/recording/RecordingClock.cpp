#include "recording/RecorderProtocols.h"

#include "capture/CaptureClock.h"

namespace zavoro {

double recordingClockNow() {
    return nsToSeconds(clockNowNs());
}

} // namespace zavoro
