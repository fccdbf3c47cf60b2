#pragma once
// Plain X windows for the capture tests, made directly over XCB (the tests run Qt
// offscreen): a flat colour, optionally marked as a window of this process.

#include <QColor>
#include <QRect>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace zavoro::test {

class XTestWindow {
public:
    XTestWindow(QRect rect, QColor color, bool ours) : rect_(rect) {
        c_ = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = screen->root;
        id_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {pixel(color), 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, root_, std::int16_t(rect.x()),
                          std::int16_t(rect.y()), std::uint16_t(rect.width()), std::uint16_t(rect.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const char name[] = "Zavoro test window";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::uint32_t(std::strlen(name)), name);
        if (ours) {
            const char pidName[] = "_NET_WM_PID";
            xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(
                c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(pidName)), pidName), nullptr);
            const std::uint32_t pid = std::uint32_t(getpid());
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id_, a->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
            std::free(a);
        }
        xcb_map_window(c_, id_);
        sync();
    }
    ~XTestWindow() {
        xcb_destroy_window(c_, id_);
        sync();
        xcb_disconnect(c_);
    }
    XTestWindow(const XTestWindow&) = delete;
    XTestWindow& operator=(const XTestWindow&) = delete;

    std::uint32_t id() const { return id_; }
    QRect rect() const { return rect_; }

    void setColor(QColor color) {
        const std::uint32_t value = pixel(color);
        xcb_change_window_attributes(c_, id_, XCB_CW_BACK_PIXEL, &value);
        xcb_clear_area(c_, 0, id_, 0, 0, 0, 0);
        sync();
    }
    void raise() {
        const std::uint32_t mode = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_, id_, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        sync();
    }

private:
    static std::uint32_t pixel(QColor c) { return std::uint32_t(c.red() << 16 | c.green() << 8 | c.blue()); }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t id_ = 0;
    QRect rect_;
};

} // namespace zavoro::test
