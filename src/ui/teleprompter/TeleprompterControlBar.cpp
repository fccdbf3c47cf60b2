/*
 * Builds the bar's buttons and sliders and keeps them in step with the service, the settings and
 * two flags set by the host. A click goes to the service or to a host callback; the service's
 * change signals lead to refresh(), which works out symbols, tooltips and visibility again. A
 * slider move writes its setting, and the setting's change signal moves the slider without writing
 * again. A button's tooltip doubles as its title for lookup and accessibility. Both refresh() and
 * a resize end in fitRows(), which puts the sliders beside or under the buttons.
 */
#include "ui/teleprompter/TeleprompterControlBar.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"

#include "services/AppSettingsStore.h"
#include "speech/TeleprompterService.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>

#include <cmath>

namespace zavoro::ui::teleprompter {

namespace {

// One symbol in white at 80 %.
class SymbolLabel : public QWidget {
public:
    SymbolLabel(QString symbol, double size, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), size_(size) {
        // The box is a little wider than the drawn symbol: size 10 gives 14 pixels of width for a
        // symbol drawn at 12.
        setFixedSize(int(std::ceil(size * 1.4)), 20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::kit::icons::draw(p, rect(), symbol_, size_ * 1.2, ui::kit::withOpacity(Qt::white, 0.8));
    }

private:
    QString symbol_;
    double size_;
};

} // namespace

TeleprompterIconCircleButton::TeleprompterIconCircleButton(QString symbol, const QString& title,
                                                           std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)) {
    setToolTip(title);
    setAccessibleName(title);
    setFixedSize(30, 30);
    setCursor(Qt::ArrowCursor);
    // Tab reaches the button, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // The host may leave a callback empty; calling an empty std::function would throw, hence the
    // test before the call.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

void TeleprompterIconCircleButton::setSymbol(QString symbol) {
    // The bar's refresh() sets symbols whether or not they changed, so an equal one returns here
    // without a repaint.
    if (symbol == symbol_) return;
    symbol_ = std::move(symbol);
    update();
}

void TeleprompterIconCircleButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    ui::kit::icons::draw(p, rect(), symbol_, 14 * 1.2, ui::kit::withOpacity(Qt::white, 0.9));
}

TeleprompterIconSliderControl::TeleprompterIconSliderControl(services::AppSettingsStore& settings,
                                                             TeleprompterSlider slider, QString symbol,
                                                             double iconSize, int sliderWidth,
                                                             QWidget* parent)
    : QWidget(parent), settings_(settings), which_(slider) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new SymbolLabel(std::move(symbol), iconSize, this);
    row->addWidget(icon);

    const SliderRange range = sliderRange(slider);
    slider_ = new QSlider(Qt::Horizontal, this);
    // QSlider holds integers, so a position counts steps from the minimum. A range of 0 to 1 in
    // steps of 0.05, for instance, would give positions 0 to 20, with position 5 standing for
    // 0.25. Rounding keeps a quotient such as 19.999 from losing the last step.
    slider_->setRange(0, int(std::lround((range.maximum - range.minimum) / range.step)));
    slider_->setFixedWidth(sliderWidth);
    slider_->setAccessibleName(slider == TeleprompterSlider::backgroundOpacity
                                   ? QStringLiteral("Background opacity")
                                   : QStringLiteral("Scroll speed"));
    slider_->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{height:4px;background:rgba(255,255,255,60);border-radius:2px;}"
        "QSlider::sub-page:horizontal{background:white;border-radius:2px;}"
        "QSlider::handle:horizontal{background:white;width:12px;height:12px;margin:-4px "
        "0;border-radius:6px;}"));
    row->addWidget(slider_);
    refresh();
    // Turns the position back into a value for the store. When the store then signals the change,
    // refresh() finds the slider already at that position and stops, so the two do not chase each
    // other.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        const SliderRange r = sliderRange(which_);
        writeSliderValue(settings_, which_, r.minimum + position * r.step);
    });
    // Listens only to the signal of the setting this slider shows; a change made elsewhere moves
    // the slider through it.
    const auto changed = slider == TeleprompterSlider::backgroundOpacity
                             ? &services::AppSettingsStore::teleprompterBackgroundOpacityChanged
                             : &services::AppSettingsStore::teleprompterScrollSpeedChanged;
    connect(&settings_, changed, this, &TeleprompterIconSliderControl::refresh);
}

double TeleprompterIconSliderControl::value() const {
    // Passes on what the store reports; limiting it to the range and rounding it to a step happen
    // in refresh().
    return which_ == TeleprompterSlider::backgroundOpacity ? settings_.teleprompterBackgroundOpacity()
                                                           : settings_.teleprompterScrollSpeed();
}

void TeleprompterIconSliderControl::refresh() {
    const SliderRange r = sliderRange(which_);
    // A value outside the range shows at the nearer end, and one between two steps at the nearest
    // step.
    const int position = int(std::lround((std::clamp(value(), r.minimum, r.maximum) - r.minimum) / r.step));
    if (slider_->value() == position) return;
    // Without the blocker, setValue() would fire valueChanged and write the rounded or limited
    // value back over the stored one.
    const QSignalBlocker block(slider_);
    slider_->setValue(position);
}

TeleprompterSettingsDivider::TeleprompterSettingsDivider(int height, double opacity, QWidget* parent)
    : QWidget(parent), opacity_(opacity) {
    setFixedSize(1, height);
}

void TeleprompterSettingsDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ui::kit::withOpacity(Qt::white, opacity_));
}

TeleprompterUnifiedControlBar::TeleprompterUnifiedControlBar(speech::TeleprompterService& service,
                                                             services::AppSettingsStore& settings,
                                                             bool compact, bool showPresentationToggle,
                                                             Actions actions, QWidget* parent)
    : QWidget(parent), service_(service), showPresentationToggle_(showPresentationToggle) {
    const int s = compact ? 8 : 10;
    const int m = compact ? 8 : 12;
    // A plain QBoxLayout and not a QHBoxLayout, because fitRows() changes its direction later.
    auto* outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
    outer_ = outer;
    // Narrower than one row, the sliders go to a second row (the card stays usable at its
    // smallest width); the layout does not widen the card.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setSpacing(s);
    outer->setContentsMargins(compact ? 12 : 16, compact ? 6 : 8, compact ? 12 : 16, compact ? 6 : 8);
    auto* buttonRow = new QHBoxLayout;
    buttonRow_ = buttonRow;
    buttonRow->setSpacing(s);
    // The order of these calls is the order on screen and in buttons_. Pointers are kept only for
    // the buttons that refresh() changes or hides.
    auto add = [&](const QString& symbol, const QString& title, std::function<void()> action) {
        auto* b = new TeleprompterIconCircleButton(symbol, title, std::move(action), this);
        buttonRow->addWidget(b);
        buttons_ << b;
        return b;
    };
    // The click changes the service alone; the symbol and tooltip follow when the service's signal
    // reaches refresh().
    demo_ = add(QStringLiteral("play.fill"), QStringLiteral("Play Demo"),
                [this] { service_.setDemoModePlaying(!service_.isDemoModePlaying()); });
    reset_ = add(QStringLiteral("gobackward"), QStringLiteral("Reset"), actions.onReset);
    add(QStringLiteral("textformat.size.smaller"), QStringLiteral("Smaller Text"), actions.onDecreaseFont);
    add(QStringLiteral("textformat.size.larger"), QStringLiteral("Larger Text"), actions.onIncreaseFont);
    speech_ = add(QStringLiteral("person.wave.2"), QStringLiteral("Speech Recognition Off"),
                  [this] { service_.setSpeechRecognitionEnabled(!service_.isSpeechRecognitionEnabled()); });
    add(QStringLiteral("backward.fill"), QStringLiteral("Previous Segment"),
        [this] { service_.goToSegment(service_.currentSegmentIndex() - 1, true); });
    add(QStringLiteral("forward.fill"), QStringLiteral("Next Segment"),
        [this] { service_.goToSegment(service_.currentSegmentIndex() + 1, true); });
    // Created even when the toggle is not wanted; refresh() then hides it, so presentation_ can be
    // used without a null check.
    presentation_ =
        add(QStringLiteral("capsule"), QStringLiteral("Island Mode"), actions.onTogglePresentation);
    add(QStringLiteral("xmark"), QStringLiteral("Close"), actions.onClose);
    buttonRow->addStretch(1);
    outer->addLayout(buttonRow);
    // The fixed gap is the least distance between buttons and sliders in one row, and the stretch
    // takes up spare width. oneRowWidth() counts the same gap through minimumGap_, so the two must
    // stay equal.
    outer->addSpacing(m);
    outer->addStretch(1);
    minimumGap_ = m;

    auto* sliderRow = new QHBoxLayout;
    sliderRow_ = sliderRow;
    sliderRow->setSpacing(s);
    opacity_ = new TeleprompterIconSliderControl(settings, TeleprompterSlider::backgroundOpacity,
                                                 QStringLiteral("circle.lefthalf.filled"), compact ? 10 : 12,
                                                 compact ? 52 : 60, this);
    speed_ = new TeleprompterIconSliderControl(settings, TeleprompterSlider::scrollSpeed,
                                               QStringLiteral("hare.fill"), compact ? 10 : 12,
                                               compact ? 52 : 60, this);
    sliderRow->addWidget(opacity_);
    sliderRow->addWidget(new TeleprompterSettingsDivider(compact ? 14 : 16, 0.25, this));
    sliderRow->addWidget(speed_);
    sliderRow->addStretch(1);
    outer->addLayout(sliderRow);

    using S = speech::TeleprompterService;
    connect(&service_, &S::isDemoModePlayingChanged, this, &TeleprompterUnifiedControlBar::refresh);
    connect(&service_, &S::isSpeechRecognitionEnabledChanged, this, &TeleprompterUnifiedControlBar::refresh);
    // Has to come last: refresh() uses the kept buttons, and its fitRows() measures both finished
    // rows.
    refresh();
}

// Adds up the parts instead of asking outer_ for its size hint, which would describe the stacked
// form while the bar has two rows. In the compact bar the extras are 24 for margins, 16 for
// spacing and 8 for the gap, so 48 beyond the two rows' hints. Hidden buttons do not count, so the
// result changes with visibility.
int TeleprompterUnifiedControlBar::oneRowWidth() const {
    const QMargins m = outer_->contentsMargins();
    return m.left() + m.right() + buttonRow_->sizeHint().width() + 2 * outer_->spacing() + minimumGap_ +
           sliderRow_->sizeHint().width();
}

bool TeleprompterUnifiedControlBar::isTwoRows() const {
    return outer_->direction() == QBoxLayout::TopToBottom;
}

void TeleprompterUnifiedControlBar::fitRows() {
    // A bar exactly as wide as one row needs stays in one row. The needed width does not depend on
    // the current direction, so the choice cannot flip back and forth at a fixed width.
    const auto direction = width() < oneRowWidth() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (direction == outer_->direction()) return;
    outer_->setDirection(direction);
    // Stacking changes the minimum height, so the parent layout has to ask for minimumSizeHint()
    // again.
    updateGeometry();
}

void TeleprompterUnifiedControlBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitRows();
}

QSize TeleprompterUnifiedControlBar::minimumSizeHint() const {
    // Zero width lets the host make the bar narrower than one row, which is what brings on the
    // second row. The height follows the current direction.
    return {0, outer_->minimumSize().height()};
}

void TeleprompterUnifiedControlBar::setRecording(bool recording) {
    recording_ = recording;
    refresh();
}

void TeleprompterUnifiedControlBar::setIslandMode(bool island) {
    island_ = island;
    refresh();
}

// Derives the whole look from current state, so it can be called at any time after construction
// and repeated without effect.
void TeleprompterUnifiedControlBar::refresh() {
    const bool demo = service_.isDemoModePlaying();
    demo_->setSymbol(demo ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    demo_->setToolTip(demo ? QStringLiteral("Pause Demo") : QStringLiteral("Play Demo"));
    demo_->setVisible(!recording_);
    reset_->setVisible(!recording_);
    const bool listening = service_.isSpeechRecognitionEnabled();
    speech_->setSymbol(listening ? QStringLiteral("person.wave.2.fill") : QStringLiteral("person.wave.2"));
    speech_->setToolTip(listening ? QStringLiteral("Speech Recognition On")
                                  : QStringLiteral("Speech Recognition Off"));
    presentation_->setVisible(showPresentationToggle_);
    presentation_->setSymbol(island_ ? QStringLiteral("macwindow") : QStringLiteral("capsule"));
    presentation_->setToolTip(island_ ? QStringLiteral("Window Mode") : QStringLiteral("Island Mode"));
    // Runs after the tooltips are set, so that screen readers get the current wording, such as
    // "Pause Demo" while the demo plays.
    for (auto* b : buttons_)
        b->setAccessibleName(b->toolTip());
    // Showing or hiding buttons changes the width one row needs without any resize of the bar, so
    // the fit is checked here too.
    fitRows();
}

QStringList TeleprompterUnifiedControlBar::buttonTitles() const {
    QStringList titles;
    for (auto* b : buttons_)
        if (!b->isHidden()) titles << b->toolTip();
    return titles;
}

// Matches the current tooltip, so "Play Demo" finds nothing while the demo plays. Unlike
// buttonTitles() it also finds hidden buttons; an unknown title gives null.
TeleprompterIconCircleButton* TeleprompterUnifiedControlBar::button(const QString& title) const {
    for (auto* b : buttons_)
        if (b->toolTip() == title) return b;
    return nullptr;
}

} // namespace zavoro::ui::teleprompter
