/*
 * Paints one library card and turns mouse releases on it into signals. The delegate's paint looks
 * the project up in the model, reads its hover spring at the clock's time and hands both to
 * paintProjectCard. Painting and editorEvent take their rectangles from projectCardGeometry, so a
 * change there moves the drawn buttons and their click areas together. Springs are kept by project
 * id, not by row, so a hover look stays with its card when rows shift. setHoveredRow starts them;
 * movingHovers reports those still running and is the one place that drops finished ones.
 */
#include "ui/workspace/ProjectCard.h"

#include "ui/workspace/LibraryRules.h"
#include "ui/workspace/ProjectListModel.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zavoro::ui::workspace {

namespace {

constexpr double kPad = 16;
// projectCardGeometry centres the thumbnail vertically: on a card 122 high it leaves (122 - 90) /
// 2 = 16 above and below, equal to kPad at its left.
constexpr double kThumbW = 160, kThumbH = 90;
constexpr double kButton = 32;

QFont nameFont() {
    return ui::kit::systemFont(15, QFont::DemiBold);
}
QFont badgeFont(QFont::Weight weight) {
    return ui::kit::systemFont(11, weight);
}
QFont dateFont() {
    return ui::kit::systemFont(12);
}
// A fixed-pitch font gives each digit the same advance, so durations with equally many characters
// get plates of equal width.
QFont durationFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

// The colour serves the symbol, the text and, at 15 % opacity, the plate behind them.
struct Badge {
    QString symbol;
    QString text;
    QFont::Weight weight;
    QColor color;
};

// Draws a badge with its left edge at `x`, vertically centred on `midY`; gives its width.
double drawBadge(QPainter& p, double x, double midY, const Badge& b) {
    const QFont f = badgeFont(b.weight);
    const QFontMetricsF m(f);
    const double textW = m.horizontalAdvance(b.text);
    const double h = std::ceil(m.height()) + 8;
    // From the left: 8 padding, 10 for the symbol, 4 gap, the text, 8 padding. A text 40 wide
    // gives a badge of 70.
    const double w = 8 + 10 + 4 + textW + 8;
    const QRectF box(x, midY - h / 2, w, h);
    p.fillPath(ui::kit::continuousRoundedRect(box, 6), ui::kit::withOpacity(b.color, 0.15));
    // The symbol's box is 14 wide around its 10 wide slot, 2 over on each side, so the text's
    // place does not depend on it.
    ui::kit::icons::draw(p, QRectF(x + 8 - 2, midY - 7, 14, 14), b.symbol, 11, b.color);
    p.setFont(f);
    p.setPen(b.color);
    // One unit more than measured leaves room for rounding, as drawText clips to its rectangle.
    p.drawText(QRectF(x + 8 + 10 + 4, box.top(), textW + 1, h), Qt::AlignVCenter | Qt::AlignLeft, b.text);
    return w;
}

// Scales what `draw` paints about `centre` by `scale` and fades it to `opacity`; nothing at all
// while it is invisible.
template <typename Draw>
void drawGrown(QPainter& p, QPointF centre, double scale, double opacity, Draw draw) {
    // Written as negated comparisons, so a NaN returns here too; a scale of 0 would give a
    // transform that cannot be inverted.
    if (!(opacity > 0) || !(scale > 0)) return;
    p.save();
    // Multiplies into the opacity already set, so nested fades combine: 0.5 within 0.5 paints at
    // 0.25.
    p.setOpacity(p.opacity() * opacity);
    // Read from the bottom up: a point moves so that the centre is the origin, is scaled, and
    // moves back. With the centre at (100, 50) and a scale of 0.5, (120, 50) lands on (110, 50).
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    draw();
    p.restore();
}

void drawShadow(QPainter& p, const QRectF& r, double radius, double blur, double dy, const QColor& color,
                double opacity) {
    if (!(opacity > 0)) return;
    // Made at the painter's pixel ratio, so the shadow keeps its detail on a high-density screen.
    const QImage shadow =
        ui::kit::roundedRectShadow(r.size(), radius, blur, color, ui::kit::paintingPixelRatio(p));
    const double was = p.opacity();
    p.setOpacity(was * opacity);
    // The image is taken to reach `blur` beyond the shape on each side, hence the shift up and
    // left by that much; `dy` then drops it below the shape.
    p.drawImage(r.topLeft() + QPointF(-blur, -blur + dy), shadow);
    p.setOpacity(was);
}

void paintThumbnail(QPainter& p, const QRectF& r, const project::Project& project, const ProjectCardState& s,
                    const kit::ThemeColors& c) {
    // Its shadow, then the picture (or the placeholder), the shade, the duration and the play mark.
    // The resting shadow gives way to the deeper accent one as the hover look comes in.
    const double f = std::clamp(s.hover, 0.0, 1.0);
    // The two opacities add up to 1: at a hover of 0.25 the resting shadow paints at 0.75 and the
    // accent one at 0.25. At either end one of the calls returns without making an image.
    drawShadow(p, r, 12, 6, 4, QColor(0, 0, 0, 38), 1 - f);
    drawShadow(p, r, 12, 12, 4, ui::kit::withOpacity(c.accentPrimary, 0.2), f);

    const QPainterPath clip = ui::kit::continuousRoundedRect(r, 12);
    p.save();
    // Set only after the shadows, which lie outside this outline and would be cut away. It rounds
    // the corners of the picture and of the shade.
    p.setClipPath(clip);
    if (!s.thumbnail.isNull()) {
        // Fills the frame and crops the overhang evenly, with the crop worked back into the
        // picture's own pixels. A 400 × 400 picture for 160 × 90 scales to 160 × 160, 35 too much
        // at top and bottom; times 400 / 160 the source becomes (0, 87.5) with a size of 400 ×
        // 225.
        const QSizeF scaled = QSizeF(s.thumbnail.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF source((scaled.width() - r.width()) / 2 * s.thumbnail.width() / scaled.width(),
                            (scaled.height() - r.height()) / 2 * s.thumbnail.height() / scaled.height(),
                            r.width() * s.thumbnail.width() / scaled.width(),
                            r.height() * s.thumbnail.height() / scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(r, s.thumbnail, source);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, c.backgroundTertiary);
        g.setColorAt(1, c.backgroundSecondary);
        p.fillRect(r, g);
        ui::kit::icons::draw(p, r, u"film", 28, ui::kit::withOpacity(c.textTertiary, 0.5));
    }
    // Darkens the bottom 40 units towards black, so the white duration keeps its contrast over a
    // bright picture.
    QLinearGradient shade(0, r.bottom() - 40, 0, r.bottom());
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(1, QColor(0, 0, 0, 179));
    p.fillRect(QRectF(r.left(), r.bottom() - 40, r.width(), 40), shade);
    p.restore();

    const QString duration = project.formattedDuration();
    const QFont df = durationFont();
    const QFontMetricsF dm(df);
    const double bw = dm.horizontalAdvance(duration) + 16, bh = std::ceil(dm.height()) + 8;
    const QRectF badge(r.right() - 8 - bw, r.bottom() - 8 - bh, bw, bh);
    p.fillPath(ui::kit::continuousRoundedRect(badge, 6), QColor(0, 0, 0, 110));
    p.setFont(df);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, duration);

    // The play mark grows in from nothing and fades in with the hover look.
    const QRectF disc(r.center().x() - 22, r.center().y() - 22, 44, 44);
    // The size follows the raw spring, so the mark swells a little past full size on an overshoot;
    // a value below 0 on the way out is cut to 0, and drawGrown then paints nothing.
    drawGrown(p, disc.center(), std::max(0.0, s.hover), f, [&] {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(disc);
        // Moved 2 to the right, since a play triangle centred by its box looks too far left.
        ui::kit::icons::draw(p, disc.translated(2, 0), u"play.fill", 22, Qt::white);
    });
}

} // namespace

// Half way this gives 1.0025. On a card 500 wide the full 1.005 adds 2.5, which is 1.25 at each
// side.
double projectCardScale(double hover) {
    return 1.0 + 0.005 * hover;
}

// A card of 500 × 122 at the origin has its thumbnail from x = 16 to 176, the info column from 196
// to 392, Edit from 412 to 444 and the menu button from 452 to 484. Room for Edit is kept at rest
// too, so the text does not shift when the button appears.
ProjectCardGeometry projectCardGeometry(const QRectF& card) {
    ProjectCardGeometry g;
    g.card = card;
    g.thumbnail = QRectF(card.left() + kPad, card.center().y() - kThumbH / 2, kThumbW, kThumbH);
    const double midY = card.center().y();
    g.menuButton = QRectF(card.right() - kPad - kButton, midY - kButton / 2, kButton, kButton);
    g.editButton = g.menuButton.translated(-(kButton + 8), 0);
    const double infoLeft = g.thumbnail.right() + 20;
    // The fixed parts take 304 of the width; a narrower card would give a negative width here, so
    // it stops at 0.
    g.info = QRectF(infoLeft, card.top() + kPad, std::max(0.0, g.editButton.left() - 20 - infoLeft),
                    card.height() - 2 * kPad);
    return g;
}

void paintProjectCard(QPainter& p, const QRectF& card, const project::Project& project,
                      const ProjectCardState& s, const kit::ThemeColors& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const ProjectCardGeometry g = projectCardGeometry(card);
    // Half a unit in on each side, so the outline, 1 wide and centred on this path, stays inside
    // the card.
    const QRectF shape = card.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = ui::kit::continuousRoundedRect(shape, 16);
    const double f = std::clamp(s.hover, 0.0, 1.0);
    // Applies to everything painted until the final restore, so the contents grow together with
    // the card about its centre.
    if (s.hover != 0) {
        const double scale = projectCardScale(s.hover);
        p.translate(card.center());
        p.scale(scale, scale);
        p.translate(-card.center());
    }

    // The card: its shadow and fill, and under the pointer a gradient outline.
    drawShadow(p, shape, 16, 20, 8, ui::kit::withOpacity(c.accentPrimary, 0.08), f);
    // The fill goes from 0.4 opacity at rest to 1 under the pointer, with 0.7 half way.
    p.fillPath(outline, ui::kit::withOpacity(c.backgroundSecondary, 0.4 + 0.6 * f));
    if (f > 0) {
        QLinearGradient g2(shape.topLeft(), shape.bottomRight());
        g2.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, 0.4 * f));
        g2.setColorAt(1, ui::kit::withOpacity(c.accentSecondary, 0.2 * f));
        p.setPen(QPen(QBrush(g2), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }

    paintThumbnail(p, g.thumbnail, project, s, c);

    // Name row, badge row and date, centred as one block.
    const QFontMetricsF nm(nameFont()), bm(badgeFont(QFont::Medium)), dm(dateFont());
    // badgeH repeats the height rule of drawBadge (text height rounded up, plus 8). Change both
    // together, or the rows no longer fit the badges.
    const double nameH = std::ceil(nm.height()), badgeH = std::ceil(bm.height()) + 8,
                 dateH = std::ceil(dm.height());
    // With rows of 18, 22 and 15 the block is 18 + 8 + 22 + 8 + 15 = 71 high and starts 35.5 above
    // the card's middle.
    const double blockH = nameH + 8 + badgeH + 8 + dateH;
    double y = card.center().y() - blockH / 2;
    double x = g.info.left();
    if (project.isFavorite()) {
        p.save();
        // The star needs a transparent image of its own: SourceIn keeps the alpha already there
        // and replaces the colour, so used straight on the card it would recolour the card's
        // pixels inside the square too.
        QImage glyph(QSize(16, 16) * ui::kit::paintingPixelRatio(p), QImage::Format_ARGB32_Premultiplied);
        glyph.setDevicePixelRatio(ui::kit::paintingPixelRatio(p));
        glyph.fill(Qt::transparent);
        {
            // The enclosing block ends this painter before the image is drawn, so the star is
            // complete by then.
            QPainter gp(&glyph);
            ui::kit::icons::draw(gp, QRectF(0, 0, 16, 16), u"star.fill", 14, Qt::white);
            gp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QLinearGradient fill(0, 0, 0, 16);
            fill.setColorAt(0, ui::kit::systemColor(ui::kit::SystemColor::yellow));
            fill.setColorAt(1, ui::kit::systemColor(ui::kit::SystemColor::orange));
            gp.fillRect(QRectF(0, 0, 16, 16), fill);
        }
        p.drawImage(QPointF(x, y + (nameH - 16) / 2), glyph);
        p.restore();
        x += 12 + 8 + 2;
    }
    p.setFont(nameFont());
    p.setPen(c.textPrimary);
    // `x` has moved past a star if there is one, so the box narrows by as much and a long name is
    // elided before it reaches the Edit button.
    const QRectF nameBox(x, y, std::max(0.0, g.info.right() - x), nameH);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               nm.elidedText(project.name(), Qt::ElideRight, nameBox.width()));
    y += nameH + 8;

    // Each badge starts where the one before ended plus 16, so a project without a camera video
    // leaves no gap before the export badge.
    double bx = g.info.left();
    const double midY = y + badgeH / 2;
    const double height = project.resolutionHeight();
    bx += drawBadge(p, bx, midY,
                    {QStringLiteral("sparkles.tv"), resolutionLabel(height), QFont::DemiBold,
                     resolutionColor(height, c)}) +
          16;
    if (project.cameraVideoPath())
        bx += drawBadge(p, bx, midY,
                        {QStringLiteral("video.fill"), QStringLiteral("Camera"), QFont::Medium,
                         c.accentSecondary}) +
              16;
    if (project.isExported())
        drawBadge(p, bx, midY,
                  {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Exported"), QFont::Medium,
                   ui::kit::systemColor(ui::kit::SystemColor::green)});
    y += badgeH + 8;

    p.setFont(dateFont());
    p.setPen(c.textTertiary);
    p.drawText(QRectF(g.info.left(), y, g.info.width(), dateH), Qt::AlignLeft | Qt::AlignVCenter,
               formattedCreationDate(project.createdAt()));

    // The Edit button grows in with the hover look; the menu button's disc fades in under it.
    const QRectF e = g.editButton;
    drawGrown(p, e.center(), std::max(0.0, s.hover), f, [&] {
        // Full opacity here, because drawGrown has already faded the painter; passing `f` would
        // fade the shadow twice.
        drawShadow(p, e, 16, 4, 2, QColor(0, 0, 0, 26), 1);
        p.setPen(Qt::NoPen);
        p.setBrush(c.backgroundTertiary);
        p.drawEllipse(e);
        ui::kit::icons::draw(p, e, u"slider.horizontal.3", 16, c.textSecondary);
    });
    if (f > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(ui::kit::withOpacity(c.backgroundTertiary, f));
        p.drawEllipse(g.menuButton);
    }
    // Unlike Edit, the dots are painted at rest too and only change from the tertiary to the
    // primary text colour.
    ui::kit::icons::draw(p, g.menuButton, u"ellipsis", 18,
                         ui::kit::blendColors(c.textTertiary, c.textPrimary, f));
    p.restore();
}

void paintLoadingRow(QPainter& p, const QRectF& rect, const kit::ThemeColors& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = ui::kit::systemFont(12);
    const QString text = QStringLiteral("Loading more...");
    const double textW = QFontMetricsF(f).horizontalAdvance(text);
    const double w = 16 + 8 + textW;
    const double x = rect.center().x() - w / 2, midY = rect.center().y();
    p.setPen(QPen(c.textTertiary, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree. This one starts at twelve o'clock and runs 270
    // degrees clockwise, leaving the upper left quarter open.
    p.drawArc(QRectF(x + 1, midY - 7, 14, 14), 90 * 16, -270 * 16);
    p.setFont(f);
    p.setPen(c.textTertiary);
    p.drawText(QRectF(x + 24, rect.top(), textW + 1, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
}

// The theme is held by reference, so it must outlive the delegate.
ProjectCardDelegate::ProjectCardDelegate(kit::ThemeManager& theme,
                                         std::function<QImage(const project::ProjectPtr&)> thumbnail,
                                         QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), thumbnail_(std::move(thumbnail)) {}

void ProjectCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The model must be the ProjectListModel itself; through a proxy model the cast gives null and
    // nothing is painted.
    const auto* model = qobject_cast<const ProjectListModel*>(index.model());
    if (!model) return;
    const QRectF cell = QRectF(option.rect);
    // Asked before projectAt, which gives null for the loading row and would leave it blank.
    if (index.data(ProjectListModel::IsLoadingRowRole).toBool()) {
        paintLoadingRow(*painter, cell, theme_.colors());
        return;
    }
    const project::ProjectPtr project = model->projectAt(index.row());
    if (!project) return;
    ProjectCardState state;
    // With no springs at all, the id lookup and the clock reading are skipped.
    state.hover = hovers_.isEmpty() ? 0.0 : hoverOf(project->id());
    if (thumbnail_) state.thumbnail = thumbnail_(project);
    paintProjectCard(*painter, cell, *project, state, theme_.colors());
}

// The row is stored before the early return: after a list change the same project may stand at
// another row, and editorEvent compares against the row.
void ProjectCardDelegate::setHoveredRow(int row, const project::ProjectPtr& project, double now) {
    hoveredRow_ = row;
    const QUuid id = project ? project->id() : QUuid();
    if (id == hoveredProject_) return;
    auto moveTo = [&](const QUuid& which, double target) {
        // A null id means no card on that side, so a pointer coming from empty space moves just
        // the new card's spring.
        if (which.isNull()) return;
        auto it = hovers_.find(which);
        if (it == hovers_.end()) it = hovers_.insert(which, ui::kit::Motion::spring(0.3, 0.7));
        it->animateTo(target, now);
    };
    moveTo(hoveredProject_, 0.0);
    moveTo(id, 1.0);
    hoveredProject_ = id;
}

double ProjectCardDelegate::hoverOf(const QUuid& project) const {
    const auto it = hovers_.constFind(project);
    return it == hovers_.cend() ? 0.0 : it->valueAt(clock_());
}

QList<QUuid> ProjectCardDelegate::movingHovers() {
    // One clock reading for the whole pass, so the springs are judged at the same moment.
    const double now = clock_();
    QList<QUuid> moving;
    for (auto it = hovers_.begin(); it != hovers_.end();) {
        if (it->isMovingAt(now)) {
            moving << it.key();
        } else if (it->target() == 0.0) {
            // A spring settled at 0 looks the same as no entry, as hoverOf gives 0 for both. One
            // settled at 1 must stay, or the card under the pointer would fall back to rest. erase
            // gives the next entry, so the increment is skipped.
            it = hovers_.erase(it);
            continue;
        }
        ++it;
    }
    return moving;
}

// The loading row gets the same size as a card.
QSize ProjectCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {cardWidth_, int(kProjectCardHeight)};
}

bool ProjectCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* list = qobject_cast<const ProjectListModel*>(model);
    if (!list) return false;
    const project::ProjectPtr project = list->projectAt(index.row());
    if (!project) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const ProjectCardGeometry g = projectCardGeometry(QRectF(option.rect));
    const QPointF at = mouse->position();
    // Comes before the test for the left button: a right click opens the menu anywhere on the
    // card, and on the menu button itself any mouse button does.
    if (mouse->button() == Qt::RightButton || g.menuButton.contains(at)) {
        emit menuRequested(project, mouse->globalPosition().toPoint());
        return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    // Edit shows only on the hovered card. On another row a click at the same place falls through
    // and counts as a tap on the card.
    if (index.row() == hoveredRow_ && g.editButton.contains(at)) {
        emit editRequested(project);
        return true;
    }
    emit tapped(project);
    return true;
}

} // namespace zavoro::ui::workspace
