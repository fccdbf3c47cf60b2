#pragma once
// A global key combination on X11: a passive key grab on the root window, taken for every
// state of Caps Lock and Num Lock, on a connection of its own whose events are read as they
// arrive. A grab that another client already holds fails with BadAccess, reported as such.

#include "platform/GlobalShortcut.h"
#include "platform/x11/XcbSupport.h"

#include <memory>

class QSocketNotifier;

namespace zavoro::platform::x11 {

class X11GlobalShortcut final : public GlobalShortcut {
    Q_OBJECT
public:
    // nullptr when the display cannot be opened.
    static std::unique_ptr<X11GlobalShortcut> connect(const QString& displayName = {});
    ~X11GlobalShortcut() override;

    core::Expected<void, QString> grab(QKeyCombination keys) override;
    void release() override;

private:
    X11GlobalShortcut(detail::Connection connection, xcb_window_t root);
    void readEvents();

    detail::Connection c_;
    xcb_window_t root_;
    QSocketNotifier* notifier_ = nullptr;
    uint8_t keycode_ = 0;
    uint16_t modifiers_ = 0;
    QList<uint16_t> grabbed_; // modifier sets currently grabbed with keycode_
};

} // namespace zavoro::platform::x11
