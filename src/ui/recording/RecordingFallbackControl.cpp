/*
 * Lays out a time label and two hover-lit buttons in one row, paints its own panel and state mark
 * behind them, and keeps itself at the bottom of the primary screen. New state comes in through
 * setReading(): it stores the paused flag, which the pause button's action and the painting read
 * later. Screen changes go through placeAgain(), which queues place(), while showEvent() and
 * eventFilter() together repeat the placement once after a show.
 */
#include "ui/recording/RecordingFallbackControl.h"

#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/recording/BarButton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace zavoro::ui::recording {

namespace {
constexpr int kBottomOffset = 24;
constexpr double kRadius = 12;
constexpr int kButtonSize = 32;
} // namespace

RecordingFallbackControl::RecordingFallbackControl(Actions actions, kit::ThemeManager& theme,
                                                   platform::WindowSystem& windowSystem)
    : QWidget(nullptr), actions_(std::move(actions)), theme_(theme), hover_(std::make_unique<BarHover>()) {
    setObjectName(QStringLiteral("recording-control"));
    setWindowTitle(QStringLiteral("Zavoro Recording"));
    setAccessibleName(QStringLiteral("Recording"));
    auto* floating = new ui::kit::FloatingWindow(this, windowSystem,
                                                 {.tool = true, .movable = true, .acceptsFocus = false});
    floating->setOutline([](const QRectF& r) { return ui::kit::continuousRoundedRect(r, kRadius); });
    auto* row = new QHBoxLayout(this);
    // The wide left margin holds the painted mark, which is no widget: it spans x 10 to 22, so the
    // label starts 6 to its right.
    row->setContentsMargins(28, 6, 8, 6);
    row->setSpacing(4);
    row->setSizeConstraint(QLayout::SetFixedSize);
    time_ = new QLabel(this);
    time_->setFont(ui::kit::systemFont(13, QFont::DemiBold));
    time_->setMinimumWidth(64);
    highlight_ = new HoverHighlight(theme, this);
    pause_ = new BarButton(QStringLiteral("pause"), *hover_, theme, this);
    stop_ = new BarButton(QStringLiteral("stop"), *hover_, theme, this);
    for (BarButton* b : {pause_, stop_})
        b->setFixedSize(kButtonSize, kButtonSize);
    stop_->setFace(QStringLiteral("stop.fill"), QStringLiteral("Stop Recording"), FaceColor::red);
    stop_->setToolTip(QStringLiteral("Stop Recording"));
    // paused_ is read at the click, so one button serves both ways; an action left empty does
    // nothing.
    pause_->setAction([this] {
        const auto& act = paused_ ? actions_.resume : actions_.pause;
        if (act) act();
    });
    stop_->setAction([this] {
        if (actions_.stop) actions_.stop();
    });
    connect(hover_.get(), &BarHover::hoveredIdChanged, this, [this] {
        const auto& id = hover_->hoveredId();
        // No hovered id clears the highlight; an id other than the pause button's is taken for
        // Stop, so a third button would need its own case here.
        BarButton* under = !id ? nullptr : *id == pause_->hoverId() ? pause_ : stop_;
        highlight_->moveTo(under ? std::optional<QRect>(under->geometry()) : std::nullopt);
    });
    row->addWidget(time_);
    row->addWidget(pause_);
    row->addWidget(stop_);
    highlight_->lower();
    // The label's colour is fixed as text in its style sheet, so a theme change has to set the
    // reading again with the same values.
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this,
            [this] { setReading(timeText(), paused_); });
    // A screen that changes size, comes or goes while the control shows keeps it whole at the
    // bottom of the primary screen as it is now.
    const auto followScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &RecordingFallbackControl::placeAgain);
        connect(screen, &QScreen::availableGeometryChanged, this, &RecordingFallbackControl::placeAgain);
    };
    for (QScreen* screen : QGuiApplication::screens())
        followScreen(screen);
    auto* app = qGuiApp;
    connect(app, &QGuiApplication::screenAdded, this, [this, followScreen](QScreen* screen) {
        followScreen(screen);
        placeAgain();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &RecordingFallbackControl::placeAgain);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &RecordingFallbackControl::placeAgain);
    // Comes last because it writes to the label and the pause button, which have to exist by then.
    setReading(QStringLiteral(" 00:00"), false);
}

// Defined here, where BarHover is a complete type; the header merely declares it, and the
// unique_ptr needs the full type to delete it.
RecordingFallbackControl::~RecordingFallbackControl() = default;

void RecordingFallbackControl::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hover_->leftBar();
}

QString RecordingFallbackControl::timeText() const {
    return time_->text();
}

void RecordingFallbackControl::setReading(const QString& time, bool paused) {
    const kit::ThemeColors& c = theme_.colors();
    paused_ = paused;
    time_->setText(time);
    time_->setStyleSheet(QStringLiteral("color: %1;").arg(c.textPrimary.name()));
    const QString title = paused ? QStringLiteral("Continue Recording") : QStringLiteral("Pause Recording");
    pause_->setFace(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), title,
                    FaceColor::textPrimary);
    pause_->setToolTip(title);
    update();
}

void RecordingFallbackControl::place() {
    // The size comes first, as the centring below uses it. With a free area of 1920 × 1040 at (0,
    // 0) and a control of 180 × 44 the corner lands at x = 870 and y = 1040 - 24 - 44 = 972.
    adjustSize();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + area.height() - kBottomOffset - height());
}

void RecordingFallbackControl::placeAgain() {
    // Once the screens have settled: the free area follows the screen's size a moment later.
    if (isVisible())
        QMetaObject::invokeMethod(
            this, [this] { place(); }, Qt::QueuedConnection);
}

void RecordingFallbackControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Cleared at each show, so a control hidden and shown again has its place confirmed again.
    // Installing the same filter twice on one window does not make it run twice.
    placedOnScreen_ = false;
    if (QWindow* w = windowHandle()) w->installEventFilter(this);
}

bool RecordingFallbackControl::eventFilter(QObject* watched, QEvent* event) {
    // Mapping the control can leave the toolkit believing it lies at the screen's corner while
    // the window manager has it where it was placed (seen under openbox on a loaded machine):
    // its tooltips and its accessible frame would be off. Asked for its place once more when
    // it first shows, the window manager confirms where it is; where the toolkit knows the
    // place already, the request changes nothing.
    if (watched == windowHandle() && event->type() == QEvent::Expose && !placedOnScreen_ &&
        windowHandle()->isExposed()) {
        // Set before place(), so further expose events of this show leave the control where it is.
        placedOnScreen_ = true;
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void RecordingFallbackControl::paintEvent(QPaintEvent*) {
    const kit::ThemeColors& c = theme_.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = ui::kit::continuousRoundedRect(QRectF(rect()), kRadius);
    const ui::kit::FloatingWindow* floating = ui::kit::FloatingWindow::of(this);
    p.fillPath(shape, floating && floating->isTranslucent() ? ui::kit::withOpacity(c.backgroundPrimary, 0.92)
                                                            : c.backgroundPrimary);
    const QRectF mark(10, height() / 2.0 - 6, 12, 12);
    if (paused_) {
        // The bars cover x 12 to 15 and 17 to 20, which centres the pair in the 12 wide mark.
        p.fillRect(QRectF(mark.x() + 2, mark.y(), 3, 12), ui::kit::systemColor(ui::kit::SystemColor::yellow));
        p.fillRect(QRectF(mark.x() + 7, mark.y(), 3, 12), ui::kit::systemColor(ui::kit::SystemColor::yellow));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(ui::kit::systemColor(ui::kit::SystemColor::red));
        p.drawEllipse(mark);
    }
}

} // namespace zavoro::ui::recording
