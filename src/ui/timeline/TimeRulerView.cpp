/*
 * Paints the time scale with its playhead handle and turns mouse positions into seeks. Painting
 * maps a time to x as time times points per second plus the scroll offset, and seekTo applies the
 * reverse, so both must change together. The view keeps only the offset itself; time, zoom and
 * duration are read from the view model on each use, and changes to them trigger a repaint.
 */
#include "ui/timeline/TimeRulerView.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/timeline/TimelineGeometry.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cstring>

namespace zavoro::ui::timeline {

TimeRulerView::TimeRulerView(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                             QWidget* parent)
    : QWidget(parent), vm_(viewModel), theme_(theme) {
    setFixedHeight(int(kRulerHeight));
    setAccessibleName(QStringLiteral("Time ruler"));
    // Qt does not clear the background of such a widget, so paintEvent has to cover the whole
    // rectangle first, as its opening fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this, [this](const char* name) {
        // These are the names of the values painting depends on; a new dependency in paintEvent
        // needs its name added here. The scroll offset repaints through its own setter.
        if (!std::strcmp(name, "currentTime") || !std::strcmp(name, "timelineZoom") ||
            !std::strcmp(name, "timeline") || !std::strcmp(name, "duration"))
            update();
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
}

void TimeRulerView::setScrollOffset(double offset) {
    if (offset == scrollOffset_) return;
    scrollOffset_ = offset;
    update();
}

void TimeRulerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const kit::ThemeColors& c = theme_.colors();
    const double w = width();
    const double h = kRulerHeight;
    p.fillRect(rect(), c.backgroundTertiary);

    const double pps = pointsPerSecond(vm_.timelineZoom());
    const int interval = rulerMajorInterval(vm_.timelineZoom());
    const RulerSpan span = rulerSpan(scrollOffset_, w, pps, vm_.timelineDuration());

    QPainterPath ticks;
    for (int second : rulerTickSeconds(span)) {
        // The offset is negative when scrolled: at 50 points per second and offset -200, second 5
        // is drawn at x 50.
        const double x = second * pps + scrollOffset_;
        // Seconds divisible by the interval get the tall tick. With interval 5, seconds 0, 5 and
        // 10 are tall and those between are short.
        const double tick = second % interval == 0 ? majorTickHeight : minorTickHeight;
        ticks.moveTo(x, h - tick);
        ticks.lineTo(x, h);
    }
    QLinearGradient gray(0, 0, 0, h);
    gray.setColorAt(0, QColor(142, 142, 147));
    gray.setColorAt(1, ui::kit::withOpacity(QColor(142, 142, 147), 0.5));
    p.setPen(QPen(QBrush(gray), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(ticks);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(c.textTertiary);
    const QFontMetricsF fm(font);
    for (int second : rulerLabelSeconds(span, interval)) {
        const QString text = rulerLabel(second);
        // Centres the label to the right of its tick, so the text does not sit on the line.
        const double cx = second * pps + scrollOffset_ + labelOffset;
        const double tw = fm.horizontalAdvance(text);
        // The box is a point wider than the text on either side, and its middle lies 10 above the
        // ruler's bottom edge.
        p.drawText(QRectF(cx - tw / 2 - 1, h - 10 - fm.height() / 2, tw + 2, fm.height()), Qt::AlignCenter,
                   text);
    }

    // Turned on only now, so the ticks and labels above are drawn without this hint, while the
    // handle's slanted edges are smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    const double x = vm_.currentTime() * pps + scrollOffset_;
    const QRectF handle(x - playheadHandleWidth / 2, 0, playheadHandleWidth, playheadHandleHeight);
    QPainterPath shape;
    shape.moveTo(handle.left(), handle.top());
    shape.lineTo(handle.right(), handle.top());
    // The sides stop 6 above the bottom and then run to the centre, which makes a downward point
    // exactly at the playhead's x.
    shape.lineTo(handle.right(), handle.bottom() - 6);
    shape.lineTo(handle.center().x(), handle.bottom());
    shape.lineTo(handle.left(), handle.bottom() - 6);
    shape.closeSubpath();
    p.setPen(QPen(ui::kit::withOpacity(Qt::white, 0.5), 2));
    p.drawPath(shape);
    // Filled after the outline is stroked, so the fill covers the inner half of the 2 wide line
    // and about 1 remains visible outside.
    p.fillPath(shape, Qt::white);
}

void TimeRulerView::seekTo(double x) {
    // A position outside the timeline gives a time outside it, so the result is clamped before
    // seeking.
    const double t = (x - scrollOffset_) / pointsPerSecond(vm_.timelineZoom());
    vm_.seek(vm_.clampToTimeline(t));
}

void TimeRulerView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    seekTo(event->position().x());
}

void TimeRulerView::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no single causing button, so the set of held buttons is tested instead.
    if (!(event->buttons() & Qt::LeftButton)) return;
    seekTo(event->position().x());
}

} // namespace zavoro::ui::timeline
