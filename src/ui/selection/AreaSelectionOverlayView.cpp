/*
 * Draws the area picker and turns mouse drags into new rectangles in the shared state. A press
 * finds what lies under it and remembers the area at that moment; each move works out the
 * rectangle afresh from that start and writes it to the state, whose changed() signal moves the
 * panel and repaints. Painting and hit testing use the view's units, dragging uses points, and
 * units_ converts between the two. The hover cursor comes from the same hit test as the press.
 */
#include "ui/selection/AreaSelectionOverlayView.h"

#include "ui/kit/CursorStack.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/selection/AreaSelectionState.h"
#include "ui/selection/SelectionLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::selection {

namespace {
QFont sizeFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    return f;
}

// No shape for a miss, which showCursor() takes as a request to pop the current one.
std::optional<Qt::CursorShape> cursorFor(const AreaHit& hit) {
    if (hit.kind == AreaHit::Kind::move) return Qt::OpenHandCursor;
    if (hit.kind != AreaHit::Kind::handle) return std::nullopt;
    if (isCorner(hit.handle)) return Qt::CrossCursor;
    if (hit.handle == ResizeHandle::top || hit.handle == ResizeHandle::bottom) return Qt::SizeVerCursor;
    return Qt::SizeHorCursor;
}
} // namespace

AreaSelectionOverlayView::AreaSelectionOverlayView(kit::ThemeManager& theme, AreaSelectionState& state,
                                                   AreaControlPanel::Parts panel, QPixmap background,
                                                   QWidget* parent)
    : QWidget(parent), theme_(theme), state_(state), background_(std::move(background)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Crop Area"));
    // The panel has to exist before the first placePanel(), which reads its size.
    panel_ = new AreaControlPanel(theme, state, std::move(panel), this);
    panel_->installEventFilter(this);
    // This also answers the view's own writes, so the drag code neither repaints nor moves the
    // panel itself.
    connect(&state_, &AreaSelectionState::changed, this, [this] {
        placePanel();
        update();
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
    placePanel();
}

// The cursor stack belongs to the application and outlives the view, so an entry left here would
// stay in force.
AreaSelectionOverlayView::~AreaSelectionOverlayView() {
    showCursor(std::nullopt);
}

// Keeps at most one entry on the stack: an unchanged shape returns early, so a stream of mouse
// moves does not pile up entries, and a new shape replaces the old by a pop and then a push.
void AreaSelectionOverlayView::showCursor(std::optional<Qt::CursorShape> shape) {
    if (shape == pushed_) return;
    if (pushed_) ui::kit::pushOrPopCursor(false);
    pushed_ = shape;
    if (pushed_) ui::kit::pushOrPopCursor(true, QCursor(*pushed_));
}

void AreaSelectionOverlayView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // A drag may run outside the view and keeps its cursor until the release.
    if (!drag_) showCursor(std::nullopt);
}

void AreaSelectionOverlayView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The release may never reach a hidden view, so the drag ends here.
    drag_.reset();
    showCursor(std::nullopt);
}

void AreaSelectionOverlayView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placePanel(); // the other windows' places are known now
}

bool AreaSelectionOverlayView::eventFilter(QObject* watched, QEvent* event) {
    // The panel's buttons show their own cursors.
    if (watched == panel_ && event->type() == QEvent::Enter && !drag_) showCursor(std::nullopt);
    return QWidget::eventFilter(watched, event);
}

QRectF AreaSelectionOverlayView::viewArea() const {
    const QRectF a = state_.selectedArea();
    return QRectF(a.topLeft() * units_, a.size() * units_);
}

QRectF AreaSelectionOverlayView::sizeLabelRect() const {
    const QRectF a = viewArea();
    const QFontMetricsF fm(sizeFont());
    // Padding 16, icon 12, gap 8, the text, padding 16: a text 80 wide makes a capsule of 132. Its
    // centre lies 30 above the area's top edge, so with a height of 33 a gap of 13.5 remains.
    const double w = 16 + 12 + 8 + fm.horizontalAdvance(areaSizeText(state_.selectedArea())) + 16;
    const double h = 8 + std::max(12.0, fm.height()) + 8;
    const QPointF c(a.center().x(), a.top() - 30);
    return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}

void AreaSelectionOverlayView::setUnitsPerPoint(double units) {
    // The mouse handlers divide by this value, so zero and negative numbers fall back to 1.
    units_ = units > 0 ? units : 1.0;
    placePanel();
    update();
}

// Mapped from global positions, so the result is right only once the view's own window has its
// place; showEvent() therefore places the panel again.
std::vector<QRectF> AreaSelectionOverlayView::floatingWindowsBeside() const {
    std::vector<QRectF> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window() && w->isVisible() && ui::kit::FloatingWindow::of(w))
            found.emplace_back(
                QRectF(mapFromGlobal(w->frameGeometry().topLeft()), w->frameGeometry().size()));
    return found;
}

void AreaSelectionOverlayView::placePanel() {
    const QPointF origin =
        controlPanelOrigin(viewArea(), panel_->size(), QRectF(rect()), floatingWindowsBeside());
    panel_->move(int(std::round(origin.x())), int(std::round(origin.y())));
}

void AreaSelectionOverlayView::resizeEvent(QResizeEvent*) {
    placePanel();
}

void AreaSelectionOverlayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    // Drawn in the view's units: the area scaled from points, the marks at their own sizes.
    const QRectF a = viewArea();
    if (!background_.isNull()) p.drawPixmap(rect(), background_);
    const QRectF screen(rect());

    // Dimming with the area cleared out of it.
    QPainterPath dim;
    // With the odd-even rule a point inside both rectangles is crossed twice and stays unfilled,
    // which leaves the hole.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(screen);
    dim.addRect(a);
    p.fillPath(dim, QColor(0, 0, 0, 128));

    // The outline, inside the area.
    QPen outline(QBrush(accentGradient(c, a)), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    // The pen is 3 wide and centred on its path, so an inset of 1.5 puts its outer edge exactly on
    // the area's edge.
    p.drawRect(a.adjusted(1.5, 1.5, -1.5, -1.5));

    // The size label.
    const QRectF label = sizeLabelRect();
    paintCard(p, label, label.height() / 2, ui::kit::withOpacity(c.backgroundPrimary, 0.95), c.buttonOutline,
              ShadowLook{QColor(0, 0, 0, 77), 8, QPointF(0, 4)});
    // The label's text follows the palette, so it stays readable on the light capsule too.
    ui::kit::icons::draw(p, QRectF(label.x() + 16, label.y(), 12, label.height()), u"aspectratio", 12,
                         c.textPrimary);
    p.setFont(sizeFont());
    p.setPen(c.textPrimary);
    p.drawText(QRectF(label.x() + 16 + 12 + 8, label.y(), label.width() - 16 - 12 - 8, label.height()),
               Qt::AlignVCenter | Qt::AlignLeft, areaSizeText(state_.selectedArea()));

    // The handles: corners, then edges on top.
    const QColor glow = ui::kit::withOpacity(c.accentPrimary, 0.5);
    for (ResizeHandle h : kAllResizeHandles) {
        const QRectF mark = handleMarkRect(h, a);
        // Half the shorter side rounds the ends fully: 7 for a 14-point circle, 4.2 for a 35 × 8.4
        // pill.
        const double radius = std::min(mark.width(), mark.height()) / 2;
        paintCard(p, mark, radius, QBrush(accentGradient(c, mark)), QColor(), ShadowLook{glow, 4, QPointF()});
        p.setPen(QPen(ui::kit::withOpacity(Qt::white, 0.5), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ui::kit::continuousRoundedRect(mark.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    }
}

void AreaSelectionOverlayView::updateHoverCursor(QPointF at) {
    showCursor(cursorFor(areaHitAt(viewArea(), at)));
}

void AreaSelectionOverlayView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Tested in view units, so the handles' grab zones keep their size whatever units_ is.
    const AreaHit hit = areaHitAt(viewArea(), event->position());
    if (hit.kind == AreaHit::Kind::none) return; // the dimmed part, the outline and the label do nothing
    drag_ = hit;
    // Kept in points, like the area itself, so the movement can be applied to it directly.
    pressAt_ = event->position() / units_;
    initialArea_ = state_.selectedArea();
    if (hit.kind == AreaHit::Kind::move) showCursor(Qt::ClosedHandCursor);
}

void AreaSelectionOverlayView::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_) {
        updateHoverCursor(event->position());
        return;
    }
    const QPointF by = event->position() / units_ - pressAt_;
    // A tremble of less than 1 point on both axes does not start a change: (0.6, 0.4) is ignored,
    // (1, 0) counts. Once the area differs from its start, small offsets count too, so the pointer
    // can bring it back to where it began.
    if (std::abs(by.x()) < 1 && std::abs(by.y()) < 1 && state_.selectedArea() == initialArea_) return;
    const QSizeF screen = QSizeF(size()) / units_;
    // The offset is the whole movement since the press, applied to the initial area. Steps
    // therefore add up no rounding, and an area stopped at the screen's edge stays there until the
    // pointer has come back as far as it overshot.
    if (drag_->kind == AreaHit::Kind::move)
        state_.setSelectedArea(moveArea(initialArea_, by, screen));
    else
        state_.setSelectedArea(
            resizeArea(drag_->handle, initialArea_, by, screen, state_.selectedAspectRatio()));
}

void AreaSelectionOverlayView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Cleared first, then the cursor is chosen for whatever now lies under the pointer, turning
    // the closed hand back into an open one.
    drag_.reset();
    updateHoverCursor(event->position());
}

} // namespace zavoro::ui::selection
