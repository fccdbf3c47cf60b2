#pragma once
// The keyboard of a selection overlay (and of the camera-only window): Escape cancels and,
// where the owner gives an enter action, Return starts, whichever of our windows has the
// keyboard. Escape is never delivered to the focused widget; Return is consumed only when it
// has an action. The keypad's Enter is not Return here, and no other key is touched.
//
// start() and stop() return at once and take effect on the next turn of the event loop, in
// call order, so an owner may publish its own state (windows created, showing set) first; a
// stop() right after a start() therefore removes what that start installs. A second start
// while running keeps the first actions. Escape stops the handler and then runs its action;
// Return runs its action and leaves the handler running.

#include <QObject>

#include <functional>

namespace zavoro::ui::kit {

class SelectionKeyHandler : public QObject {
    Q_OBJECT
public:
    // With `useGlobalMonitor` the handler also takes the keys typed while another program has
    // the keyboard, as fed to handleGlobalKey by the owner's global key source.
    explicit SelectionKeyHandler(bool useGlobalMonitor, QObject* parent = nullptr);
    ~SelectionKeyHandler() override;

    void start(std::function<void()> escape, std::function<void()> enter = {});
    void stop();

    bool isRunning() const { return running_; }
    bool usesGlobalMonitor() const { return useGlobalMonitor_; }

    // A key typed in another program (Qt::Key_Escape or Qt::Key_Return; others are ignored).
    // It cannot be consumed; only a running handler with a global monitor reacts.
    void handleGlobalKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void install();
    void remove();
    void queueEscape();
    void queueEnter();

    bool useGlobalMonitor_;
    bool running_ = false;
    std::function<void()> escapeAction_;
    std::function<void()> enterAction_;
};

} // namespace zavoro::ui::kit
