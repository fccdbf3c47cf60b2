/*
 * Turns recorded cursor events into what a compositor draws for the pointer: a position at a time,
 * a picture, and a fading trail. The position functions keep no state; they locate the segment
 * around t by binary search and interpolate inside it, so events must be in ascending timestamp
 * order. Pictures come from two caches held by the builder, one filled from a recording's folder
 * and one drawn on demand. The trail needs neither cache: it turns a list of points into one frame
 * plus the corner where it belongs.
 */
#include "compositing/SyntheticCursor.h"

#include "platform/raster/Blend.h"
#include "platform/raster/Masks.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zavoro::compositing {

using timeline::CursorMovementStyle;

namespace {
QPointF pos(const CursorEvent& e) {
    return {e.position.x, e.position.y};
}
} // namespace

int findCursorEventIndex(const std::vector<CursorEvent>& events, double t) {
    int low = 0, high = int(events.size()) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const double ts = events[std::size_t(mid)].timestamp;
        if (t > ts)
            low = mid + 1;
        else if (t < ts)
            high = mid - 1;
        else
            return mid;
    }
    // Without an exact hit, high ends just below low, on the last event earlier than t. With
    // timestamps 0, 1, 2 and t = 1.5, low reaches 2 and high drops to 1, so 1 is returned. Before
    // the first event high is -1, hence the clamp.
    return std::max(high, 0);
}

QPointF linearCursorPosition(const std::vector<CursorEvent>& events, double t) {
    if (events.empty()) return {0, 0};
    if (t <= events.front().timestamp) return pos(events.front());
    if (t >= events.back().timestamp) return pos(events.back());
    const int i = findCursorEventIndex(events, t);
    const int j = std::min(i + 1, int(events.size()) - 1);
    const double dt = events[std::size_t(j)].timestamp - events[std::size_t(i)].timestamp;
    // The lower limit keeps the division below away from zero when two events share a timestamp.
    if (dt < 0.0001 || dt > 0.12) return pos(events[std::size_t(i)]);
    const double u = (t - events[std::size_t(i)].timestamp) / dt;
    return pos(events[std::size_t(i)]) + u * (pos(events[std::size_t(j)]) - pos(events[std::size_t(i)]));
}

QPointF CursorAnimator::cursorPosition(const std::vector<CursorEvent>& events, CursorMovementStyle style,
                                       double t) {
    // An empty recording gives the centre here, whereas linearCursorPosition gives the origin, so
    // this test must come before the raw branch.
    if (events.empty()) return {0.5, 0.5};
    if (style == CursorMovementStyle::raw || events.size() == 1) return linearCursorPosition(events, t);
    if (t <= events.front().timestamp) return pos(events.front());
    if (t >= events.back().timestamp) return pos(events.back());
    const int count = int(events.size());
    const int k = std::min(findCursorEventIndex(events, t), count - 1);
    const int i1 = std::max(k, 0), i2 = std::min(i1 + 1, count - 1);
    const QPointF p1 = pos(events[std::size_t(i1)]), p2 = pos(events[std::size_t(i2)]);
    const double dt = events[std::size_t(i2)].timestamp - events[std::size_t(i1)].timestamp;
    if (dt < 0.001 || dt > 0.12) return p1;
    // At either end of the list the missing outer neighbour is replaced by the segment's own end:
    // for k = 0, p0 equals p1.
    const QPointF p0 = pos(events[std::size_t(std::max(k, 1) - 1)]);
    const QPointF p3 = pos(events[std::size_t(std::min(i2 + 1, count - 1))]);
    const double u = (t - events[std::size_t(i1)].timestamp) / dt;
    using Type = CursorEvent::EventType;
    // A curve can swing past its end points, so segments that start or end at a click stay
    // straight.
    if (events[std::size_t(i1)].eventType == Type::click || events[std::size_t(i2)].eventType == Type::click)
        return p1 + u * (p2 - p1);
    double a = style == CursorMovementStyle::easy ? -0.15 : style == CursorMovementStyle::normal ? 0.2 : 0.55;
    const QPointF d = p2 - p1;
    const double v = std::hypot(d.x(), d.y()) / dt;
    const double w = std::clamp((v - 0.25) / 1.55, 0.0, 1.0);
    // Speed pulls the tension from the style's value towards 0.92: no change up to 0.25 units per
    // second, full effect from 1.8. For the normal style, 0.1 units in 0.1 s gives v = 1, w =
    // 0.48, a = 0.55 and s = 0.23.
    a = a + (0.92 - a) * w;
    const double s = (1 - a) / 2, u2 = u * u, u3 = u2 * u;
    // The four weights add up to 1 for any s; u = 0 gives p1 and u = 1 gives p2, so the path stays
    // continuous although the tension differs between segments.
    return p0 * (2 * s * u2 - s * u3 - s * u) + p1 * (1 + (s - 3) * u2 + (2 - s) * u3) +
           p2 * (s * u + (3 - 2 * s) * u2 + (s - 2) * u3) + p3 * (s * u3 - s * u2);
}

QImage CursorOverlayBuilder::builtInCursorImage(timeline::CursorType type) {
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (type == timeline::CursorType::arrow) {
        // tip at (0.184 × 64, 0.034 × 64 + 10 × 64 / 32)
        const QPointF tip(11.776, 2.176 + 20.0);
        const QPointF pts[] = {{0, 0},     {0, 30},      {7, 23.5}, {11.5, 33.5},
                               {16, 31.5}, {11.8, 21.8}, {21, 21.5}};
        path.moveTo(tip + pts[0]);
        for (const QPointF& q : pts)
            path.lineTo(tip + q);
        path.closeSubpath();
    } else {
        // fingertip at (0.342 × 64, 0.043 × 64)
        const QPointF tip(21.888, 2.752);
        path.addRoundedRect(QRectF(tip.x() - 3.5, tip.y(), 7, 26), 3.5, 3.5);      // index finger
        path.addRoundedRect(QRectF(tip.x() + 3, tip.y() + 14, 6.5, 16), 3.2, 3.2); // middle
        path.addRoundedRect(QRectF(tip.x() + 9, tip.y() + 16, 6.5, 15), 3.2, 3.2); // ring
        path.addRoundedRect(QRectF(tip.x() + 15, tip.y() + 19, 6, 13), 3, 3);      // little
        path.addRoundedRect(QRectF(tip.x() - 10, tip.y() + 22, 9, 6), 3, 3);       // thumb
        path.addRoundedRect(QRectF(tip.x() - 5.5, tip.y() + 24, 27, 22), 8, 8);    // palm
        // Merges the overlapping rectangles into one outline; otherwise the pen would stroke the
        // edges of fingers inside the palm.
        path = path.simplified();
    }
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(path);
    return img;
}

void CursorOverlayBuilder::loadRecordingImages(const QString& folder) {
    if (loadedFolder_ && *loadedFolder_ == folder) return;
    // Remembered before the scan, so a folder without pictures is not searched again on each call;
    // files changed later are not seen until another folder has been loaded.
    loadedFolder_ = folder;
    recordingImages_.clear();
    const QDir dir(folder);
    for (int n = 0; n <= 9; ++n) {
        const QString file = dir.filePath(QStringLiteral("cursor_%1.png").arg(n));
        if (!QFileInfo(file).isFile()) continue;
        QImage img(file);
        // An unreadable picture is left out of the map, which makes cursorImage fall back to the
        // built-in one.
        if (img.isNull()) continue;
        recordingImages_[QString::number(n)] = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

std::optional<CursorPicture> CursorOverlayBuilder::cursorImage(timeline::CursorType type,
                                                               const std::optional<QString>& folder) {
    const QString key = QString::number(type == timeline::CursorType::arrow ? 0 : 1);
    if (folder) {
        loadRecordingImages(*folder);
        auto it = recordingImages_.find(key);
        if (it != recordingImages_.end()) return CursorPicture{it->second, true};
    }
    auto it = builtIn_.find(type);
    // Drawn on first request for a type, then kept for the builder's lifetime.
    if (it == builtIn_.end()) it = builtIn_.emplace(type, builtInCursorImage(type)).first;
    if (it->second.isNull()) return std::nullopt;
    return CursorPicture{it->second, false};
}

std::optional<PlacedFrame> CursorOverlayBuilder::renderTrail(const std::vector<QPointF>& points,
                                                             const timeline::CursorSettings& settings,
                                                             QRectF rect, double size) {
    // Written as !(size > 0) so that NaN is rejected too.
    if (points.size() < 2 || !(size > 0) || !std::isfinite(size)) return std::nullopt;
    struct Dot {
        QPointF c;
        double r, opacity;
    };
    std::vector<Dot> dots;
    const double n = double(points.size());
    QRectF bounds;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // With 10 points, trailOpacity 0.5 and size 40, point 5 gets opacity 0.25 and radius 9.
        const double opacity = (1 - double(i) / n) * settings.trailOpacity;
        if (opacity <= 0.01) continue;
        const QPointF c(rect.x() + points[i].x() * rect.width(), rect.y() + points[i].y() * rect.height());
        const double r = 0.3 * size * (1 - 0.5 * double(i) / n);
        // One NaN or infinite centre would spoil the united bounds for the whole trail.
        if (!std::isfinite(c.x()) || !std::isfinite(c.y())) continue;
        dots.push_back({c, r, opacity});
        bounds |= QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
    }
    if (dots.empty()) return std::nullopt;
    // Rounded outwards to whole pixels, then limited so that far-off points cannot stretch the
    // frame without bound.
    const QRect area = bounds.toAlignedRect() & QRect(-100000, -100000, 200000, 200000);
    PlacedFrame out{platform::raster::FramePool::shared().frame8(area.width(), area.height()),
                    area.topLeft()};
    if (out.frame.isNull()) return std::nullopt;
    for (const Dot& d : dots) {
        // a dot's mask covers only the pixels whose centres lie within its radius (a pixel
        // more each side); the rest of the area has no coverage from it
        const QRect box =
            QRectF(d.c.x() - d.r, d.c.y() - d.r, 2 * d.r, 2 * d.r).toAlignedRect().adjusted(-1, -1, 1, 1) &
            area;
        if (box.isEmpty()) continue;
        const auto mask = platform::raster::radialMask(box.size(), d.c - QPointF(box.topLeft()), d.r);
        // The mask's centre is relative to box and the box's place relative to area, because the
        // frame's pixel (0, 0) is the area's top-left corner.
        platform::raster::fillMasked(out.frame, *mask, box.topLeft() - area.topLeft(), {1, 1, 1, 1},
                                     d.opacity);
    }
    return out;
}

} // namespace zavoro::compositing
