#pragma once
// The windows a recording shows, seen from the coordinators: the countdown before a screen
// recording and the tray item while any recording runs. The widgets live in ui/recording;
// tests use their own presenters.

#include <functional>

namespace zavoro::recording {

class RecordingCountdown {
public:
    virtual ~RecordingCountdown() = default;
    // Counts `seconds` down and then calls `done(true)`; a cancelled or replaced countdown
    // calls `done(false)`. Below 1 second, `done(true)` is called at once.
    virtual void showCountdown(int seconds, std::function<void(bool finished)> done) = 0;
    // Abandons a running countdown (its caller gets false); nothing when none runs.
    virtual void cancelCountdown() = 0;
};

class RecordingStatusItem {
public:
    virtual ~RecordingStatusItem() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
};

} // namespace zavoro::recording
