#include "platform/x11/DesktopMemory.h"

#include "platform/x11/PaintFromAround.h"

#include <cstring>

namespace zavoro::platform::x11 {

namespace {

void copyRegion(const QImage& from, QImage& to, const QRegion& region) {
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(to.scanLine(y) + std::size_t(r.left()) * 4,
                        from.constScanLine(y) + std::size_t(r.left()) * 4, std::size_t(r.width()) * 4);
}

} // namespace

void DesktopMemory::keep(const QImage& picture, const QRegion& bare) {
    const QRegion due = (bare & QRect(QPoint(), size_)) - (seen_ - redrawn_);
    // What the picture shows bare is kept now. What was drawn elsewhere is not the desktop, and
    // the screen is drawn anew there when the window over it goes.
    redrawn_ = QRegion();
    if (due.isEmpty()) return;
    if (kept_.isNull()) kept_ = QImage(size_, QImage::Format_RGB32);
    copyRegion(picture, kept_, due);
    seen_ += due;
}

void DesktopMemory::paint(QImage& picture, const QRect& part, const DesktopBackground& background) const {
    const QRegion all = QRegion(part) & QRect(QPoint(), size_);
    copyRegion(kept_, picture, all & seen_);
    const QRegion unseen = all - seen_;
    const QRegion fromBackground = unseen & background.known & QRect(QPoint(), background.image.size());
    copyRegion(background.image, picture, fromBackground);
    for (const QRect& r : unseen - fromBackground)
        paintFromAround(picture, r, kept_, seen_);
}

} // namespace zavoro::platform::x11
