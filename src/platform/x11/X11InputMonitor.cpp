/*
 * Turns XInput 2 raw pointer events from a connection of its own into InputEvent values. open()
 * selects the events on the root window and reads the scroll axes. After that takeEvents() passes
 * each waiting X event to handle(), which stamps it through EventClock and appends it to the
 * batch. Cursor changes arrive on the same stream but only update a remembered name, which
 * pointer() reports. Pointer queries and the double-click settings are separate requests, answered
 * while the caller waits.
 */
#include "platform/x11/InputEvents.h"

#include "platform/x11/TopLevels.h"
#include "platform/x11/XcbSupport.h"

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <QByteArray>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <time.h>

namespace zavoro::platform::x11 {

using namespace detail;

namespace {

// Same clock for each reading, so EventClock can compare one read time with another; wall-clock
// changes do not disturb it.
std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// 32.32 fixed point: the signed whole part plus the fraction over 2^32. The fraction always adds,
// so integral -1 with frac 0x80000000 gives -0.5.
double fp3232(const xcb_input_fp3232_t& v) {
    return double(v.integral) + double(v.frac) / 4294967296.0;
}

// One smooth-scroll axis of a device.
struct ScrollAxis {
    bool vertical = true;
    // Valuator change that counts as one scroll step. It is a divisor in handle(), so
    // readScrollAxes() replaces 0 by 1.
    double increment = 1;
    std::optional<double> last; // raw events carry absolute values on some devices; we use deltas
};

class X11InputMonitor final : public InputMonitor {
public:
    core::Expected<void, QString> open(const QString& displayName);
    // Waiting for a reply, as pointer() does, can also pull events off the socket into xcb's
    // queue. takeEvents() finds those there, though the descriptor need not turn readable for
    // them.
    int fileDescriptor() const override { return xcb_get_file_descriptor(c_.get()); }
    std::vector<InputEvent> takeEvents() override;
    std::vector<InputEvent> drain() override;
    PointerState pointer() override;
    std::int64_t processUnderPointer() override;
    // The comma operator runs readSettings() first, then yields the member, so the first call of
    // either getter waits for the X server.
    int doubleClickTimeMs() override { return readSettings(), clickTime_; }
    int doubleClickDistance() override { return readSettings(), clickDistance_; }

private:
    void handle(xcb_generic_event_t* e, std::vector<InputEvent>& out);
    void readScrollAxes();
    void readSettings();
    void updateCursorName();

    Connection c_;
    // Lives in the connection's setup data, so it is valid only as long as c_.
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    std::uint8_t xiOpcode_ = 0;
    std::uint8_t xfixesEvent_ = 0;
    bool xfixes_ = false;
    QString cursorName_;
    std::map<std::pair<int, int>, ScrollAxis> scroll_; // (device, valuator) -> axis
    // Kept for the whole connection: its offset improves with the events seen, and a new clock
    // would lose it.
    EventClock clock_;
    bool settingsRead_ = false;
    // These defaults stand when no settings manager runs or its value is out of range.
    int clickTime_ = 400;
    int clickDistance_ = 5;
};

core::Expected<void, QString> X11InputMonitor::open(const QString& displayName) {
    QString error;
    c_ = connect(displayName, &screenNumber_, &error);
    if (!c_) return core::unexpected(error);
    xcb_connection_t* c = c_.get();
    screen_ = screenOf(c, screenNumber_);
    if (!screen_)
        return core::unexpected(QStringLiteral("The X display has no screen %1").arg(screenNumber_));
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    if (!xi || !xi->present)
        return core::unexpected(QStringLiteral("The X server lacks the XInput extension"));
    // Generic events of every extension share one event type; handle() tells ours by this opcode.
    xiOpcode_ = xi->major_opcode;
    // The client must announce its XInput 2 version before it uses the other requests. The server
    // answers with what it will speak, so 2.0 is refused below and 2.1 passes.
    Reply<xcb_input_xi_query_version_reply_t> v{
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr)};
    if (!v || v->major_version < 2 || (v->major_version == 2 && v->minor_version < 1))
        return core::unexpected(QStringLiteral("The X server lacks XInput 2.1 raw events"));
    // The request sends the header followed directly by its mask words, so the mask must lie right
    // behind the head, and the 1 in the head must match the one word that follows.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                    XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    // The checked form waits for the server's verdict, so a refusal is reported by open() instead
    // of turning up later among the events.
    xcb_generic_error_t* err =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, screen_->root, 1, &selection.head));
    if (err) {
        std::free(err);
        return core::unexpected(QStringLiteral("Global pointer events cannot be followed on this display"));
    }
    // XFixes is optional: without it, or below version 2, open() still succeeds and the cursor
    // name stays empty.
    const xcb_query_extension_reply_t* fx = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (fx && fx->present) {
        Reply<xcb_xfixes_query_version_reply_t> fv{
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr)};
        if (fv && fv->major_version >= 2) {
            xfixes_ = true;
            xfixesEvent_ = fx->first_event;
            xcb_xfixes_select_cursor_input(c, screen_->root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
            // Notices tell only of changes, so the present cursor is asked for once. Selecting
            // first means a change in between still arrives as a notice.
            updateCursorName();
        }
    }
    readScrollAxes();
    xcb_flush(c);
    return {};
}

// Fills scroll_ from the master devices, keyed by device and valuator number. Without a reply the
// map stays empty, and valuators then count as plain motion.
void X11InputMonitor::readScrollAxes() {
    xcb_connection_t* c = c_.get();
    Reply<xcb_input_xi_query_device_reply_t> r{xcb_input_xi_query_device_reply(
        c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL_MASTER), nullptr)};
    if (!r) return;
    for (auto dev = xcb_input_xi_query_device_infos_iterator(r.p); dev.rem;
         xcb_input_xi_device_info_next(&dev)) {
        for (auto cls = xcb_input_xi_device_info_classes_iterator(dev.data); cls.rem;
             xcb_input_device_class_next(&cls)) {
            if (cls.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL) continue;
            const auto* s = reinterpret_cast<const xcb_input_scroll_class_t*>(cls.data);
            ScrollAxis axis;
            axis.vertical = s->scroll_type == XCB_INPUT_SCROLL_TYPE_VERTICAL;
            axis.increment = fp3232(s->increment);
            if (axis.increment == 0) axis.increment = 1;
            scroll_[{dev.data->deviceid, s->number}] = axis;
        }
    }
}

void X11InputMonitor::updateCursorName() {
    xcb_connection_t* c = c_.get();
    Reply<xcb_xfixes_get_cursor_image_and_name_reply_t> r{
        xcb_xfixes_get_cursor_image_and_name_reply(c, xcb_xfixes_get_cursor_image_and_name(c), nullptr)};
    cursorName_ = r ? QString::fromLatin1(xcb_xfixes_get_cursor_image_and_name_name(r.p),
                                          xcb_xfixes_get_cursor_image_and_name_name_length(r.p))
                    : QString();
}

void X11InputMonitor::handle(xcb_generic_event_t* e, std::vector<InputEvent>& out) {
    // The top bit marks events sent by another client and is no part of the type.
    const std::uint8_t type = e->response_type & 0x7f;
    if (xfixes_ && type == xfixesEvent_ + XCB_XFIXES_CURSOR_NOTIFY) {
        const auto* n = reinterpret_cast<xcb_xfixes_cursor_notify_event_t*>(e);
        // Atom 0 means the cursor has no name. Asking the server for it would only bring an error,
        // so the name is simply cleared.
        Reply<xcb_get_atom_name_reply_t> name{
            n->name ? xcb_get_atom_name_reply(c_.get(), xcb_get_atom_name(c_.get(), n->name), nullptr)
                    : nullptr};
        cursorName_ =
            name ? QString::fromLatin1(xcb_get_atom_name_name(name.p), xcb_get_atom_name_name_length(name.p))
                 : QString();
        return;
    }
    if (type != XCB_GE_GENERIC) return;
    const auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(e);
    if (ge->extension != xiOpcode_) return;
    InputEvent ev;
    // The time is taken before any event is dropped below, so emulated buttons and wheel releases
    // also help to refine the clock's offset.
    switch (ge->event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE:
    case XCB_INPUT_RAW_MOTION:
        // The raw events share their layout up to the time.
        ev.timeNs = clock_.timeNs(reinterpret_cast<const xcb_input_raw_button_press_event_t*>(e)->time,
                                  monotonicNs());
        break;
    default:
        return;
    }
    switch (ge->event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: {
        const auto* b = reinterpret_cast<xcb_input_raw_button_press_event_t*>(e);
        // Buttons a device emulates from its smooth-scroll axes: the axes are used instead.
        if (b->flags & XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED) return;
        const int button = int(b->detail);
        // By X convention buttons 4 to 7 are wheel up, down, left and right. A notch sends press
        // and release; only the press counts, or each notch would scroll twice.
        if (button >= 4 && button <= 7) {
            if (ge->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) return;
            ev.kind = InputEvent::Kind::scroll;
            ev.scrollY = button == 4 ? 1 : button == 5 ? -1 : 0;
            ev.scrollX = button == 6 ? 1 : button == 7 ? -1 : 0;
        } else {
            ev.kind = ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS ? InputEvent::Kind::press
                                                                   : InputEvent::Kind::release;
            ev.button = button;
        }
        out.push_back(ev);
        return;
    }
    case XCB_INPUT_RAW_MOTION: {
        auto* m = reinterpret_cast<xcb_input_raw_motion_event_t*>(e);
        // Smooth-scroll axes arrive as valuators of a motion.
        const std::uint32_t* mask = xcb_input_raw_button_press_valuator_mask(
            reinterpret_cast<xcb_input_raw_button_press_event_t*>(m));
        const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues_raw(
            reinterpret_cast<xcb_input_raw_button_press_event_t*>(m));
        // Values are packed: there is one for each set bit, not for each valuator. With mask
        // 0b1001, valuator 0 has values[0] and valuator 3 has values[1], so index must advance for
        // axes that do not scroll too.
        int index = 0;
        bool scrolled = false;
        for (int word = 0; word < m->valuators_len; ++word) {
            for (int bit = 0; bit < 32; ++bit) {
                if (!(mask[word] & (1u << bit))) continue;
                const int valuator = word * 32 + bit;
                auto axis = scroll_.find({m->sourceid, valuator});
                // scroll_ holds master devices, so when the source device has no entry the event's
                // own device is tried.
                if (axis == scroll_.end()) axis = scroll_.find({m->deviceid, valuator});
                if (axis != scroll_.end()) {
                    // Negated to agree with the wheel buttons, where up and left are positive: a
                    // value of 30 on a vertical axis with increment 15 gives scrollY -2, like two
                    // presses of button 5.
                    const double delta = -fp3232(values[index]) / axis->second.increment;
                    (axis->second.vertical ? ev.scrollY : ev.scrollX) += delta;
                    scrolled = true;
                }
                ++index;
            }
        }
        ev.kind = scrolled ? InputEvent::Kind::scroll : InputEvent::Kind::motion;
        // Many motions arrive per frame: one per batch is enough, the position is read later.
        if (!scrolled && !out.empty() && out.back().kind == InputEvent::Kind::motion) {
            out.back().timeNs = ev.timeNs;
            return;
        }
        // Scrolls are never merged, since each carries its own delta. Motions merge only with a
        // motion directly before them, so motion, motion, press, motion becomes motion, press,
        // motion and the order around clicks holds.
        out.push_back(ev);
        return;
    }
    default:
        return;
    }
}

// Never waits for the server to send an event; the batch is empty when nothing is queued. xcb
// hands over each event as malloc'd memory, hence the free.
std::vector<InputEvent> X11InputMonitor::takeEvents() {
    std::vector<InputEvent> out;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_.get())) {
        handle(e, out);
        std::free(e);
    }
    return out;
}

// The server answers requests in order, and events it sent before the answer reach us before it.
// Once this cheap round trip returns, everything that happened up to then is in the queue.
std::vector<InputEvent> X11InputMonitor::drain() {
    std::free(xcb_get_input_focus_reply(c_.get(), xcb_get_input_focus(c_.get()), nullptr));
    return takeEvents();
}

// The position is asked for now, but the cursor name is as of the last events handled. If the
// query fails, the position and modifiers keep their defaults.
PointerState X11InputMonitor::pointer() {
    PointerState s;
    Reply<xcb_query_pointer_reply_t> r{
        xcb_query_pointer_reply(c_.get(), xcb_query_pointer(c_.get(), screen_->root), nullptr)};
    if (r) {
        s.position = QPoint(r->root_x, r->root_y);
        s.modifiers = r->mask;
    }
    s.cursorName = cursorName_;
    return s;
}

std::int64_t X11InputMonitor::processUnderPointer() {
    xcb_connection_t* c = c_.get();
    Reply<xcb_query_pointer_reply_t> r{
        xcb_query_pointer_reply(c, xcb_query_pointer(c, screen_->root), nullptr)};
    // The root's child is often a window manager's frame, which need not name a process, so the
    // client is looked up through WM_STATE. 0 means no window or no process named.
    if (!r || r->child == XCB_WINDOW_NONE) return 0;
    const xcb_window_t client = clientOf(c, r->child, atom(c, "WM_STATE"));
    const auto pid = cardinals(c, client, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    return pid.empty() ? 0 : std::int64_t(pid.front());
}

void X11InputMonitor::readSettings() {
    if (settingsRead_) return;
    // Set before the work, so a failed reading is not tried again and the defaults stay.
    settingsRead_ = true;
    xcb_connection_t* c = c_.get();
    const QByteArray selection = "_XSETTINGS_S" + QByteArray::number(screenNumber_);
    Reply<xcb_get_selection_owner_reply_t> owner{xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, atom(c, selection.constData())), nullptr)};
    if (!owner || owner->owner == XCB_WINDOW_NONE) return;
    const auto data = property(c, owner->owner, atom(c, "_XSETTINGS_SETTINGS"));
    // The header takes 12 bytes: byte order, padding, a serial, and the number of settings at
    // offset 8.
    if (!data || data->size() < 12) return;
    const std::vector<std::uint8_t>& d = *data;
    // The order is that of the program which wrote the property, not necessarily this machine's.
    const bool bigEndian = d[0] != 0;
    auto card32 = [&](std::size_t at) -> std::uint32_t {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(d[at + i]) << (bigEndian ? 8 * (3 - i) : 8 * i);
        return v;
    };
    auto card16 = [&](std::size_t at) -> std::uint16_t {
        return bigEndian ? std::uint16_t(d[at] << 8 | d[at + 1]) : std::uint16_t(d[at + 1] << 8 | d[at]);
    };
    const std::uint32_t count = card32(8);
    std::size_t at = 12;
    auto pad4 = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
    for (std::uint32_t i = 0; i < count && at + 8 <= d.size(); ++i) {
        const std::uint8_t kind = d[at];
        const std::uint16_t nameLength = card16(at + 2);
        const std::size_t nameAt = at + 4;
        // Checks name, padding and serial before they are read. "Net/DoubleClickTime" has 19
        // characters, padded to 20: a record at 12 has its name at 16, its value at 40, and the
        // next record at 44.
        if (nameAt + pad4(nameLength) + 4 > d.size()) return;
        const QByteArray name(reinterpret_cast<const char*>(&d[nameAt]), nameLength);
        at = nameAt + pad4(nameLength) + 4; // past the serial
        if (kind == 0) {                    // integer
            if (at + 4 > d.size()) return;
            const int value = int(card32(at));
            if (name == "Net/DoubleClickTime" && value > 0 && value < 5000) clickTime_ = value;
            if (name == "Net/DoubleClickDistance" && value >= 0 && value < 200) clickDistance_ = value;
            at += 4;
        } else if (kind == 1) { // string
            if (at + 4 > d.size()) return;
            at += 4 + pad4(card32(at));
        } else if (kind == 2) { // colour
            at += 8;
        } else {
            // The length of an unknown kind cannot be told, so the next record cannot be found.
            // Values already taken stay.
            return;
        }
    }
}

} // namespace

// Maps server milliseconds to the monotonic clock. Delay in reading only enlarges the difference
// of the two, so the smallest one seen is kept as offset. Server 1000 read at 5003 ms gives offset
// 4003; 1010 read at 5011 lowers it to 4001; 1020 read late at 5040 then yields 5021. The result
// is never later than readNs.
std::int64_t EventClock::timeNs(std::uint32_t serverMs, std::int64_t readNs) {
    // A server time far below the last one has wrapped; one a little below is an event of the
    // same moment read out of turn.
    if (started_ && serverMs < lastServerMs_ && lastServerMs_ - serverMs > 0x80000000u)
        wraps_ += std::int64_t(1) << 32;
    // wraps_ counts milliseconds, so it is added before scaling. After 4294967290 a server time of
    // 10 counts as 4294967306, 16 ms on.
    const std::int64_t serverNs = (wraps_ + serverMs) * 1'000'000;
    if (!started_ || readNs - serverNs < offsetNs_) offsetNs_ = readNs - serverNs;
    started_ = true;
    lastServerMs_ = serverMs;
    return serverNs + offsetNs_;
}

core::Expected<std::unique_ptr<InputMonitor>, QString> openX11InputMonitor(const QString& displayName) {
    auto m = std::make_unique<X11InputMonitor>();
    auto r = m->open(displayName);
    if (!r) return core::unexpected(r.error());
    return std::unique_ptr<InputMonitor>(std::move(m));
}

} // namespace zavoro::platform::x11
