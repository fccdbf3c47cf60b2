// The timeline rows' painting: each row's ground, clips and gap markers, the marquee and the
// playhead. Clips are drawn from kept pictures of their stretches where they can be.

#include "editing/ClipPictures.h"
#include "editor/EditorViewModel.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/AudioWaveform.h"
#include "ui/timeline/ClipIconName.h"
#include "ui/timeline/TimelineTracksArea.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zavoro::ui::timeline {

using zavoro::timeline::EditorClip;
using zavoro::timeline::TrackType;

namespace {

constexpr double kPictureStretch = 256; // the width of a kept piece of a clip's picture
constexpr double kPictureMargin = 2;    // around the box in its picture: outlines reach 1 out

QColor qcolor(const zavoro::timeline::Color& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

// The four bits of `box` outside its rounded corners of `radius`.
QPainterPath outsideCorners(const QRectF& box, double radius) {
    const double r = std::min(radius, std::min(box.width(), box.height()) / 2);
    QPainterPath out;
    const auto corner = [&](QPointF at, QRectF arc, double start) {
        out.moveTo(at);
        out.arcTo(arc, start, 90);
        out.closeSubpath();
    };
    corner(box.topLeft(), QRectF(box.left(), box.top(), 2 * r, 2 * r), 90);
    corner(box.topRight(), QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 0);
    corner(box.bottomRight(), QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 270);
    corner(box.bottomLeft(), QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 180);
    return out;
}

} // namespace

// --- drawing --------------------------------------------------------------------------------

void TimelineTracksArea::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const kit::ThemeColors& c = theme_.colors();
    const QRectF exposed = event->rect();
    // The rows paint their own ground: only what lies below them is filled here.
    const double below = rows_.size() * kTrackHeight;
    if (exposed.bottom() > below)
        p.fillRect(QRectF(exposed.left(), std::max(below, exposed.top()), exposed.width(),
                          exposed.bottom() - std::max(below, exposed.top())),
                   c.backgroundSecondary);
    p.translate(scrollOffset(), 0);
    const QRectF content = exposed.translated(-scrollOffset(), 0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto dragging = vm_.draggingClipId();
    const Row* last = nullptr;
    for (const Row& row : rows_) {
        if (dragging && std::any_of(row.clips.begin(), row.clips.end(),
                                    [&](const ClipItem& ci) { return ci.clip.id == *dragging; })) {
            last = &row;
            continue;
        }
        paintRow(p, row, content);
    }
    if (last) paintRow(p, *last, content);

    if (rectSelecting_) {
        const QRectF r = marqueeRect();
        p.fillRect(r, ui::kit::withOpacity(c.accentPrimary, 0.15));
        p.setPen(QPen(ui::kit::withOpacity(c.accentPrimary, 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }

    const double x = vm_.currentTime() * pps();
    const double h = tracksHeight();
    p.fillRect(QRectF(x - 2, 0, 4, h), ui::kit::withOpacity(Qt::white, 0.25));
    p.fillRect(QRectF(x - 1, 0, 2, h), Qt::white);
}

void TimelineTracksArea::paintRow(QPainter& p, const Row& row, const QRectF& exposed) {
    const kit::ThemeColors& c = theme_.colors();
    const QRectF band(exposed.left(), row.index * kTrackHeight, exposed.width(), kTrackHeight);
    // backgroundPrimary at 0.3 over the area's backgroundSecondary, as one opaque colour.
    const auto mix = [](double a, double b) { return float(a * 0.3 + b * 0.7); };
    rowColour_ = QColor::fromRgbF(mix(c.backgroundPrimary.redF(), c.backgroundSecondary.redF()),
                                  mix(c.backgroundPrimary.greenF(), c.backgroundSecondary.greenF()),
                                  mix(c.backgroundPrimary.blueF(), c.backgroundSecondary.blueF()));
    p.fillRect(band, rowColour_);
    p.save();
    p.setOpacity(row.track.isVisible ? 1.0 : 0.3);
    for (const ClipItem& item : row.clips) {
        const QRectF box = boxOf(item);
        if (box.right() < exposed.left() - 8 || box.left() > exposed.right() + 8) continue;
        if (!drawClipPicture(p, item, row, exposed)) paintClip(p, item, row, exposed);
    }
    p.restore();
    for (int g = 0; g < int(row.gaps.size()); ++g) {
        const editing::GapInfo& gap = row.gaps[std::size_t(g)];
        const QPointF centre((gap.gapStart + gap.gapDuration * 0.5) * pps(),
                             row.index * kTrackHeight + kTrackHeight / 2);
        if (centre.x() < exposed.left() - kGapDisc || centre.x() > exposed.right() + kGapDisc) continue;
        const QRectF disc(centre - QPointF(kGapDisc / 2, kGapDisc / 2), QSizeF(kGapDisc, kGapDisc));
        const bool hovered = isGapHovered(row.index, g);
        p.setPen(Qt::NoPen);
        p.setBrush(hovered ? c.accentPrimary : c.backgroundSecondary);
        p.drawEllipse(disc);
        ui::kit::icons::draw(p, disc, u"arrow.left.and.right.square.fill", 10,
                             hovered ? Qt::white : c.textSecondary);
    }
    p.fillRect(QRectF(band.left(), band.bottom() - 1, band.width(), 1), c.buttonOutline);
}

void TimelineTracksArea::drawThumbnails(QPainter& p, const ClipItem& item, const QRectF& box,
                                        const QRectF& drawn) {
    const auto it = thumbnails_.find(item.clip.id);
    if (it == thumbnails_.end() || it->second.images.empty()) return;
    const auto& images = it->second.images;
    const editing::ThumbnailLayout layout =
        editing::thumbnailLayout(box.width(), editing::clipSourceRange(item.clip));
    const auto [first, last] = layout.cellsBetween(drawn.left() - box.left(), drawn.right() - box.left());
    const double share = layout.count > 0 ? layout.source.length / layout.count : 0;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = first; i < last; ++i) {
        // The picture of the cell's own time; until it comes, the nearest one made within the
        // cell's share of the source stands in, else the cell keeps the placeholder.
        const double t = layout.sourceTime(i);
        const auto after = std::lower_bound(images.begin(), images.end(), t,
                                            [](const auto& e, double v) { return e.first < v; });
        const std::pair<double, QImage>* picture = nullptr;
        if (after != images.end()) picture = &*after;
        if (after != images.begin() && (!picture || t - std::prev(after)->first < picture->first - t))
            picture = &*std::prev(after);
        if (!picture || std::abs(picture->first - t) > share / 2 + 1e-6) continue;
        // Scaled to cover the cell, its middle kept, and cut to the cell; neighbouring cells
        // meet on a whole point, so no seam shows between them.
        const double left = std::max(box.left(), std::round(box.left() + i * layout.cellWidth));
        const double right = std::min(box.right(), std::round(box.left() + (i + 1) * layout.cellWidth));
        const QRectF cell(left, box.top(), right - left, box.height());
        const QImage& image = picture->second;
        const QSizeF cover = QSizeF(image.size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
        const double sx = image.width() / cover.width();
        const double sy = image.height() / cover.height();
        const QRectF cut((cover.width() - cell.width()) / 2 * sx, (cover.height() - cell.height()) / 2 * sy,
                         cell.width() * sx, cell.height() * sy);
        p.drawImage(cell, image, cut);
    }
    p.restore();
}

bool TimelineTracksArea::drawClipPicture(QPainter& p, const ClipItem& item, const Row& row,
                                         const QRectF& exposed) {
    const ClipState s = state(item.clip.id);
    const bool selected = isSelected(item.clip.id);
    if (s.interacting() || s.adjustingFadeIn || s.adjustingFadeOut || (selected && vm_.draggingClipId()))
        return false;
    const QRectF box = boxOf(item);
    PictureKey key;
    key.look = look_;
    key.box = box;
    key.selected = selected;
    key.hovered = s.hovered;
    key.hoverLocation = s.hoverLocation;
    key.razor = vm_.razorModeEnabled();
    key.ratio = ui::kit::paintingPixelRatio(p);
    key.opacity = p.opacity();
    key.row = rowColour_.rgba();
    ClipPicture& picture = pictures_[item.clip.id];
    if (!(picture.key == key)) {
        picture.key = key;
        picture.stretches.clear();
    }
    // Whole points, so that each stretch lands on whole pixels and the clip's edges fall on
    // the same fractions of a pixel as when it is painted straight.
    const double left = std::floor(box.left()) - kPictureMargin;
    const double right = std::ceil(box.right()) + kPictureMargin;
    const double top = std::floor(box.top()) - kPictureMargin;
    const double height = std::ceil(box.bottom()) + kPictureMargin - top;
    const int first = std::max(0, int(std::floor((exposed.left() - left) / kPictureStretch)));
    const int last = int(std::floor((std::min(exposed.right(), right) - left) / kPictureStretch));
    const double opacity = p.opacity();
    p.setOpacity(1);
    for (int k = first; k <= last; ++k) {
        const double from = left + k * kPictureStretch;
        const QRectF stretch(from, top, std::min(kPictureStretch, right - from), height);
        QImage& image = picture.stretches[k];
        // Inside the box, past its label and short of its end, in a box with nothing else in it.
        const TrackType kind = row.track.type;
        const auto label = labels_.find(item.clip.id);
        const bool plain = kind != TrackType::video && kind != TrackType::audio && !selected && !s.hovered &&
                           stretch.width() == kPictureStretch && label != labels_.end() &&
                           label->second.name == item.clip.name &&
                           stretch.left() - 8 > box.left() + 6 + 16 + label->second.width + 4 &&
                           stretch.right() + 8 < box.right();
        QImage* shared = nullptr;
        if (image.isNull() && plain) {
            shared =
                &plainStretches_[{qcolor(clipTint(item.clip, kind)).rgba(), row.track.isVisible, key.ratio}];
            if (!shared->isNull()) image = *shared;
        }
        if (image.isNull()) {
            image = QImage((stretch.size() * key.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(key.ratio);
            image.fill(Qt::transparent);
            QPainter q(&image);
            q.setRenderHint(QPainter::Antialiasing);
            q.setRenderHint(QPainter::TextAntialiasing);
            q.translate(-stretch.topLeft());
            q.setOpacity(opacity);
            paintClip(q, item, row, stretch);
            if (shared) *shared = image;
        }
        p.drawImage(stretch.topLeft(), image);
    }
    p.setOpacity(opacity);
    // Stretches far out of sight go (a long clip keeps only those near the view).
    std::erase_if(picture.stretches,
                  [&](const auto& entry) { return entry.first < first - 2 || entry.first > last + 2; });
    return true;
}

// What the steps of painting one clip share.
struct TimelineTracksArea::ClipPaint {
    const ClipItem& item;
    const Row& row;
    ClipState state;
    QRectF box;
    double width = 0; // as displayed; the box is never narrower than kMinimumClipBoxWidth
    bool selected = false;
    QColor tint;
    // A box running past the exposed stretch is drawn cut to it (its ends are out of sight),
    // so that its outline is stroked along what shows only.
    QRectF drawn;
    QPainterPath shape;
    // Over its own opaque row a tint can be painted as the opaque colour it makes there, which
    // fills much faster than blending; a faded or dragged clip blends.
    bool overOwnRow = false;
    QColor under; // the row's opaque colour

    QColor tinted(const QColor& colour, double alpha, const QColor& below) const {
        if (!overOwnRow) return ui::kit::withOpacity(colour, alpha);
        const auto mix = [alpha](double a, double b) { return float(a * alpha + b * (1 - alpha)); };
        return QColor::fromRgbF(mix(colour.redF(), below.redF()), mix(colour.greenF(), below.greenF()),
                                mix(colour.blueF(), below.blueF()));
    }
    void stroke(QPainter& p) const {
        p.setBrush(Qt::NoBrush);
        if (selected)
            p.setPen(QPen(Qt::white, 2));
        else
            p.setPen(QPen(ui::kit::withOpacity(tint, 0.8), 1));
        p.drawPath(shape);
    }
};

TimelineTracksArea::ClipPaint TimelineTracksArea::clipPaint(const QPainter& p, const ClipItem& item,
                                                            const Row& row, const QRectF& exposed) const {
    const QRectF box = boxOf(item);
    const QRectF drawn(std::max(box.left(), exposed.left() - 8), box.top(),
                       std::min(box.right(), exposed.right() + 8) - std::max(box.left(), exposed.left() - 8),
                       box.height());
    const ClipState s = state(item.clip.id);
    return {item,
            row,
            s,
            box,
            displayedWidth(item),
            isSelected(item.clip.id),
            qcolor(clipTint(item.clip, row.track.type)),
            drawn,
            ui::kit::continuousRoundedRect(drawn, 4),
            p.opacity() == 1.0 && !s.dragging,
            rowColour_};
}

void TimelineTracksArea::paintClip(QPainter& p, const ClipItem& item, const Row& row, const QRectF& exposed) {
    const double opacity = p.opacity();
    if (state(item.clip.id).dragging) p.setOpacity(opacity * 0.7);
    const ClipPaint c = clipPaint(p, item, row, exposed);
    paintClipBody(p, c);
    // The name label on every kind but video, transition bars along the top of video clips.
    if (row.track.type != TrackType::video)
        paintClipLabel(p, c, exposed);
    else
        paintTransitions(p, c);
    paintClipHandles(p, c);
    p.setOpacity(opacity);
}

void TimelineTracksArea::paintClipBody(QPainter& p, const ClipPaint& c) {
    if (c.state.interacting()) {
        p.fillPath(c.shape, c.tinted(c.tint, 0.7, c.under));
        c.stroke(p);
    } else if (c.row.track.type == TrackType::video) {
        paintVideoBody(p, c);
    } else if (c.row.track.type == TrackType::audio) {
        paintAudioBody(p, c);
    } else {
        p.fillPath(c.shape, c.tinted(c.tint, c.selected ? 0.9 : 0.7, c.under));
        c.stroke(p);
    }
}

void TimelineTracksArea::paintVideoBody(QPainter& p, const ClipPaint& c) {
    const bool thumbnails = settings_ ? settings_->showTimelineThumbnails() : true;
    // Cells whose pictures are still being made show the track's colour, never black, which
    // reads as a dark video.
    p.fillPath(c.shape,
               thumbnails ? c.tinted(c.tint, kThumbnailPlaceholderAlpha, c.under) : QColor(Qt::black));
    if (thumbnails && decodedThumbnailCount(c.item.clip.id) > 0) {
        drawThumbnails(p, c.item, c.box, c.drawn);
        // The cells are square: the corners take the row's colour again, outside the
        // rounded box.
        p.fillPath(outsideCorners(c.drawn, 4), rowColour_);
    }
    if (c.selected) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2));
        p.drawPath(c.shape);
    }
}

void TimelineTracksArea::paintAudioBody(QPainter& p, const ClipPaint& c) {
    const EditorClip& clip = c.item.clip;
    const QRectF& box = c.box;
    const QColor body = c.tinted(c.tint, 0.3, c.under);
    p.fillPath(c.shape, body);
    bool hasBars = false;
    // The levels span the clip's part of its source; only the bars in sight are drawn, and the
    // box's corners are put back afterwards.
    if (const auto* audio = clip.clipData.get<zavoro::timeline::AudioClipData>();
        audio && audio->waveform && !audio->waveform->empty()) {
        // Plain 2-point bars: a rounded outline for each of a long clip's bars costs a frame.
        const QColor bar = c.tinted(c.tint, 0.8, body);
        for (const QRectF& b : ui::panels::waveformBars(*audio->waveform, ui::panels::clipWaveformSpan(clip),
                                                        box.width(), box.height())) {
            const QRectF at = b.translated(box.topLeft());
            if (at.right() < c.drawn.left() || at.left() > c.drawn.right()) continue;
            p.fillRect(at, bar);
            hasBars = true;
        }
    }
    const auto [fi, fo] = shownFades(c.item);
    if (!(fi > 0 || fo > 0) && hasBars && c.overOwnRow) p.fillPath(outsideCorners(c.drawn, 4), rowColour_);
    if (fi > 0 || fo > 0) {
        // Unclipped, then the box's corners take the row's colour again: cheaper than
        // clipping to the rounded box.
        const QPainterPath lit =
            fadeEnvelope(c.width, box.height(), fi, fo, clip.duration).translated(box.topLeft());
        if (c.overOwnRow) {
            // Over bars the light blends; over the plain body it is one opaque colour.
            p.fillPath(lit,
                       hasBars ? ui::kit::withOpacity(Qt::white, 0.15) : c.tinted(Qt::white, 0.15, body));
            p.fillPath(outsideCorners(c.drawn, 4), rowColour_);
        } else {
            p.save();
            p.setClipPath(c.shape, Qt::IntersectClip);
            p.fillPath(lit, ui::kit::withOpacity(Qt::white, 0.15));
            p.restore();
        }
    }
    c.stroke(p);
}

void TimelineTracksArea::paintClipLabel(QPainter& p, const ClipPaint& c, const QRectF& exposed) {
    const EditorClip& clip = c.item.clip;
    const QRectF& box = c.box;
    double x = box.left() + 6;
    const double right = box.right() - 6;
    const QString symbol = clipLabelIconName(c.row.track.type);
    if (!symbol.isEmpty()) {
        const QRectF icon(x, box.top(), 12, box.height());
        if (icon.intersects(exposed)) ui::kit::icons::draw(p, icon, symbol, 10, Qt::white);
        x += 12 + 4;
    }
    p.setFont(labelFont_);
    p.setPen(Qt::white);
    const int room = int(std::max(right - x, 0.0));
    Label& label = labels_[clip.id];
    if (label.room != room || label.name != clip.name) {
        label.room = room;
        label.name = clip.name;
        const QFontMetrics metrics(labelFont_);
        label.text = metrics.elidedText(QString::fromStdString(clip.name), Qt::ElideRight, room);
        label.width = metrics.horizontalAdvance(label.text);
    }
    // Drawn only where its letters (and what they may reach past their advance) show.
    const QRectF text(x, box.top(), room, box.height());
    if (room > 0 && QRectF(x - 2, box.top(), label.width + 4, box.height()).intersects(exposed))
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label.text);
}

void TimelineTracksArea::paintTransitions(QPainter& p, const ClipPaint& c) {
    const kit::ThemeColors& theme = theme_.colors();
    const EditorClip& clip = c.item.clip;
    if (clip.inTransition) {
        const double w = std::min(c.width, clip.inTransition->duration * pps());
        p.fillRect(QRectF(c.box.left(), c.box.top(), w, 3), ui::kit::withOpacity(theme.accentSecondary, 0.8));
    }
    if (clip.outTransition) {
        const double w = std::min(c.width, clip.outTransition->duration * pps());
        p.fillRect(QRectF(c.box.right() - w, c.box.top(), w, 3),
                   ui::kit::withOpacity(theme.accentPrimary, 0.8));
    }
}

// The trim handles, the razor's line and the fade dots, as the clip shows them.
void TimelineTracksArea::paintClipHandles(QPainter& p, const ClipPaint& c) {
    const kit::ThemeColors& theme = theme_.colors();
    const QRectF& box = c.box;
    const ClipState& s = c.state;
    if (showsTrimHandles(c.item)) {
        p.fillRect(QRectF(box.left(), box.top(), kHandleWidth, box.height()),
                   s.resizingLeft ? theme.accentPrimary : ui::kit::withOpacity(Qt::white, 0.6));
        p.fillRect(QRectF(box.right() - kHandleWidth, box.top(), kHandleWidth, box.height()),
                   s.resizingRight ? theme.accentPrimary : ui::kit::withOpacity(Qt::white, 0.6));
    }

    if (vm_.razorModeEnabled() && s.hovered) {
        const QColor orange = ui::kit::systemColor(ui::kit::SystemColor::orange);
        const double x = box.left() + s.hoverLocation;
        p.fillRect(QRectF(x - 3, box.top(), 6, box.height()), ui::kit::withOpacity(orange, 0.3));
        p.fillRect(QRectF(x - 1, box.top(), 2, box.height()), orange);
    }

    if (showsFadeHandles(c.item, c.row.track)) {
        const auto [fi, fo] = shownFades(c.item);
        for (const double x : {box.left() + fi * pps(), box.left() + c.width - fo * pps()}) {
            const QPointF centre(x, box.top() + 6);
            p.setPen(Qt::NoPen);
            p.setBrush(ui::kit::withOpacity(Qt::black, 0.5));
            p.drawEllipse(centre + QPointF(0, 1), kFadeDot / 2 + 0.5, kFadeDot / 2 + 0.5);
            p.setBrush(Qt::white);
            p.drawEllipse(centre, kFadeDot / 2, kFadeDot / 2);
        }
    }
}

} // namespace zavoro::ui::timeline
