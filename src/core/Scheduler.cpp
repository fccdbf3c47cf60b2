/*
 * Rounds seconds to whole milliseconds for a one-shot timer: 0.0126 waits 13 ms.
 */
#include "core/Scheduler.h"

#include <QTimer>

#include <cmath>

namespace zavoro::core {

void TimerScheduler::schedule(double seconds, std::function<void()> task) {
    QTimer::singleShot(int(std::lround(seconds * 1000.0)), Qt::PreciseTimer, this, std::move(task));
}

} // namespace zavoro::core
