/*
 * Draws the camera-only recording screen and arranges its parts: a painted backdrop with glow and
 * shadow, the camera picture, a decoration layer with border and badge, the toolbar, the controls
 * and an optional teleprompter. Clicks go out through the actions; the look comes back when the
 * state signals a change and refresh() updates toolbar and controls, then calls relayout(), since
 * their sizes depend on which buttons show. relayout() leaves the frame in cameraFrame_, which the
 * painting and the pulse's repaint area use. One looping animation, running while a recording
 * does, drives both the glow's scale and the badge's dot.
 */
#include "ui/recording/SelfieRecordingOverlayView.h"

#include "ui/recording/SelfieRecordingCameraView.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/teleprompter/DraggableTeleprompterView.h"

#include "recording/SelfieRecordingCoordinator.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace zavoro::ui::recording {

using ui::kit::AppButton;
using ui::kit::AppButtonLayout;
using ui::kit::AppButtonSize;
using ui::kit::AppButtonStyle;

// The frame before it is fitted to the window, in logical pixels; fullscreen comes to about 853 ×
// 480. Circle and square share 480 × 480, which also serves a value outside the cases.
QSizeF selfieFrameSize(core::CameraAspectRatio shape) {
    switch (shape) {
    case core::CameraAspectRatio::fullscreen:
        return {480.0 * 16 / 9, 480};
    case core::CameraAspectRatio::mobile:
        return {405, 720};
    case core::CameraAspectRatio::fourByThree:
        return {640, 480};
    case core::CameraAspectRatio::circle:
    case core::CameraAspectRatio::square:
        break;
    }
    return {480, 480};
}

QString formatDuration(double seconds) {
    // Fractions are cut, not rounded, and minutes run on past an hour: 75.9 gives 01:15 and 3725
    // gives 62:05.
    const long long whole = static_cast<long long>(std::trunc(seconds));
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

namespace {

struct ShapeButton {
    core::CameraAspectRatio shape;
    const char* title;
    const char* symbol;
};
// The order is that of the toolbar's buttons, and Toolbar::refresh() pairs both lists by index.
// Circle has no entry, so while it is selected no shape button looks chosen.
constexpr ShapeButton kShapes[] = {
    {core::CameraAspectRatio::fullscreen, "16:9", "rectangle.fill"},
    {core::CameraAspectRatio::square, "1:1", "square.fill"},
    {core::CameraAspectRatio::mobile, "9:16", "rectangle.portrait.fill"},
    {core::CameraAspectRatio::fourByThree, "4:3", "rectangle.fill"},
};

AppButton* makeButton(ui::kit::ThemeManager& theme, QWidget* parent, AppButtonSize size,
                      AppButtonLayout layout, std::function<void()> action) {
    auto* b = new AppButton(theme, parent);
    b->setButtonSize(size);
    b->setButtonLayout(layout);
    b->setAction(std::move(action));
    return b;
}

// The title is also the accessible name and the key button() searches by, so a new wording changes
// what a lookup has to ask for.
void setLook(AppButton* b, const QString& title, const QString& symbol, AppButtonStyle style) {
    b->setTitle(title);
    b->setSymbol(symbol);
    b->setButtonStyle(style);
    b->setAccessibleName(title);
}

class ToolbarDivider : public QWidget {
public:
    ToolbarDivider(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setFixedSize(1, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), ui::kit::withOpacity(theme_.colors().textTertiary, 0.2));
    }

private:
    kit::ThemeManager& theme_;
};

} // namespace

// The frame's border and the recording badge, above the camera picture.
class SelfieRecordingOverlayView::Decoration : public QWidget {
public:
    explicit Decoration(SelfieRecordingOverlayView& view) : QWidget(&view), view_(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const kit::ThemeColors& c = view_.theme_.colors();
        const bool recording = view_.state_.isRecording();
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QLinearGradient stroke(r.topLeft(), r.bottomRight());
        stroke.setColorAt(0, recording ? QColor(Qt::red) : c.accentPrimary);
        stroke.setColorAt(1,
                          recording ? ui::kit::systemColor(ui::kit::SystemColor::orange) : c.accentSecondary);
        p.setPen(QPen(QBrush(stroke), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ui::kit::continuousRoundedRect(r, 16));
        if (!recording) return;

        // The badge: a pulsing red dot and the elapsed time, top right, inset 12.
        QFont font = ui::kit::systemFont(12, QFont::DemiBold);
        font.setStyleHint(QFont::Monospace);
        font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        const QString text = formatDuration(view_.state_.recordingDuration());
        const QFontMetricsF fm(font);
        // Margin 10, dot 8, gap 6, text, margin 10: a text of 40 × 15 gives a badge of 74 × 27.
        // The box below is set from the right edge, so a longer time grows to the left.
        const QSizeF badge(10 + 8 + 6 + fm.horizontalAdvance(text) + 10, 6 + std::max(8.0, fm.height()) + 6);
        const QRectF box(width() - 12 - badge.width(), 12, badge.width(), badge.height());
        p.setPen(Qt::NoPen);
        p.setBrush(ui::kit::withOpacity(Qt::black, 0.6));
        p.drawPath(ui::kit::continuousRoundedRect(box, box.height() / 2));
        const QPointF dot(box.left() + 10 + 4, box.center().y());
        // The phase swings between 0 and 1. The halo below grows from radius 4 to 8 as it fades
        // from 0.5 to 0, so at phase 0.5 it has radius 6 and opacity 0.25; the solid dot drawn
        // last keeps its size.
        const double phase = view_.pulse_.currentValue().toDouble();
        p.setBrush(ui::kit::withOpacity(Qt::red, 0.8 * (1 - phase) + 0 * phase));
        p.drawEllipse(dot, 4, 4);
        p.setBrush(ui::kit::withOpacity(Qt::red, 0.5 * (1 - phase)));
        p.drawEllipse(dot, 4 * (1 + phase), 4 * (1 + phase));
        p.setBrush(Qt::red);
        p.drawEllipse(dot, 4, 4);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(dot.x() + 4 + 6, box.top(), box.width(), box.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text);
    }

private:
    SelfieRecordingOverlayView& view_;
};

class SelfieRecordingOverlayView::Toolbar : public QWidget {
public:
    explicit Toolbar(SelfieRecordingOverlayView& view) : QWidget(&view), view_(view) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        kit::ThemeManager& theme = view.theme_;
        for (const ShapeButton& s : kShapes) {
            auto* b = makeButton(theme, this, AppButtonSize::regular, AppButtonLayout::vertical,
                                 [this, shape = s.shape] { view_.actions_.setAspectRatio(shape); });
            shapes.push_back(b);
            row->addWidget(b);
        }
        row->addWidget(new ToolbarDivider(theme, this));
        blur = makeButton(theme, this, AppButtonSize::regular, AppButtonLayout::vertical,
                          [this] { view_.actions_.toggleBlurredBackground(); });
        look = makeButton(theme, this, AppButtonSize::regular, AppButtonLayout::vertical,
                          [this] { view_.actions_.toggleLightMode(); });
        row->addWidget(blur);
        row->addWidget(look);
        row->addWidget(new ToolbarDivider(theme, this));
        script = makeButton(theme, this, AppButtonSize::regular, AppButtonLayout::vertical,
                            [this] { view_.actions_.importScript(); });
        setLook(script, QStringLiteral("Script"), QStringLiteral("doc.text"), AppButtonStyle::secondary);
        teleprompter = makeButton(theme, this, AppButtonSize::regular, AppButtonLayout::vertical,
                                  [this] { view_.actions_.toggleTeleprompter(); });
        row->addWidget(script);
        row->addWidget(teleprompter);
    }

    // Takes the whole look from the state and the two queries, so it can be run again after a
    // change of either. It has to end before the overlay's relayout(), which asks for the size
    // hint that these titles and hidden buttons decide.
    void refresh() {
        const ::zavoro::recording::SelfieRecordingManager& s = view_.state_;
        for (std::size_t i = 0; i < shapes.size(); ++i)
            setLook(shapes[i], QString::fromLatin1(kShapes[i].title), QString::fromLatin1(kShapes[i].symbol),
                    s.selectedAspectRatio() == kShapes[i].shape ? AppButtonStyle::primary
                                                                : AppButtonStyle::secondary);
        if (s.isBlurredBackground())
            setLook(blur, QStringLiteral("Blur"), QStringLiteral("camera.filters"), AppButtonStyle::primary);
        else
            setLook(blur, QStringLiteral("Normal"), QStringLiteral("camera"), AppButtonStyle::secondary);
        if (s.isLightMode())
            setLook(look, QStringLiteral("Light"), QStringLiteral("sun.max.fill"), AppButtonStyle::primary);
        else
            setLook(look, QStringLiteral("Dark"), QStringLiteral("moon.fill"), AppButtonStyle::secondary);
        // The two queries may be left empty and then count as no. The click actions are called
        // without such a check, so the caller has to supply them.
        const bool hasScript = view_.actions_.hasScript && view_.actions_.hasScript();
        const bool visible = view_.actions_.isTeleprompterVisible && view_.actions_.isTeleprompterVisible();
        teleprompter->setVisible(hasScript);
        if (visible)
            setLook(teleprompter, QStringLiteral("Hide"), QStringLiteral("text.bubble.fill"),
                    AppButtonStyle::primary);
        else
            setLook(teleprompter, QStringLiteral("Show"), QStringLiteral("text.bubble"),
                    AppButtonStyle::secondary);
        // Disabling the toolbar disables the buttons inside it, so the shape, the look and the
        // script cannot be changed from here during a recording.
        setEnabled(!s.isRecording());
        // Dimmed while recording; at rest drawn as it is.
        if (s.isRecording() && !graphicsEffect()) {
            // Made once per recording, as later refreshes find an effect in place. The widget owns
            // it, and setting null at the end deletes it.
            auto* fade = new QGraphicsOpacityEffect(this);
            fade->setOpacity(0.3);
            setGraphicsEffect(fade);
        } else if (!s.isRecording() && graphicsEffect()) {
            setGraphicsEffect(nullptr);
        }
        adjustSize();
    }

    std::vector<AppButton*> shapes;
    AppButton* blur;
    AppButton* look;
    AppButton* script;
    AppButton* teleprompter;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const kit::ThemeColors& c = view_.theme_.colors();
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = ui::kit::continuousRoundedRect(r, 26);
        p.fillPath(shape, ui::kit::withOpacity(c.backgroundPrimary, 0.8));
        p.setPen(QPen(ui::kit::withOpacity(c.buttonOutline, 0.5), 1));
        p.drawPath(shape);
    }

private:
    SelfieRecordingOverlayView& view_;
};

// Stacks the error panel, the buttons and the hint. Error and hint are plain widgets without a
// class of their own: this class filters their events and paints them in eventFilter(), so a
// repaint of either ends up there.
class SelfieRecordingOverlayView::Controls : public QWidget {
public:
    explicit Controls(SelfieRecordingOverlayView& view) : QWidget(&view), view_(view) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(24);
        error = new QWidget(this);
        error->installEventFilter(this);
        column->addWidget(error, 0, Qt::AlignHCenter);
        auto* buttons = new QWidget(this);
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(32);
        kit::ThemeManager& theme = view.theme_;
        pause = makeButton(theme, buttons, AppButtonSize::large, AppButtonLayout::vertical,
                           [this] { view_.actions_.togglePause(); });
        stop = makeButton(theme, buttons, AppButtonSize::large, AppButtonLayout::vertical,
                          [this] { view_.actions_.stopAndClose(); });
        setLook(stop, QStringLiteral("Stop"), QStringLiteral("stop.fill"), AppButtonStyle::destructive);
        start = makeButton(theme, buttons, AppButtonSize::large, AppButtonLayout::horizontal,
                           [this] { view_.actions_.startRecording(); });
        setLook(start, QStringLiteral("Start Recording"), QStringLiteral("record.circle"),
                AppButtonStyle::primary);
        start->setFixedWidth(300);
        row->addWidget(pause);
        row->addWidget(stop);
        row->addWidget(start);
        column->addWidget(buttons, 0, Qt::AlignHCenter);
        hint = new QWidget(this);
        hint->installEventFilter(this);
        hint->setFixedHeight(
            int(std::ceil(QFontMetricsF(ui::kit::font(ui::kit::TextStyle::caption)).height())));
        hint->setMinimumWidth(200);
        column->addWidget(hint, 0, Qt::AlignHCenter);
    }

    void refresh() {
        const ::zavoro::recording::SelfieRecordingManager& s = view_.state_;
        const bool recording = s.isRecording();
        if (s.isPaused())
            setLook(pause, QStringLiteral("Resume"), QStringLiteral("play.fill"), AppButtonStyle::secondary);
        else
            setLook(pause, QStringLiteral("Pause"), QStringLiteral("pause.fill"), AppButtonStyle::secondary);
        pause->setVisible(recording);
        stop->setVisible(recording);
        start->setVisible(!recording);
        hint->setVisible(!recording);
        const auto& message = s.recordingError();
        error->setVisible(message.has_value());
        if (message) {
            const QFontMetricsF fm(ui::kit::font(ui::kit::TextStyle::subheadline));
            // Margin 16, symbol 18, gap 8, text, margin 16: a message of 200 × 16 gives 258 × 42.
            // eventFilter() draws with the same offsets, so both places have to change together.
            error->setFixedSize(int(std::ceil(16 + 18 + 8 + fm.horizontalAdvance(*message) + 16)),
                                int(std::ceil(12 + std::max(18.0, fm.height()) + 12)));
        }
        update();
        adjustSize();
    }

    QWidget* error;
    AppButton* pause;
    AppButton* stop;
    AppButton* start;
    QWidget* hint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Other events go on to the widget as usual; a paint is done here and answered with true,
        // which keeps the widget's own handler from running.
        if (event->type() != QEvent::Paint) return false;
        auto* w = static_cast<QWidget*>(watched);
        QPainter p(w);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (w == hint) {
            p.setFont(ui::kit::font(ui::kit::TextStyle::caption));
            // Light mode is the overlay's own setting, apart from the theme, so the theme's text
            // colour is used on the dark backdrop and black at half strength on the light one.
            p.setPen(view_.state_.isLightMode() ? ui::kit::withOpacity(Qt::black, 0.5)
                                                : view_.theme_.colors().textTertiary);
            p.drawText(w->rect(), Qt::AlignCenter, QStringLiteral("Press ESC to cancel"));
            return true;
        }
        const QColor orange = ui::kit::systemColor(ui::kit::SystemColor::orange);
        const QRectF r = QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = ui::kit::continuousRoundedRect(r, 8);
        p.fillPath(shape, ui::kit::withOpacity(orange, 0.1));
        p.setPen(QPen(ui::kit::withOpacity(orange, 0.3), 1));
        p.drawPath(shape);
        ui::kit::icons::draw(p, QRectF(16, 0, 18, w->height()), u"exclamationmark.triangle.fill", 16, orange);
        p.setFont(ui::kit::font(ui::kit::TextStyle::subheadline));
        p.setPen(orange);
        p.drawText(QRectF(16 + 18 + 8, 0, w->width(), w->height()), Qt::AlignVCenter | Qt::AlignLeft,
                   view_.state_.recordingError().value_or(QString()));
        return true;
    }

private:
    SelfieRecordingOverlayView& view_;
};

SelfieRecordingOverlayView::SelfieRecordingOverlayView(
    ::zavoro::recording::SelfieRecordingManager& state, kit::ThemeManager& theme,
    SelfieRecordingCameraView* camera, ui::teleprompter::DraggableTeleprompterView* teleprompter,
    Actions actions, QImage backdrop, bool opaque, QWidget* parent)
    : QWidget(parent), state_(state), theme_(theme), camera_(camera), teleprompter_(teleprompter),
      actions_(std::move(actions)), backdrop_(std::move(backdrop)), opaque_(opaque) {
    // Camera and teleprompter may be null. Given ones become children of the overlay, which then
    // owns them; taking the camera in first puts it beneath the layers created next.
    if (camera_) camera_->setParent(this);
    decoration_ = new Decoration(*this);
    toolbar_ = new Toolbar(*this);
    controls_ = new Controls(*this);
    if (teleprompter_) {
        teleprompter_->setParent(this);
        teleprompter_->raise();
    }
    pulse_.setStartValue(0.0);
    pulse_.setEndValue(1.0);
    pulse_.setDuration(1500);
    pulse_.setEasingCurve(QEasingCurve::InOutQuad);
    pulse_.setLoopCount(-1);
    // One pass there and back, as an endless loop: the value runs 0 → 1 → 0.
    pulse_.setKeyValueAt(0.5, 1.0);
    // The end equals the start, so the endless loop has no jump. The easing spans the whole 3000
    // ms: at 750 ms it has done 0.125 of the way, which is a value of 0.25, and at 1500 ms the
    // value is 1.
    pulse_.setEndValue(0.0);
    pulse_.setDuration(3000);
    connect(&pulse_, &QVariantAnimation::valueChanged, this, [this] {
        // The glow reaches past the frame, so a margin of 200 is repainted with it: around a 480
        // square that is 440 from the centre, while the largest glow has radius 264.
        update(cameraFrame_.adjusted(-200, -200, 200, 200).toAlignedRect());
        decoration_->update();
    });
    connect(&state_, &::zavoro::recording::SelfieRecordingManager::changed, this,
            &SelfieRecordingOverlayView::refresh);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] {
        update();
        toolbar_->update();
        decoration_->update();
        controls_->update();
    });
    refresh();
}

SelfieRecordingOverlayView::~SelfieRecordingOverlayView() = default;

void SelfieRecordingOverlayView::refresh() {
    const bool recording = state_.isRecording();
    // refresh() may run repeatedly during a recording; the check leaves a running pulse in its
    // rhythm.
    if (recording && pulse_.state() != QAbstractAnimation::Running) pulse_.start();
    if (!recording && pulse_.state() == QAbstractAnimation::Running) {
        pulse_.stop();
        // Stopping keeps the last value, so the time goes back to 0 for the phase to rest at 0.
        pulse_.setCurrentTime(0);
    }
    toolbar_->refresh();
    controls_->refresh();
    if (teleprompter_)
        teleprompter_->setVisible(actions_.hasScript && actions_.hasScript() &&
                                  actions_.isTeleprompterVisible && actions_.isTeleprompterVisible());
    relayout();
    decoration_->update();
    update();
}

void SelfieRecordingOverlayView::resizeEvent(QResizeEvent*) {
    relayout();
}

void SelfieRecordingOverlayView::relayout() {
    constexpr double kSpacing = 32, kBottom = 60;
    const QSize tb = toolbar_->sizeHint();
    const QSize ctrl = controls_->sizeHint();
    QSizeF frame = selfieFrameSize(state_.selectedAspectRatio());
    // A screen too small for the frame gets a smaller one of the same shape.
    const double room = height() - (tb.height() + ctrl.height() + 4 * kSpacing + kBottom);
    // In a window 1080 high with a toolbar of 100 and controls of 120, room is 1080 - (220 + 128 +
    // 60) = 672, so the 405 × 720 shape shrinks to 378 × 672.
    if (room > 0 && frame.height() > room) frame *= room / frame.height();
    // Runs after the height so that both limits hold: a further shrink can only lower the height.
    // In a wide enough window at least 20 stays free on either side.
    if (frame.width() > width() - 40) frame *= (width() - 40) / frame.width();
    // Half of what the frame leaves goes above it, half below the toolbar. With room 672 and a
    // frame 480 high, free is 192, the frame starts at 96 + 32 = 128 and the toolbar at 640.
    const double free = std::max(0.0, room - frame.height());
    const double camY = free / 2 + kSpacing;
    cameraFrame_ = QRectF((width() - frame.width()) / 2, camY, frame.width(), frame.height());
    const QRect cam = cameraFrame_.toRect();
    if (camera_) camera_->setGeometry(cam);
    decoration_->setGeometry(cam);
    toolbar_->setGeometry(
        QRect(QPoint((width() - tb.width()) / 2, int(cameraFrame_.bottom() + kSpacing)), tb));
    controls_->setGeometry(
        QRect(QPoint((width() - ctrl.width()) / 2, int(height() - kBottom - ctrl.height())), ctrl));
    // The teleprompter gets the full width from the top down to 32 above the toolbar, so its area
    // ends before the toolbar's buttons. The max keeps its height from going negative.
    if (teleprompter_) teleprompter_->setGeometry(0, 0, width(), std::max(0, toolbar_->y() - int(kSpacing)));
    // Restores the order at each layout: border and badge over the picture, the teleprompter over
    // both.
    decoration_->raise();
    if (teleprompter_) teleprompter_->raise();
    // The picture is clipped to the frame's rounded corners.
    if (camera_) {
        // The path is in the camera view's own coordinates, hence the corner at (0, 0). The mask
        // does not follow the widget's size, so it is rebuilt at each layout. Radius 16 is shared
        // with the border, the shadow and the black fill behind the picture.
        const QPainterPath clip = ui::kit::continuousRoundedRect(QRectF(0, 0, cam.width(), cam.height()), 16);
        camera_->setMask(QRegion(clip.toFillPolygon().toPolygon()));
    }
}

QRectF SelfieRecordingOverlayView::toolbarFrame() const {
    return toolbar_->geometry();
}

// Runs between 1.0 and 1.1 with the pulse during a recording and is exactly 1.0 otherwise.
double SelfieRecordingOverlayView::glowScale() const {
    return state_.isRecording() ? 1.0 + 0.1 * pulse_.currentValue().toDouble() : 1.0;
}

void SelfieRecordingOverlayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool light = state_.isLightMode();
    const kit::ThemeColors& c = theme_.colors();
    // The backdrop: the tint over the blurred desktop, or seen through only where a compositing
    // manager blends it.
    const QColor tint = light ? ui::kit::withOpacity(Qt::white, 0.85) : ui::kit::withOpacity(Qt::black, 0.7);
    if (!backdrop_.isNull()) {
        // Source mode replaces what is in the window, alpha included; the tint needs the normal
        // mode again to blend over the picture.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), backdrop_);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.fillRect(rect(), tint);
    } else if (opaque_) {
        // The tint over a plain backdrop of its look's own.
        p.fillRect(rect(), light ? QColor(235, 235, 235) : QColor(18, 18, 20));
    } else {
        // Written in Source mode so that the tint's own alpha, 0.85 or 0.7, ends up in the window
        // for the compositing manager to use.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), tint);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    // The glow: a soft accent disc of 400 behind the frame, pulsing while recording.
    const QPointF centre = cameraFrame_.center();
    const double scale = glowScale();
    // The gradient runs from 100 to 250 over a disc of 200, softened by 40 at its rim.
    QRadialGradient glow(centre, 250 * scale);
    glow.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, light ? 0.2 : 0.3));
    glow.setColorAt(0.4, ui::kit::withOpacity(c.accentPrimary, light ? 0.2 : 0.3));
    glow.setColorAt(0.7, ui::kit::withOpacity(c.accentSecondary, light ? 0.08 : 0.1));
    // At scale 1 the stops lie at 100, 175 and 240; the last is the radius of the ellipse drawn
    // below, so the colour has faded out at its edge. At scale 1.1 that radius is 264.
    glow.setColorAt(0.96, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 240 * scale, 240 * scale);

    // The frame's shadow.
    const bool recording = state_.isRecording();
    const QColor shadowColor =
        ui::kit::withOpacity(recording ? QColor(Qt::red) : c.accentPrimary,
                             light ? (recording ? 0.3 : 0.2) : (recording ? 0.4 : 0.3));
    const double blur = light ? 15 : 20;
    const double dpr = ui::kit::paintingPixelRatio(p);
    // The shadow spreads past the frame by the blur, so its image starts that far up and left: for
    // a frame at (100, 80) with blur 20 it is drawn from (80, 60).
    p.drawImage(cameraFrame_.topLeft() - QPointF(blur, blur),
                ui::kit::roundedRectShadow(cameraFrame_.size(), 16, blur, shadowColor, dpr));
    p.fillPath(ui::kit::continuousRoundedRect(cameraFrame_, 16), Qt::black);
}

// Searches the whole overlay for a title as it reads now, so the pause button of a paused
// recording is found as Resume. isHidden() asks about the button's own state, so a parent that is
// not on screen does not rule it out; null means no match.
ui::kit::AppButton* SelfieRecordingOverlayView::button(const QString& title) const {
    for (auto* b : findChildren<AppButton*>())
        if (b->title() == title && !b->isHidden()) return b;
    return nullptr;
}

QStringList SelfieRecordingOverlayView::toolbarTitles() const {
    QStringList titles;
    for (auto* b : toolbar_->findChildren<AppButton*>())
        if (!b->isHidden()) titles << b->title().value_or(QString());
    return titles;
}

QStringList SelfieRecordingOverlayView::controlTitles() const {
    QStringList titles;
    for (auto* b : controls_->findChildren<AppButton*>())
        if (!b->isHidden()) titles << b->title().value_or(QString());
    return titles;
}

// The same words are painted in Controls::eventFilter(), so a change has to reach both.
QString SelfieRecordingOverlayView::hintText() const {
    return controls_->hint->isHidden() ? QString() : QStringLiteral("Press ESC to cancel");
}

// Gives the message while its panel shows; the panel's visibility was set at the last refresh(),
// whereas the text is read from the state now.
std::optional<QString> SelfieRecordingOverlayView::errorText() const {
    if (controls_->error->isHidden()) return std::nullopt;
    return state_.recordingError();
}

bool SelfieRecordingOverlayView::isToolbarEnabled() const {
    return toolbar_->isEnabled();
}

} // namespace zavoro::ui::recording
