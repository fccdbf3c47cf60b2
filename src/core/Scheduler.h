#pragma once
// Runs a task on the GUI thread after a delay. The teleprompter service waits through it,
// so that tests can drive time with a clock of their own.

#include <QObject>

#include <functional>

namespace zavoro::core {

class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual void schedule(double seconds, std::function<void()> task) = 0;
};

// Qt's timers; tasks scheduled on a destroyed scheduler do not run.
class TimerScheduler final : public QObject, public Scheduler {
public:
    using QObject::QObject;
    void schedule(double seconds, std::function<void()> task) override;
};

} // namespace zavoro::core
