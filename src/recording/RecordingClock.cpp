#include "recording/RecorderProtocols.h"

#include <chrono>

namespace zavoro {

double recordingClockNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace zavoro
