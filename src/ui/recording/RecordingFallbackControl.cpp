#include "ui/recording/RecordingFallbackControl.h"

#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

namespace zavoro {

namespace {
constexpr int kBottomOffset = 24;
constexpr double kRadius = 12;

const ThemeColors& colorsOf(ThemeManager* theme) {
    return theme ? theme->colors() : ThemeColors::dark();
}
} // namespace

RecordingFallbackControl::RecordingFallbackControl(Actions actions, ThemeManager* theme,
                                                   platform::WindowSystem& windowSystem)
    : QWidget(nullptr), actions_(std::move(actions)), theme_(theme) {
    setObjectName(QStringLiteral("recording-control"));
    setWindowTitle(QStringLiteral("Zavoro Recording"));
    setAccessibleName(QStringLiteral("Recording"));
    auto* floating =
        new kit::FloatingWindow(this, windowSystem, {.tool = true, .movable = true, .acceptsFocus = false});
    floating->setOutline([](const QRectF& r) { return kit::continuousRoundedRect(r, kRadius); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 6, 8, 6);
    row->setSpacing(4);
    row->setSizeConstraint(QLayout::SetFixedSize);
    time_ = new QLabel(this);
    time_->setFont(kit::systemFont(13, QFont::DemiBold));
    time_->setMinimumWidth(64);
    pause_ = new QToolButton(this);
    stop_ = new QToolButton(this);
    for (QToolButton* b : {pause_, stop_}) {
        b->setAutoRaise(true);
        b->setFixedSize(32, 32);
        b->setIconSize(QSize(20, 20));
    }
    stop_->setToolTip(QStringLiteral("Stop Recording"));
    stop_->setAccessibleName(QStringLiteral("Stop Recording"));
    connect(pause_, &QToolButton::clicked, this, [this] {
        const auto& act = paused_ ? actions_.resume : actions_.pause;
        if (act) act();
    });
    connect(stop_, &QToolButton::clicked, this, [this] {
        if (actions_.stop) actions_.stop();
    });
    row->addWidget(time_);
    row->addWidget(pause_);
    row->addWidget(stop_);
    if (theme_)
        connect(theme_, &ThemeManager::isDarkModeChanged, this, [this] { setReading(timeText(), paused_); });
    setReading(QStringLiteral(" 00:00"), false);
}

QString RecordingFallbackControl::timeText() const {
    return time_->text();
}

void RecordingFallbackControl::setReading(const QString& time, bool paused) {
    const ThemeColors& c = colorsOf(theme_);
    paused_ = paused;
    time_->setText(time);
    time_->setStyleSheet(QStringLiteral("color: %1;").arg(c.textPrimary.name()));
    const QString title = paused ? QStringLiteral("Continue Recording") : QStringLiteral("Pause Recording");
    pause_->setIcon(kit::icons::symbolIcon(
        paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), c.textPrimary, 20, 16));
    pause_->setToolTip(title);
    pause_->setAccessibleName(title);
    stop_->setIcon(kit::icons::symbolIcon(QStringLiteral("stop.fill"), design::errorRed(), 20, 16));
    update();
}

void RecordingFallbackControl::place() {
    adjustSize();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + area.height() - kBottomOffset - height());
}

void RecordingFallbackControl::paintEvent(QPaintEvent*) {
    const ThemeColors& c = colorsOf(theme_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = kit::continuousRoundedRect(QRectF(rect()), kRadius);
    const kit::FloatingWindow* floating = kit::FloatingWindow::of(this);
    p.fillPath(shape, floating && floating->isTranslucent() ? kit::withOpacity(c.backgroundPrimary, 0.92)
                                                            : c.backgroundPrimary);
    const QRectF mark(10, height() / 2.0 - 6, 12, 12);
    if (paused_) {
        p.fillRect(QRectF(mark.x() + 2, mark.y(), 3, 12), kit::systemColor(kit::SystemColor::yellow));
        p.fillRect(QRectF(mark.x() + 7, mark.y(), 3, 12), kit::systemColor(kit::SystemColor::yellow));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(kit::systemColor(kit::SystemColor::red));
        p.drawEllipse(mark);
    }
}

} // namespace zavoro
