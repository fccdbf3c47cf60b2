#pragma once
// Internal to platform/x11: owning XCB handles and the property readers the backends share.

#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::platform::x11::detail {

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

template <class T> struct Reply {
    T* p = nullptr;
    Reply() = default;
    explicit Reply(T* r) : p(r) {}
    ~Reply() { std::free(p); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Opens the display (empty name: $DISPLAY); on failure fills `error` and returns null.
Connection connect(const QString& displayName, int* screen, QString* error);
xcb_screen_t* screenOf(xcb_connection_t* c, int screenNumber);
// Opens the display and gives its default screen's root window; null when it cannot.
Connection connectToRoot(const QString& displayName, xcb_window_t* root);
xcb_atom_t atom(xcb_connection_t* c, const char* name, bool onlyIfExists = false);

// A property's raw items (format 8, 16 or 32 as stored); none when absent.
std::optional<std::vector<std::uint8_t>> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                                  xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY);
std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type);
QString text(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name); // UTF8_STRING or STRING

// The desktop's scale: Xft.dpi of the resource database ÷ 96, 1 when not set.
double desktopScale(xcb_connection_t* c, xcb_window_t root);

// Whether a compositing manager owns _NET_WM_CM_S<screen>.
bool compositingManagerRuns(xcb_connection_t* c, int screenNumber);

} // namespace zavoro::platform::x11::detail
