#pragma once
// Plain X windows for the capture tests, made directly over XCB (the tests run Qt
// offscreen): a flat colour, optionally marked as a window of this process.

#include <QColor>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <time.h>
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
    void setMapped(bool mapped) {
        if (mapped)
            xcb_map_window(c_, id_);
        else
            xcb_unmap_window(c_, id_);
        sync();
    }
    // Shows and hides the window `times` times, the requests sent together and waited for once:
    // the server takes them faster than a picture is taken. It ends hidden.
    void blink(int times) {
        for (int i = 0; i < times; ++i) {
            xcb_map_window(c_, id_);
            xcb_unmap_window(c_, id_);
        }
        sync();
    }
    void raise() {
        const std::uint32_t mode = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_, id_, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        sync();
    }
    void lower() {
        const std::uint32_t mode = XCB_STACK_MODE_BELOW;
        xcb_configure_window(c_, id_, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        sync();
    }

    // Draws `image` (Format_RGB32, the window's size) in one request, so a picture of the
    // screen shows all of it or none of it.
    void putImage(const QImage& image) {
        xcb_gcontext_t gc = xcb_generate_id(c_);
        xcb_create_gc(c_, gc, id_, 0, nullptr);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, id_, gc, std::uint16_t(image.width()),
                      std::uint16_t(image.height()), 0, 0, 0, 24, std::uint32_t(image.sizeInBytes()),
                      image.constBits());
        xcb_free_gc(c_, gc);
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

// A window showing a time code: the milliseconds since `baseNs` (CLOCK_MONOTONIC) at which
// it was drawn, as 22 bits in squares of `block` pixels (white: 1), with a hash of it in a
// second row (so a picture whose squares the encoder blurred, or partly kept from an earlier
// picture, is noticed), redrawn every few milliseconds on a thread of its own. The clock is
// read before each drawing is sent, so a picture of the screen is never older than the code
// it shows.
class XTimeCodeWindow {
public:
    static constexpr int bits = 22;
    XTimeCodeWindow(QPoint at, std::int64_t baseNs, int block = 20)
        : window_(QRect(at, QSize(bits * block, 2 * block)), Qt::black, false), base_(baseNs), block_(block) {
        thread_ = std::thread([this] {
            QImage image(bits * block_, 2 * block_, QImage::Format_RGB32);
            while (!stop_) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const std::int64_t ms =
                    (std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec - base_) / 1000000;
                const std::int64_t rows[2] = {ms, hash(ms)};
                for (int b = 0; b < bits; ++b)
                    for (int y = 0; y < 2 * block_; ++y)
                        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + b * block_, block_,
                                    (rows[y / block_] >> b) & 1 ? 0xffffffff : 0xff000000);
                window_.putImage(image);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~XTimeCodeWindow() {
        stop_ = true;
        thread_.join();
    }
    QRect rect() const { return window_.rect(); }
    std::int64_t baseNs() const { return base_; }

    // The code in `picture` (a recorded frame) where the window sat at `origin` of the
    // picture; −1 when a square is not clearly black or white or the hash does not match.
    std::int64_t read(const QImage& picture, QPoint origin) const {
        std::int64_t rows[2] = {0, 0};
        for (int row = 0; row < 2; ++row)
            for (int b = 0; b < bits; ++b) {
                const QPoint centre = origin + QPoint(b * block_ + block_ / 2, row * block_ + block_ / 2);
                const int grey = qGray(picture.pixel(centre));
                if (std::abs(grey - 128) < 64) return -1;
                if (grey > 128) rows[row] |= std::int64_t(1) << b;
            }
        return rows[1] == hash(rows[0]) ? rows[0] : -1;
    }

    static std::int64_t hash(std::int64_t v) {
        return std::int64_t((std::uint64_t(v) * 0x9E3779B97F4A7C15ull) >> 42) &
               ((std::int64_t(1) << bits) - 1);
    }

private:
    XTestWindow window_;
    std::int64_t base_;
    int block_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace zavoro::test
