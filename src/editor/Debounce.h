#pragma once
// Deferred work of the editor state on the GUI thread: a pending task that a new request
// replaces. The scheduler is injected so that tests drive time themselves.

#include "core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zavoro::editor {

using core::Scheduler;

class Debounced {
public:
    explicit Debounced(Scheduler& scheduler) : scheduler_(scheduler) {}

    // Cancels what is pending and runs `task` after `seconds` unless cancelled again. The
    // task runs only while this object exists.
    void schedule(double seconds, std::function<void()> task) {
        const std::uint64_t generation = ++state_->generation;
        state_->pending = true;
        std::weak_ptr<State> weak = state_;
        scheduler_.schedule(seconds, [weak, generation, task = std::move(task)] {
            const auto state = weak.lock();
            if (!state || state->generation != generation) return;
            state->pending = false;
            task();
        });
    }
    void cancel() {
        ++state_->generation;
        state_->pending = false;
    }
    bool isPending() const { return state_->pending; }

private:
    struct State {
        std::uint64_t generation = 0;
        bool pending = false;
    };
    Scheduler& scheduler_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace zavoro::editor
