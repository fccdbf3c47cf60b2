/*
 * Converts root-window pixels to global points by shifting to the primary screen's origin,
 * flipping y and dividing by the scale, and maps cursor and modifier names. The constructor fixes
 * the primary rectangle and scale that all the conversions read.
 */
#include "capture/ScreenCoordinates.h"

#include "platform/x11/InputEvents.h"

#include <QSet>

namespace zavoro::capture {

ScreenCoordinates::ScreenCoordinates(const platform::x11::Desktop& desktop) {
    // With no displays the 1×1 defaults stay, so the conversions still have a nonzero scale to
    // divide by.
    if (desktop.displays.empty()) return;
    primary_ = desktop.displays.front().geometry;
    scale_ = desktop.displays.front().scale > 0 ? desktop.displays.front().scale : 1.0;
    screens_.clear();
    // Runs after `primary_` and `scale_` are set, because toGlobalPoints() reads both.
    for (const auto& d : desktop.displays)
        screens_.push_back(toGlobalPoints(d.geometry));
}

ScreenCoordinates ScreenCoordinates::current() {
    auto desktop = platform::x11::readDesktop();
    return desktop ? ScreenCoordinates(*desktop) : ScreenCoordinates();
}

// On a 1920×1080 primary at (0, 0) with scale 2, pixel (200, 100) becomes (100, 490).
QPointF ScreenCoordinates::toGlobalPoints(QPoint p) const {
    return {(p.x() - primary_.x()) / scale_, (primary_.y() + primary_.height() - p.y()) / scale_};
}

// The flip makes the pixel bottom edge the result's y. On that same screen, a 400×300 rectangle at
// (200, 100) gives y = (1080 − 400) / 2 = 340 and size 200×150.
QRectF ScreenCoordinates::toGlobalPoints(QRect r) const {
    return {(r.x() - primary_.x()) / scale_,
            (primary_.y() + primary_.height() - (r.y() + r.height())) / scale_, r.width() / scale_,
            r.height() / scale_};
}

// The input is already in points, so only y is flipped: on a display 540 points high, y 50 and
// height 100 give 390.
QRectF ScreenCoordinates::areaToGlobalPoints(QRectF a) const {
    const double height = primary_.height() / scale_;
    return {a.x(), height - a.y() - a.height(), a.width(), a.height()};
}

// Names must match exactly, case included. The sets share no name, so the order of the tests does
// not matter.
std::string cursorIdForName(const QString& name) {
    static const QSet<QString> hand{"hand1", "hand2", "pointer", "pointing_hand",
                                    "e29285e634086352946a0e7090d73106"};
    static const QSet<QString> beam{"xterm", "text", "ibeam", "vertical-text"};
    static const QSet<QString> cross{"crosshair", "cross", "tcross", "cross_reverse"};
    static const QSet<QString> grab{"openhand", "grab",  "closedhand", "grabbing",
                                    "dnd-move", "fleur", "move"};
    static const QSet<QString> horizontal{"sb_h_double_arrow", "h_double_arrow", "ew-resize", "col-resize",
                                          "left_side",         "right_side",     "e-resize",  "w-resize",
                                          "size_hor",          "split_h"};
    static const QSet<QString> vertical{"sb_v_double_arrow", "v_double_arrow", "ns-resize", "row-resize",
                                        "top_side",          "bottom_side",    "n-resize",  "s-resize",
                                        "size_ver",          "split_v"};
    if (hand.contains(name)) return "1";
    if (beam.contains(name)) return "2";
    if (cross.contains(name)) return "3";
    if (grab.contains(name)) return "4";
    if (horizontal.contains(name)) return "5";
    if (vertical.contains(name)) return "6";
    return "0";
}

// Several bits can be set at once: control with shift gives both names. Other bits are ignored,
// and a zero mask gives an empty list.
std::vector<std::string> modifierNames(std::uint32_t mask) {
    namespace x = platform::x11;
    std::vector<std::string> out;
    if (mask & x::superMask) out.emplace_back("command");
    if (mask & x::altMask) out.emplace_back("option");
    if (mask & x::controlMask) out.emplace_back("control");
    if (mask & x::shiftMask) out.emplace_back("shift");
    return out;
}

} // namespace zavoro::capture
