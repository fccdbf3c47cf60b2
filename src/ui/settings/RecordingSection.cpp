/*
 * Lays out the camera, video and audio cards, and runs the live microphone meter inside the audio
 * card. Chips and switches write to the settings store or the device manager, and their change
 * signals bring the shown selection back in step, so the stored value decides what is displayed.
 * The meter is driven by a timer while it is visible: a tick takes the monitor's raw level,
 * smooths it through nextMeterLevel() and repaints the bar if something would look different. The
 * level monitor is shared, so the meter remembers whether it started the monitor and stops it only
 * then.
 */
#include "ui/settings/RecordingSection.h"

#include "capture/AudioLevelMonitor.h"
#include "capture/DeviceManager.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/CameraCard.h"
#include "ui/settings/DevicePicker.h"
#include "ui/settings/SpeechRecognitionSettingsView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace zavoro::ui::settings {

using ui::kit::SelectionChipGroup;
using ui::kit::TextStyle;

namespace {

// One value for the whole process, kept in a function so that it is created on first use. Empty
// means that nothing has been set.
std::optional<bool>& hdrOverride() {
    static std::optional<bool> value;
    return value;
}

constexpr float kFloorReset = 0.03f;

} // namespace

// Nothing is asked of the display here: without a value from setDisplaySupportsHDR() the answer is
// no.
bool displaySupportsHDR() {
    return hdrOverride().value_or(false);
}

// No signal goes out, so a video card takes the new answer over at its next refresh, for example
// when it is shown again.
void setDisplaySupportsHDR(std::optional<bool> supported) {
    hdrOverride() = supported;
}

// One step of the meter, a pure function of the last state, the raw level and the gain. From floor
// 0.03, smoothed 0 and raw 0.5 at 0 dB, the floor rises to 0.03235, the part above it is 0.483,
// shaping makes that 0.312, and the smoothed level becomes 0.125.
MeterLevel nextMeterLevel(MeterLevel state, float raw, double gainDb) {
    float floor = state.noiseFloor;
    // The floor follows quiet input by 2 % a step and loud input by 0.5 %, so speech hardly lifts
    // it while a quieter room is picked up sooner. It falls no lower than 0.02 and rises no higher
    // than 0.12, which keeps lasting noise from hiding the signal altogether.
    if (floor > raw)
        floor = std::max(floor * 0.98f + raw * 0.02f, 0.02f);
    else
        floor = std::min(floor * 0.995f + raw * 0.005f, 0.12f);
    // The range above the floor is stretched back to 0..1, so full input still reaches the end of
    // the bar. Input below the floor counts as 0.
    const double above = std::max(double(raw) - double(floor), 0.0) / std::max(1.0 - double(floor), 0.0001);
    // The power presses small values down and leaves 1 where it is: 0.1 becomes about 0.025 and
    // 0.5 about 0.33.
    const double shaped = std::pow(std::min(above, 1.0), 1.6);
    // Decibels become an amplitude factor: 0 dB is 1, 6 dB about 2, 20 dB is 10. The cap keeps a
    // boosted level within the bar.
    const double target = std::min(std::pow(10.0, gainDb / 20.0) * shaped, 1.0);
    const double s = state.smoothed;
    // Rises quickly and falls slowly, so short peaks stay readable. Towards a target of 1 the
    // level goes 0, 0.4, 0.64; back towards 0 it goes 1, 0.85, 0.7225.
    const double smoothed = target > s ? s * 0.6 + target * 0.4 : s * 0.85 + target * 0.15;
    return {smoothed, floor};
}

// Both limits are exclusive: exactly 0.7 is still accent and exactly 0.85 still warning. LevelBar
// draws its two marks at the same fractions, so they have to change together.
LevelTone levelTone(double smoothed) {
    if (smoothed > 0.85) return LevelTone::tooLoud;
    if (smoothed > 0.7) return LevelTone::warning;
    return LevelTone::accent;
}

namespace {

SelectionChipGroup* chipGroup(ui::kit::ThemeManager& theme,
                              std::vector<SelectionChipGroup::Option> options = {}) {
    return settingsChipGroup(theme, std::move(options));
}

// A footnote at the trailing edge, wrapped.
ThemedLabel* note(ui::kit::ThemeManager& theme, const QString& text, ThemedLabel::Role role) {
    auto* label = new ThemedLabel(theme, text, ui::kit::font(TextStyle::caption), role);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The position in allCases() doubles as the chip index. A value that is not in the list gives the
// list's length, one past the last chip.
template <class E> int indexOf(E value) {
    const auto cases = core::allCases<E>();
    return int(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

} // namespace

// --- video quality ----------------------------------------------------------------------

VideoQualityCard::VideoQualityCard(kit::ThemeManager& theme, services::AppSettingsStore& settings,
                                   QWidget* parent)
    : SettingsCard(theme, 20, parent), settings_(settings) {
    body()->addWidget(new CardTitle(theme, QStringLiteral("video.fill"), QStringLiteral("Video Recording")));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(16);

    // Chips are matched to values by position alone, here and in the groups below, so the labels
    // have to stand in the order of core::allCases() for their type.
    bitrate_ = chipGroup(
        theme, {{QStringLiteral("Performance")}, {QStringLiteral("Normal")}, {QStringLiteral("Ultra")}});
    frameRate_ = chipGroup(theme, {{QStringLiteral("24"), {}, QStringLiteral("Cinematic")},
                                   {QStringLiteral("30"), {}, QStringLiteral("Standard")},
                                   {QStringLiteral("50"), {}, QStringLiteral("YouTube/TikTok")},
                                   {QStringLiteral("60"), {}, QStringLiteral("Smooth")}});
    // Starts without options: refresh() supplies them, since the HDR chip depends on what the
    // display supports.
    colorMode_ = chipGroup(theme);
    rows->addWidget(new SettingsRow(theme, QStringLiteral("Bitrate"), bitrate_));
    rows->addWidget(new SettingsRow(theme, QStringLiteral("Frame Rate"), frameRate_));
    rows->addWidget(new SettingsRow(theme, QStringLiteral("Color Mode"), colorMode_));
    hdrNote_ =
        note(theme, QStringLiteral("HDR recording is disabled because your display does not support HDR."),
             &kit::ThemeColors::textTertiary);
    rows->addWidget(hdrNote_);
    rows->addSpacing(4);
    rows->addWidget(
        note(theme,
             QStringLiteral("Recording uses MOV format with H.265 (HEVC) codec for best quality and GPU "
                            "acceleration. You can export as MP4 or MOV from the export panel."),
             &kit::ThemeColors::textSecondary));
    body()->addLayout(rows);

    connect(bitrate_, &SelectionChipGroup::optionClicked, this, [this](int i) {
        settings_.setRecordingBitrate(
            QString::fromLatin1(toRaw(core::allCases<core::VideoBitrate>()[size_t(i)])));
    });
    connect(frameRate_, &SelectionChipGroup::optionClicked, this, [this](int i) {
        settings_.setFrameRate(toRaw(core::allCases<core::VideoFrameRate>()[size_t(i)]));
    });
    connect(colorMode_, &SelectionChipGroup::optionClicked, this, [this](int i) {
        const core::VideoColorMode mode = core::allCases<core::VideoColorMode>()[size_t(i)];
        // A click on HDR is dropped here as well, so the store does not take the value from this
        // card while the display lacks support.
        if (mode == core::VideoColorMode::hdr && !displaySupportsHDR()) return;
        settings_.setRecordingColorMode(QString::fromLatin1(toRaw(mode)));
    });
    // The click handlers do not touch the chips. The selection moves when the store reports the
    // change, which also covers changes made elsewhere.
    connect(&settings_, &services::AppSettingsStore::recordingBitrateChanged, this,
            &VideoQualityCard::refresh);
    connect(&settings_, &services::AppSettingsStore::frameRateChanged, this, &VideoQualityCard::refresh);
    connect(&settings_, &services::AppSettingsStore::recordingColorModeChanged, this,
            &VideoQualityCard::refresh);
    // Runs once the rows are in the card, because it may unhide the note, and a label without a
    // parent would then open as its own window.
    refresh();
}

bool VideoQualityCard::showsHDRNote() const {
    // isHidden() tells whether the note itself was hidden. isVisible() would also be false while
    // the page around it is off screen.
    return !hdrNote_->isHidden();
}

void VideoQualityCard::refresh() {
    const bool hdr = displaySupportsHDR();
    // The options are replaced before an index is selected, so the selection applies to the new
    // chips.
    colorMode_->setOptions(
        {{QStringLiteral("SDR"), {}, QStringLiteral("Standard Dynamic Range (Rec. 709)")},
         {QStringLiteral("HDR"), {}, QStringLiteral("High Dynamic Range (Rec. 2020 HLG)"), !hdr}});
    hdrNote_->setHidden(hdr);
    bitrate_->setSelectedIndex(indexOf(core::shownVideoBitrate(settings_.recordingBitrate().toStdString())));
    frameRate_->setSelectedIndex(indexOf(core::shownVideoFrameRate(settings_.frameRate())));
    colorMode_->setSelectedIndex(
        indexOf(core::shownVideoColorMode(settings_.recordingColorMode().toStdString())));
}

void VideoQualityCard::showEvent(QShowEvent* event) {
    SettingsCard::showEvent(event);
    // A stored HDR choice the display cannot show is put back to SDR whenever the card is shown.
    if (!displaySupportsHDR() && settings_.recordingColorMode() == QLatin1String("hdr"))
        settings_.setRecordingColorMode(QStringLiteral("sdr"));
    // HDR support can change without a signal, so the chips and the note are brought up to date on
    // showing even if the store did not change.
    refresh();
}

// --- level meter ------------------------------------------------------------------------

namespace {

// The bar: track, level, outline glow and the two threshold marks. It stands on the card's
// fill, which it paints itself, so a tick repaints the bar alone and not the card behind it;
// the track and the marks are drawn once per size, scale and theme.
class LevelBar : public QWidget {
public:
    LevelBar(kit::ThemeManager& theme, std::function<double()> level, std::function<double()> pulse)
        : theme_(theme), level_(std::move(level)), pulse_(std::move(pulse)) {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Promises Qt that paintEvent() covers the whole rectangle, so nothing behind is painted
        // first. The opaque fill in drawStill() is what keeps that promise, the corners outside
        // the rounded track included.
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] {
            // An empty picture makes the next paint call drawStill(), which also renews the
            // outlines, as these carry the theme's accent.
            still_ = QPixmap();
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::ThemeColors& c = theme_.colors();
        // The clamp keeps the filled width inside the bar and the opacity below within 0.15 to
        // 0.6.
        const double s = std::clamp(level_(), 0.0, 1.0);
        const QColor levelColor = levelTone(s) == LevelTone::tooLoud   ? QColor(Qt::red)
                                  : levelTone(s) == LevelTone::warning ? QColor(255, 149, 0)
                                                                       : c.accentPrimary;
        QPainter p(this);
        const QRectF r = rect();
        const double w = r.width();
        const double ratio = p.device()->devicePixelRatioF();
        if (still_.isNull() || still_.deviceIndependentSize() != r.size() ||
            still_.devicePixelRatio() != ratio)
            drawStill(c, ratio);
        p.drawPixmap(0, 0, still_);
        p.setRenderHint(QPainter::Antialiasing);
        if (s > 0) {
            // The gradient ends where the level ends, so both of its colours show at low levels
            // too.
            QLinearGradient fill(r.topLeft(), QPointF(r.left() + w * s, r.top()));
            if (s > 0.7) {
                fill.setColorAt(0, levelColor);
                fill.setColorAt(1, ui::kit::withOpacity(levelColor, 0.8));
            } else {
                fill.setColorAt(0, c.accentPrimary);
                fill.setColorAt(1, c.accentSecondary);
            }
            p.fillPath(ui::kit::continuousRoundedRect(QRectF(r.left(), r.top(), w * s, r.height()), 4), fill);
        }
        // The glow pulses by at most 2 % about the centre: its ends move out by `grow` each side
        // and the straight middle stretches between them (the 0.08-point growth in height is
        // left out), so the outline is three copies of its picture rather than a scaled one.
        const double scale = 1 + s * 0.02 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * pulse_()));
        // At full level and the peak of the pulse the scale is 1.02, so a bar 320 wide gives a
        // `grow` of 3.2 points at each end.
        const double grow = (scale - 1) * w / 2;
        const QPixmap& outline = outlines_[size_t(levelTone(s))];
        const double half = w / 2, h = r.height();
        // drawPixmap() reads its source rectangle in the picture's own pixels, hence the factor:
        // at ratio 2, point 160 of the bar is pixel 320 of the picture.
        const auto source = [ratio](double x, double width, double height) {
            return QRectF(x * ratio, 0, width * ratio, height * ratio);
        };
        p.setOpacity(s * 0.45 + 0.15);
        p.drawPixmap(QRectF(-grow, 0, half, h), outline, source(0, half, h));
        p.drawPixmap(QRectF(half + grow, 0, half, h), outline, source(half, half, h));
        // The halves have moved apart by twice `grow`. A slice one point wide from the centre,
        // where the outline is straight, is stretched over that gap; gaps under one point are left
        // open.
        if (grow >= 0.5) p.drawPixmap(QRectF(half - grow, 0, 2 * grow, h), outline, source(half - 0.5, 1, h));
        p.setOpacity(1);
        // The marks stay above the level.
        p.fillRect(QRectF(r.left() + 0.7 * w, r.top(), 1, r.height()),
                   ui::kit::withOpacity(QColor(255, 149, 0), 0.3));
        p.fillRect(QRectF(r.left() + 0.85 * w, r.top(), 1, r.height()),
                   ui::kit::withOpacity(QColor(Qt::red), 0.3));
    }

private:
    // The card's fill under the track.
    void drawStill(const kit::ThemeColors& c, double ratio) {
        const QRectF r = rect();
        // Allocated in device pixels and then given the ratio, so the painter below can work in
        // points and still draw at full resolution.
        still_ = QPixmap((r.size() * ratio).toSize());
        still_.setDevicePixelRatio(ratio);
        still_.fill(c.backgroundSecondary);
        QPainter p(&still_);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(ui::kit::continuousRoundedRect(r, 4), c.backgroundTertiary);
        // The glow's outline in each of the level's colours, drawn at the glow's opacity and scale.
        const QPainterPath outline = ui::kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4);
        // The order has to match the values of LevelTone, because paintEvent() uses them as
        // indexes into outlines_.
        const QColor tones[] = {c.accentPrimary, QColor(255, 149, 0), QColor(Qt::red)};
        for (size_t i = 0; i < outlines_.size(); ++i) {
            QPixmap& picture = outlines_[i];
            picture = QPixmap(still_.size());
            picture.setDevicePixelRatio(ratio);
            // A new pixmap starts with undefined contents, so it has to be cleared before the
            // outline is drawn.
            picture.fill(Qt::transparent);
            QPainter o(&picture);
            o.setRenderHint(QPainter::Antialiasing);
            o.setPen(QPen(ui::kit::withOpacity(tones[i], 0.35), 1));
            o.drawPath(outline);
        }
    }

    kit::ThemeManager& theme_;
    std::function<double()> level_;
    std::function<double()> pulse_;
    QPixmap still_;
    std::array<QPixmap, 3> outlines_; // by LevelTone
};

} // namespace

MicLevelMeter::MicLevelMeter(const RecordingServices& services, QWidget* parent)
    : QWidget(parent), s_(services) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(new ThemedLabel(s_.theme, QStringLiteral("Input Level"),
                                      ui::kit::font(TextStyle::subheadline),
                                      &kit::ThemeColors::textSecondary));
    header->addStretch(1);
    auto* warning = new QLabel(QStringLiteral("Too loud!"));
    warning->setFont(ui::kit::font(TextStyle::caption));
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(red);
    warning->setHidden(true);
    warning_ = warning;
    header->addWidget(warning);
    column->addLayout(header);
    bar_ = new LevelBar(
        s_.theme, [this] { return level_.smoothed; },
        [this] { return pulse_.isValid() ? double(pulse_.elapsed() % 1200) / 1200.0 : 0.0; });
    column->addWidget(bar_);
    // Keeps its height with or without the warning.
    warning->setFixedHeight(QFontMetrics(warning->font()).height());

    // Twenty steps a second. The smoothing in nextMeterLevel() works per step, so another interval
    // would also change how fast the bar rises and falls.
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &MicLevelMeter::tick);
    // Checked for visibility so that a hidden page does not open the microphone; showEvent()
    // catches up later. The same call also stops the monitor when the microphone is switched off
    // or the last device goes.
    connect(&s_.settings, &services::AppSettingsStore::micEnabledChanged, this, [this] {
        if (isVisible()) startMonitoringIfNeeded();
    });
    connect(&s_.devices, &capture::DeviceManager::availableMicrophonesChanged, this, [this] {
        if (isVisible()) startMonitoringIfNeeded();
    });
    connect(&s_.devices, &capture::DeviceManager::selectedMicrophoneIdChanged, this,
            &MicLevelMeter::microphoneChosen);
}

MicLevelMeter::~MicLevelMeter() {
    // Needed for a meter deleted while on screen, since its own hideEvent() can no longer run once
    // this destructor is done. The child widgets that reset() touches still exist here, as
    // QWidget's destructor deletes them afterwards.
    stopMonitoringIfStarted();
}

QSize MicLevelMeter::sizeHint() const {
    return {320, QWidget::sizeHint().height()};
}

bool MicLevelMeter::showsWarning() const {
    return !warning_->isHidden();
}

bool MicLevelMeter::mayMonitor() const {
    // Without a microphoneAuthorized callback the setting alone decides.
    return s_.settings.micEnabled() && (!s_.microphoneAuthorized || s_.microphoneAuthorized());
}

void MicLevelMeter::startMonitoringIfNeeded() {
    if (mayMonitor() && !s_.devices.availableMicrophones().empty()) {
        // A monitor that is already running is shared, not taken over: didStartMonitoring_ stays
        // as it is, so hiding this meter does not cut off whoever started it.
        if (s_.levelMonitor.isMonitoring()) return;
        s_.levelMonitor.startMonitoring(s_.devices.selectedMicrophoneId());
        didStartMonitoring_ = true;
        return;
    }
    stopMonitoringIfStarted();
}

void MicLevelMeter::stopMonitoringIfStarted() {
    // The second test covers a monitor that was started here but has since been stopped elsewhere.
    // The flag is cleared in either case, so a later run by someone else is not mistaken for this
    // meter's own.
    if (didStartMonitoring_ && s_.levelMonitor.isMonitoring()) s_.levelMonitor.stopMonitoring();
    didStartMonitoring_ = false;
    reset();
}

// A monitor this meter started follows a newly chosen microphone; one started elsewhere is left.
void MicLevelMeter::microphoneChosen() {
    // A hidden meter needs no restart: showEvent() starts with whichever microphone is selected by
    // then.
    if (!isVisible()) return;
    if (didStartMonitoring_ && s_.levelMonitor.isMonitoring()) {
        s_.levelMonitor.restartMonitoring(s_.devices.selectedMicrophoneId());
        return;
    }
    startMonitoringIfNeeded();
}

void MicLevelMeter::reset() {
    // Compared before the level is cleared, so repeated resets, such as ticks without permission,
    // do not repaint an empty bar. The learned noise floor goes back to its default too.
    const bool shown = level_ != MeterLevel{};
    level_ = MeterLevel{};
    warning_->setHidden(true);
    if (shown) bar_->update();
}

void MicLevelMeter::tick() {
    // Authorisation is asked for on each tick because no signal for it is connected here. Once it
    // is gone the bar empties at once instead of fading.
    if (!mayMonitor()) {
        reset();
        return;
    }
    // Kept so that the tick on which the level sinks out of sight still repaints: from 0.00011 the
    // next value is at least 0.0000935, and the old bar has to be wiped once more.
    const double before = level_.smoothed;
    level_ = nextMeterLevel(level_, s_.levelMonitor.audioLevel(), s_.settings.micBoost());
    warning_->setHidden(levelTone(level_.smoothed) != LevelTone::tooLoud);
    // Below a ten-thousandth the bar looks empty and its glow still: it is drawn again only
    // while a level shows or fades out.
    constexpr double unseen = 1e-4;
    if (level_.smoothed > unseen || before > unseen) bar_->update();
}

void MicLevelMeter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startMonitoringIfNeeded();
    pulse_.start();
    timer_.start();
}

void MicLevelMeter::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The timer stops first, so no tick raises the level again after the reset that follows.
    timer_.stop();
    stopMonitoringIfStarted();
}

// --- audio ------------------------------------------------------------------------------

AudioCard::AudioCard(const RecordingServices& services, QWidget* parent)
    : SettingsCard(services.theme, 20, parent), s_(services) {
    // The lambdas below capture the store that `st` refers to, not the local name, so they stay
    // valid after the constructor as long as the store lives.
    services::AppSettingsStore& st = s_.settings;
    body()->addWidget(new CardTitle(s_.theme, QStringLiteral("waveform"), QStringLiteral("Audio")));
    systemAudio_ = new SettingsToggle(
        s_.theme, QStringLiteral("Record system audio"), QStringLiteral("Capture sounds from your computer"),
        [&st] { return st.recordSystemAudio(); }, [&st](bool on) { st.setRecordSystemAudio(on); });
    body()->addWidget(systemAudio_);
    body()->addWidget(dividerLine(s_.theme));
    microphone_ = new SettingsToggle(
        s_.theme, QStringLiteral("Microphone"), QStringLiteral("Record audio from your microphone"),
        [&st] { return st.micEnabled(); }, [&st](bool on) { st.setMicEnabled(on); });
    body()->addWidget(microphone_);
    // A fixed place in the card for the microphone's details, so they can be deleted and made anew
    // without working out their position among the other rows.
    detailsSlot_ = new QWidget;
    auto* slot = new QVBoxLayout(detailsSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(detailsSlot_);
    body()->addWidget(dividerLine(s_.theme));
    // Without speech models this part is left out and the card ends with the divider.
    if (s_.speechModels) {
        speech_ = new SpeechRecognitionSettingsView(s_.theme, st, *s_.speechModels,
                                                    SpeechRecognitionSettingsStyle::settings);
        body()->addWidget(speech_);
    }

    connect(&st, &services::AppSettingsStore::recordSystemAudioChanged, systemAudio_,
            &SettingsToggle::refresh);
    connect(&st, &services::AppSettingsStore::micEnabledChanged, this, [this] {
        microphone_->refresh();
        rebuildDetails();
    });
    connect(&st, &services::AppSettingsStore::audioCodecChanged, this, &AudioCard::refreshCodec);
    connect(&s_.devices, &capture::DeviceManager::availableMicrophonesChanged, this,
            &AudioCard::rebuildDetails);
    connect(&s_.devices, &capture::DeviceManager::selectedMicrophoneIdChanged, this, [this] {
        // device_ is null while the microphone is off, because the picker is deleted with the
        // details.
        if (device_) device_->showSelection();
    });
    rebuildDetails();
}

QWidget* AudioCard::makeDeviceRow() {
    capture::DeviceManager& devices = s_.devices;
    device_ = new DevicePicker(s_.theme, QStringLiteral("Device"),
                               {[&devices] { return devices.availableMicrophones(); },
                                [&devices] { return devices.selectedMicrophoneId(); },
                                [&devices](const QString& id) { devices.setSelectedMicrophoneId(id); }},
                               QStringLiteral("Select Microphone"));
    return device_;
}

// Switching the microphone off deletes the details and switching it on builds them. If they exist
// and it is still on, they are kept, since a rebuild would restart the meter.
void AudioCard::rebuildDetails() {
    const bool on = s_.settings.micEnabled();
    if (details_ && on) {
        // Only the device list changed: the picker shows it, the meter stays.
        device_->refresh();
        return;
    }
    // Takes the picker, the chips and the meter along as children, and the meter's destructor
    // stops a monitor it started. The pointers are cleared because refreshCodec() and the device
    // signal test them for null.
    delete details_;
    details_ = nullptr;
    codec_ = nullptr;
    device_ = nullptr;
    meter_ = nullptr;
    // A hidden slot takes no room in the layout, so no empty row stays behind while the microphone
    // is off.
    detailsSlot_->setHidden(!on);
    if (!on) return;
    details_ = new QWidget;
    auto* column = new QVBoxLayout(details_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(makeDeviceRow());
    codec_ = chipGroup(s_.theme, {{QStringLiteral("AAC")}, {QStringLiteral("LPCM")}});
    connect(codec_, &SelectionChipGroup::optionClicked, this, [this](int i) {
        s_.settings.setAudioCodec(QString::fromLatin1(toRaw(core::allCases<core::AudioCodec>()[size_t(i)])));
    });
    column->addWidget(new SettingsRow(s_.theme, QStringLiteral("Audio Codec"), codec_));
    meter_ = new MicLevelMeter(s_);
    column->addWidget(meter_);
    detailsSlot_->layout()->addWidget(details_);
    // The new chips have no selection yet, and the codec signal comes only on a change, so the
    // stored codec is shown by hand.
    refreshCodec();
}

void AudioCard::refreshCodec() {
    if (codec_)
        codec_->setSelectedIndex(indexOf(core::shownAudioCodec(s_.settings.audioCodec().toStdString())));
}

// --- page -------------------------------------------------------------------------------

RecordingSection::RecordingSection(RecordingServices services, QWidget* parent)
    : QWidget(parent), s_(std::move(services)) {
    // `services` has been moved from by now, so everything below reads s_.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(new SectionHeader(s_.theme, QStringLiteral("Recording"),
                                        QStringLiteral("Configure your recording preferences")));
    auto* grid = new SettingsSectionGrid;
    camera_ = new CameraCard(s_.theme, s_.settings, s_.devices);
    video_ = new VideoQualityCard(s_.theme, s_.settings);
    audio_ = new AudioCard(s_);
    grid->addCard(camera_);
    grid->addCard(video_);
    grid->addCard(audio_);
    column->addWidget(grid);
    column->addStretch(1);
}

} // namespace zavoro::ui::settings
