/*
 * Answers whether a display can serve screen capture or raw input by opening a connection local to
 * the call and asking the server. The capture probe requires each extension to be present and to
 * answer a version request, and collects the names of those that fail. The input probe goes
 * further and really selects raw events on the root window, since a version alone does not show
 * that the server grants them.
 */
#include "platform/x11/X11Probe.h"

#include "platform/x11/XcbSupport.h"

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

namespace zavoro::platform::x11 {

namespace {

using detail::Connection;
using detail::Reply;

Connection open(const QString& displayName, int* screen, QString* error) {
    return detail::connect(displayName, screen, error);
}

// XCB_WINDOW_NONE when the display has no screen of that number.
xcb_window_t rootWindow(xcb_connection_t* c, int screenNumber) {
    xcb_screen_t* s = detail::screenOf(c, screenNumber);
    return s ? s->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The reply belongs to xcb's cache for the connection and must not be freed, hence the plain
// pointer here.
bool present(xcb_connection_t* c, xcb_extension_t* ext) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, ext);
    return data && data->present;
}

// Any version will do; it is enough that the server answers.
bool shmUsable(xcb_connection_t* c) {
    if (!present(c, &xcb_shm_id)) return false;
    Reply<xcb_shm_query_version_reply_t> r{xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)};
    return r.p != nullptr;
}

bool xfixesUsable(xcb_connection_t* c) {
    if (!present(c, &xcb_xfixes_id)) return false;
    Reply<xcb_xfixes_query_version_reply_t> r{
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr)};
    return r.p && r.p->major_version >= 2; // cursor images with names
}

// The minor version matters only within major 1: 1.1 fails, 1.2 and 2.0 pass.
bool randrUsable(xcb_connection_t* c) {
    if (!present(c, &xcb_randr_id)) return false;
    Reply<xcb_randr_query_version_reply_t> r{
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr)};
    return r.p && (r.p->major_version > 1 || r.p->minor_version >= 2); // outputs and CRTCs
}

// Counted from major 0: 0.1 fails, 0.2 and 1.0 pass.
bool compositeUsable(xcb_connection_t* c) {
    if (!present(c, &xcb_composite_id)) return false;
    Reply<xcb_composite_query_version_reply_t> r{
        xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr)};
    return r.p && (r.p->major_version > 0 || r.p->minor_version >= 2); // window pixmaps
}

} // namespace

// All four checks run even after one fails, so the caller can name everything that is missing at
// once. If the display does not open, the list stays empty and error tells why.
CaptureSupport probeScreenCapture(const QString& displayName) {
    CaptureSupport result;
    int screen = 0;
    Connection c = open(displayName, &screen, &result.error);
    if (!c) return result;
    result.displayOpened = true;
    if (!shmUsable(c.get())) result.missingExtensions << QStringLiteral("MIT-SHM");
    if (!xfixesUsable(c.get())) result.missingExtensions << QStringLiteral("XFIXES");
    if (!randrUsable(c.get())) result.missingExtensions << QStringLiteral("RANDR");
    if (!compositeUsable(c.get())) result.missingExtensions << QStringLiteral("Composite");
    return result;
}

// After the display has opened, each early return leaves rawEvents false and error empty: the
// server was reached but does not offer the events.
RawInputSupport probeRawInputEvents(const QString& displayName) {
    RawInputSupport result;
    int screen = 0;
    Connection c = open(displayName, &screen, &result.error);
    if (!c) return result;
    result.displayOpened = true;
    if (!present(c.get(), &xcb_input_id)) return result;
    Reply<xcb_input_xi_query_version_reply_t> version{
        xcb_input_xi_query_version_reply(c.get(), xcb_input_xi_query_version(c.get(), 2, 2), nullptr)};
    // From 2.1 on, raw events reach every client that selects them, not only a grabbing one.
    if (!version.p || version.p->major_version < 2 ||
        (version.p->major_version == 2 && version.p->minor_version < 1))
        return result;

    const xcb_window_t root = rootWindow(c.get(), screen);
    if (root == XCB_WINDOW_NONE) return result;
    // The mask word must follow the header directly, as the request reads it from there; the 1 is
    // its length in words.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    // Waits for the server's answer: null means the selection was accepted. It is tested before
    // the free, which accepts null as well.
    xcb_generic_error_t* error =
        xcb_request_check(c.get(), xcb_input_xi_select_events_checked(c.get(), root, 1, &selection.head));
    result.rawEvents = error == nullptr;
    std::free(error);
    return result;
}

} // namespace zavoro::platform::x11
