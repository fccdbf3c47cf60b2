#pragma once
// Reads of the X server's window tree the picker tests share, on a connection of their own.

#include <QPoint>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace zavoro::test {

struct XWindowProbe {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    XWindowProbe() = default;
    XWindowProbe(const XWindowProbe&) = delete;
    XWindowProbe& operator=(const XWindowProbe&) = delete;
    ~XWindowProbe() { xcb_disconnect(c); }
    // The client area of a window in root pixels.
    QRect geometry(xcb_window_t w) {
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
        QRect r;
        if (g && t) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
        std::free(g);
        std::free(t);
        return r;
    }
    // Where the window shows in root pixels; empty while it is not on screen (a window the
    // window manager has not mapped yet already has the place the toolkit asked for).
    QRect shownAt(xcb_window_t w) {
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return viewable ? geometry(w) : QRect();
    }
    // The root's child that holds `w` (itself, or the window manager's frame around it).
    xcb_window_t topLevelOf(xcb_window_t w) {
        for (;;) {
            auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
            if (!tree) return 0;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root || parent == 0) return w;
            w = parent;
        }
    }
    // The innermost window on screen at a point of the root: the one a press there reaches.
    xcb_window_t windowAt(QPoint p) {
        xcb_window_t w = root;
        for (;;) {
            auto* t = xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, root, w, std::int16_t(p.x()), std::int16_t(p.y())), nullptr);
            const xcb_window_t child = t ? t->child : 0;
            std::free(t);
            if (child == 0) return w;
            w = child;
        }
    }
};

} // namespace zavoro::test
