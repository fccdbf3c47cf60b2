#pragma once
// Internal to platform/x11: what the bare desktop looked like, for painting it where a window of
// ours now stands. Each picture of the screen shows the desktop itself wherever no window covers
// it; those pixels are kept (copied again only once the screen was drawn over there since), so a
// window of ours that comes later is replaced by the desktop as it was last seen there. Where it
// was never seen bare, the desktop's own background (as the server or the compositing manager
// draws it) stands in; where that is not known either (a compositing manager that paints a
// background of its own), what the desktop was seen to show nearest around it, until the place
// itself is seen bare. Only while the desktop was never seen bare anywhere is the place black.
//
// Pixels and regions are those of the picture (Format_RGB32, one size for all).

#include <QImage>
#include <QRegion>

namespace zavoro::platform::x11 {

// The desktop's background over some part of the picture: `image` holds it within `known`.
struct DesktopBackground {
    QImage image;
    QRegion known;
};

class DesktopMemory {
public:
    DesktopMemory() = default;
    explicit DesktopMemory(QSize size) : size_(size) {}

    // The screen was drawn over within `area` (a picture taken afterwards shows it anew).
    void redrawn(const QRegion& area) { redrawn_ += area; }
    // A picture was taken: within `bare` it shows the desktop itself. The parts not kept yet, or
    // drawn over since they were, are kept. Everything drawn before the picture counts as seen
    // (hand what was drawn after it to redrawn() afterwards).
    void keep(const QImage& picture, const QRegion& bare);
    // Paints `part` with the desktop: as it was last seen there, else from `background`, else
    // as it was seen nearest around it (in the same row where it was seen there).
    void paint(QImage& picture, const QRect& part, const DesktopBackground& background) const;
    // Where the desktop was seen bare.
    const QRegion& seen() const { return seen_; }

private:
    QSize size_;
    QImage kept_;
    QRegion seen_;
    QRegion redrawn_;
};

} // namespace zavoro::platform::x11
