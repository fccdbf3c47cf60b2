#pragma once
// A scheduler whose tasks run only when the test moves its clock on, in the order they fall
// due (ties in the order they were scheduled).

#include "core/Scheduler.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace zavoro::test {

// Tasks run only when the test advances the clock.
class ManualScheduler final : public core::Scheduler {
public:
    void schedule(double seconds, std::function<void()> task) override {
        tasks_.push_back({now_ + seconds, order_++, std::move(task)});
    }
    void advance(double seconds) {
        const double until = now_ + seconds;
        for (;;) {
            auto next = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (next == tasks_.end() || next->due > until + 1e-9) break;
            now_ = std::max(now_, next->due);
            auto task = std::move(next->task);
            tasks_.erase(next);
            task();
        }
        now_ = until;
    }
    std::size_t waiting() const { return tasks_.size(); }

private:
    struct Task {
        double due;
        int order;
        std::function<void()> task;
    };
    std::vector<Task> tasks_;
    double now_ = 0.0;
    int order_ = 0;
};

} // namespace zavoro::test
