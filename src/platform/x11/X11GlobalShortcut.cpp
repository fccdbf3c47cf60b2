/*
 * Grabs one key combination on the root window and emits a signal when it is pressed. A grab turns
 * the Qt key into a keysym, then into a keycode of the current keyboard mapping, and registers it
 * once per lock-key variant. The list of variants that succeeded drives both the release and the
 * filtering of events, so it has to stay in step with what the server holds. Events arrive through
 * a socket notifier, and are also drained by hand after a grab.
 */
#include "platform/x11/X11GlobalShortcut.h"

#include <QSocketNotifier>

#include <cstdlib>

namespace zavoro::platform::x11 {

namespace {

// The keysym of a letter or digit key (X names letters by their lower-case form), or of Escape.
std::optional<xcb_keysym_t> keysymOf(Qt::Key key) {
    if (key == Qt::Key_Escape) return xcb_keysym_t(0xff1b); // XK_Escape
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return xcb_keysym_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return xcb_keysym_t('0' + (key - Qt::Key_0));
    return std::nullopt;
}

// Searches the server's keyboard table, a flat array with perCode keysyms for each keycode, and
// returns the lowest keycode that carries the keysym in any column. With first 8 and perCode 7, a
// match at index 212 is code 30, column 2, hence keycode 38. None when the server gives no reply
// or no key matches.
std::optional<uint8_t> keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* reply =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, uint8_t(count)), nullptr);
    if (!reply) return std::nullopt;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    std::optional<uint8_t> found;
    for (int code = 0; code < count && !found; ++code)
        for (int i = 0; i < perCode; ++i)
            if (syms[code * perCode + i] == keysym) {
                found = uint8_t(first + code);
                break;
            }
    std::free(reply);
    return found;
}

// Alt is taken to be Mod1 and Meta to be Mod4. The bits used here must match those kept by the
// filter in readEvents(), or a grabbed combination would never compare equal.
uint16_t modifierMask(Qt::KeyboardModifiers modifiers) {
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
    return mask;
}

QString describe(QKeyCombination keys) {
    QString text;
    if (keys.keyboardModifiers() & Qt::ControlModifier) text += QStringLiteral("Ctrl+");
    if (keys.keyboardModifiers() & Qt::AltModifier) text += QStringLiteral("Alt+");
    if (keys.keyboardModifiers() & Qt::MetaModifier) text += QStringLiteral("Meta+");
    if (keys.keyboardModifiers() & Qt::ShiftModifier) text += QStringLiteral("Shift+");
    if (keys.key() == Qt::Key_Escape) return text + QStringLiteral("Escape");
    // Qt's values for letter and digit keys equal their character codes, so the cast gives the
    // character itself. Callers reach this only with keys that keysymOf() accepted.
    return text + QChar(char16_t(keys.key()));
}

// Caps Lock and Num Lock (Mod2 on every common layout) must not stop the combination.
constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                      XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

} // namespace

std::unique_ptr<X11GlobalShortcut> X11GlobalShortcut::connect(const QString& displayName) {
    xcb_window_t root = 0;
    detail::Connection c = detail::connectToRoot(displayName, &root);
    if (!c) return nullptr;
    return std::unique_ptr<X11GlobalShortcut>(new X11GlobalShortcut(std::move(c), root));
}

X11GlobalShortcut::X11GlobalShortcut(detail::Connection connection, xcb_window_t root)
    : c_(std::move(connection)), root_(root) {
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_.get()), QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, &X11GlobalShortcut::readEvents);
}

X11GlobalShortcut::~X11GlobalShortcut() {
    release();
}

core::Expected<void, QString> X11GlobalShortcut::grab(QKeyCombination keys) {
    // The old grabs go first, while keycode_ still names the key they were made with. A failed
    // call therefore leaves no shortcut active, not the previous one.
    release();
    const auto keysym = keysymOf(keys.key());
    if (!keysym)
        return core::unexpected(QStringLiteral("Only letters, digits and Escape can be global shortcuts"));
    const auto keycode = keycodeOf(c_.get(), *keysym);
    if (!keycode)
        return core::unexpected(QStringLiteral("The keyboard has no key for %1").arg(describe(keys)));
    const uint16_t modifiers = modifierMask(keys.keyboardModifiers());
    for (uint16_t lock : kLockVariants) {
        auto cookie = xcb_grab_key_checked(c_.get(), 1, root_, uint16_t(modifiers | lock), *keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waiting for each answer ties an error to its variant. XCB_ACCESS means another client
        // already holds this key with these modifiers.
        if (xcb_generic_error_t* error = xcb_request_check(c_.get(), cookie)) {
            const bool taken = error->error_code == XCB_ACCESS;
            std::free(error);
            // release() ungrabs by keycode_, so it must be set before the variants already
            // obtained are undone: if the third is refused, the first two are given back.
            keycode_ = *keycode;
            release();
            if (taken)
                return core::unexpected(
                    QStringLiteral("%1 is already used by another program").arg(describe(keys)));
            return core::unexpected(
                QStringLiteral("The X server refused the shortcut %1").arg(describe(keys)));
        }
        grabbed_.append(uint16_t(modifiers | lock));
    }
    keycode_ = *keycode;
    modifiers_ = modifiers;
    // This has to follow the two assignments above, since readEvents() compares against them.
    readEvents(); // events read along with the replies wait in the queue already
    return {};
}

void X11GlobalShortcut::release() {
    for (uint16_t mods : grabbed_)
        xcb_ungrab_key(c_.get(), keycode_, root_, mods);
    // Ungrab requests are only buffered and no reply is awaited here, so without the flush the
    // keys could stay grabbed.
    if (!grabbed_.isEmpty()) xcb_flush(c_.get());
    grabbed_.clear();
    keycode_ = 0;
    modifiers_ = 0;
}

void X11GlobalShortcut::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_.get())) {
        // The mask strips the top bit, which marks events sent by another client. Once nothing is
        // grabbed, presses still queued are freed without a signal.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS && !grabbed_.isEmpty()) {
            auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            // Lock and pointer button bits are dropped before comparing: Ctrl+Shift with Num Lock
            // on arrives as 4 + 1 + 16 = 21 and is reduced to 5, the value in modifiers_.
            const uint16_t relevant =
                press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
            if (press->detail == keycode_ && relevant == modifiers_) emit activated();
        }
        std::free(event);
    }
}

} // namespace zavoro::platform::x11
