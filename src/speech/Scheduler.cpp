/*
 * Runs a task once after a delay, rounded to whole milliseconds; destroying the scheduler drops
 * waiting tasks.
 */
#include "speech/Scheduler.h"

#include <QTimer>

#include <cmath>

namespace zavoro::speech {

void TimerScheduler::schedule(double seconds, std::function<void()> task) {
    QTimer::singleShot(int(std::lround(seconds * 1000.0)), Qt::PreciseTimer, this, std::move(task));
}

} // namespace zavoro::speech
