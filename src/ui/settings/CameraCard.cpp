/*
 * Lays out the camera settings in one column and keeps them in step with the store. Data runs in a
 * circle: a control writes to the store, the store's signal comes back, and refresh or
 * refreshOverlay reads the values again and sets the controls. refresh covers the switch, quality
 * and resolution; refreshOverlay covers what shapes the overlay, together with the miniature. Both
 * touch nearly all the widgets, so they may run only once the constructor has built everything.
 */
#include "ui/settings/CameraCard.h"

#include "capture/DeviceManager.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/NumpadPositionPicker.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ValueSlider.h"
#include "ui/settings/CameraOverlayPreview.h"
#include "ui/settings/CameraShapePicker.h"
#include "ui/settings/DevicePicker.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace zavoro::ui::settings {

using ui::kit::SelectionChipGroup;
using ui::kit::TextStyle;

namespace {

// The position of a value in allCases order, which is also the chip order: the second case gives
// 1. A value that is not listed gives the number of cases, one past the last chip.
template <class E> int indexOf(E value) {
    const auto cases = core::allCases<E>();
    return int(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

ThemedLabel* label(ui::kit::ThemeManager& theme, const QString& text,
                   ThemedLabel::Role role = &kit::ThemeColors::textPrimary) {
    return new ThemedLabel(theme, text, ui::kit::font(TextStyle::subheadline), role);
}

// Installs the layout on the owner and clears the style's default margins, so that only the
// spacing given here separates the rows.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// The store and the device manager are held by reference and must outlive the card, since its
// callbacks use them long after construction.
CameraCard::CameraCard(kit::ThemeManager& theme, services::AppSettingsStore& settings,
                       capture::DeviceManager& devices, QWidget* parent)
    : SettingsCard(theme, 20, parent), settings_(settings), devices_(devices) {
    // The lambdas below capture this alias by reference, which binds them to the store itself;
    // they stay valid after the constructor's local name is gone.
    services::AppSettingsStore& st = settings_;
    body()->addWidget(new CardTitle(theme, QStringLiteral("camera.fill"), QStringLiteral("Camera")));

    // The switch and what it reveals, the note 8 points under the switch.
    auto* block = new QVBoxLayout;
    block->setSpacing(0);
    // The store keeps "disabled" while the switch shows "enabled", so reading and writing both
    // negate: switching on stores false.
    enable_ = new SettingsToggle(
        theme, QStringLiteral("Enable camera"), QStringLiteral("Record camera overlay with screen recording"),
        [&st] { return !st.isCameraDisabled(); }, [&st](bool on) { st.setIsCameraDisabled(!on); });
    block->addWidget(enable_);
    details_ = new QWidget;
    auto* rows = column(details_, 20);
    // The 8-point gap belongs to the hidden part and not to the block's spacing, so it disappears
    // along with the details when the camera is off.
    rows->setContentsMargins(0, 8, 0, 0);
    block->addWidget(details_);
    body()->addLayout(block);

    auto* note = new ThemedLabel(
        theme, QStringLiteral("You can hide the camera overlay in the editor without re-recording."),
        ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary);
    note->setWordWrap(true);
    rows->addWidget(note);

    mirror_ = new SettingsToggle(
        theme, QStringLiteral("Mirror camera"), QStringLiteral("Flip camera horizontally (selfie mode)"),
        [&st] { return st.cameraMirror(); }, [&st](bool on) { st.setCameraMirror(on); });
    rows->addWidget(mirror_);

    quality_ = settingsChipGroup(
        theme, {{QStringLiteral("6 Mbps")}, {QStringLiteral("12 Mbps")}, {QStringLiteral("20 Mbps")}});
    // The chip's index picks the enum case directly, so the labels above must follow the order of
    // allCases: a click on "12 Mbps" gives i = 1 and stores the raw value of the second case.
    connect(quality_, &SelectionChipGroup::optionClicked, this, [this](int i) {
        settings_.setCameraBitrate(toRaw(core::allCases<core::CameraBitrate>()[size_t(i)]));
    });
    rows->addWidget(new SettingsRow(theme, QStringLiteral("Quality"), quality_));
    rows->addWidget(dividerLine(theme));

    // The picker gets functions rather than a fixed list, so that each question is answered with
    // the device manager's present state.
    device_ = new DevicePicker(theme, QStringLiteral("Device"),
                               {[this] { return devices_.availableCameras(); },
                                [this] { return devices_.selectedCameraId(); },
                                [this](const QString& id) { devices_.setSelectedCameraId(id); }},
                               QStringLiteral("Select Camera"));
    rows->addWidget(device_);

    preview_ = new CameraOverlayPreview(theme);
    rows->addWidget(preview_);

    auto* shapeBlock = new QWidget;
    auto* shapeColumn = column(shapeBlock, 8);
    shapeColumn->addWidget(label(theme, QStringLiteral("Shape")));
    shape_ = new CameraShapePicker(
        theme, [&st] { return st.cameraShape(); }, [&st](const QString& raw) { st.setCameraShape(raw); });
    shapeColumn->addWidget(shape_);
    rows->addWidget(shapeBlock);

    scale_ = new ui::kit::ValueSlider(theme, 1, 3, 0.1);
    scale_->setAccessibleName(QStringLiteral("Scale"));
    connect(scale_, &ui::kit::ValueSlider::valueEdited, this,
            [this](double v) { settings_.setCameraScale(v); });
    // sliderBlock also fills scaleValue_ with the label beside the title; refreshOverlay writes
    // into it later.
    rows->addWidget(sliderBlock(theme, QStringLiteral("Scale"), scale_, scaleValue_));

    radius_ = new ui::kit::ValueSlider(theme, 0, 50);
    radius_->setAccessibleName(QStringLiteral("Corner Radius"));
    connect(radius_, &ui::kit::ValueSlider::valueEdited, this,
            [this](double v) { settings_.setCameraRadius(v); });
    // The whole row is kept, since title, value and slider have to vanish together for a circle.
    radiusRow_ = sliderBlock(theme, QStringLiteral("Corner Radius"), radius_, radiusValue_);
    rows->addWidget(radiusRow_);

    auto* positionRow = new QWidget;
    auto* positionLine = new QHBoxLayout(positionRow);
    positionLine->setContentsMargins(0, 0, 0, 0);
    positionLine->setSpacing(32);
    positionLine->addWidget(label(theme, QStringLiteral("Position"), &kit::ThemeColors::accentPrimary), 0,
                            Qt::AlignTop);
    positionLine->addStretch(1);
    position_ = new ui::kit::NumpadPositionPicker(theme, int(st.cameraPosition()), 14, 8);
    position_->setAccessibleName(QStringLiteral("Position"));
    connect(position_, &ui::kit::NumpadPositionPicker::positionClicked, this,
            [this](int p) { settings_.setCameraPosition(p); });
    positionLine->addWidget(position_, 0, Qt::AlignTop);
    rows->addWidget(positionRow);

    resolution_ = settingsChipGroup(
        theme, {{QStringLiteral("480p")}, {QStringLiteral("720p")}, {QStringLiteral("1080p")}});
    // Same index rule as for quality, but this setting is stored as text, hence the conversion
    // from the raw Latin-1 name.
    connect(resolution_, &SelectionChipGroup::optionClicked, this, [this](int i) {
        settings_.setCameraResolution(
            QString::fromLatin1(toRaw(core::allCases<core::CameraResolution>()[size_t(i)])));
    });
    rows->addWidget(new SettingsRow(theme, QStringLiteral("Resolution"), resolution_));

    connect(&st, &services::AppSettingsStore::isCameraDisabledChanged, this, &CameraCard::refresh);
    // refresh() does not touch the mirror switch, so this signal goes straight to the switch.
    connect(&st, &services::AppSettingsStore::cameraMirrorChanged, mirror_, &SettingsToggle::refresh);
    connect(&st, &services::AppSettingsStore::cameraBitrateChanged, this, &CameraCard::refresh);
    connect(&st, &services::AppSettingsStore::cameraResolutionChanged, this, &CameraCard::refresh);
    // The braced list compiles only while all four signals have the same type; one with other
    // parameters needs a connect of its own.
    for (auto signal :
         {&services::AppSettingsStore::cameraShapeChanged, &services::AppSettingsStore::cameraScaleChanged,
          &services::AppSettingsStore::cameraRadiusChanged,
          &services::AppSettingsStore::cameraPositionChanged})
        connect(&st, signal, this, &CameraCard::refreshOverlay);
    // A changed list of cameras rebuilds what the picker offers, while a changed choice only
    // updates what it shows as selected.
    connect(&devices_, &capture::DeviceManager::availableCamerasChanged, device_, &DevicePicker::refresh);
    connect(&devices_, &capture::DeviceManager::selectedCameraIdChanged, device_,
            &DevicePicker::showSelection);
    // Signals report later changes only, so the first values are fetched here. finishAnimations
    // comes last because refreshOverlay has just given the preview its first values, and the card
    // should open with them in place.
    refresh();
    refreshOverlay();
    preview_->finishAnimations();
}

// value is a reference to the caller's pointer: the new label is stored there for later updates
// and starts out empty. The block has no parent until the caller adds it to a layout.
QWidget* CameraCard::sliderBlock(ui::kit::ThemeManager& theme, const QString& title,
                                 ui::kit::ValueSlider* slider, QLabel*& value) {
    auto* block = new QWidget;
    auto* lines = column(block, 8);
    auto* head = new QHBoxLayout;
    head->addWidget(label(theme, title));
    head->addStretch(1);
    value =
        new ThemedLabel(theme, QString(), ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary);
    head->addWidget(value);
    lines->addLayout(head);
    lines->addWidget(slider);
    return block;
}

// Gives the text on display, as refreshOverlay last set it, and not a fresh reading of the store.
QString CameraCard::scaleText() const {
    return scaleValue_->text();
}

QString CameraCard::radiusText() const {
    return radiusValue_->text();
}

void CameraCard::refresh() {
    enable_->refresh();
    // Hiding the container leaves each row's own hidden flag alone, so a radius row hidden for a
    // circle is still hidden when the camera is switched on again.
    details_->setHidden(settings_.isCameraDisabled());
    // The stored raw number first becomes one of the enum's cases, since indexOf can only find
    // those; resolution goes the same way from its stored text.
    quality_->setSelectedIndex(indexOf(core::shownCameraBitrate(settings_.cameraBitrate())));
    resolution_->setSelectedIndex(
        indexOf(core::shownCameraResolution(settings_.cameraResolution().toStdString())));
}

// Reads all four overlay settings whichever one changed, so preview, sliders, texts and position
// picker show one consistent set.
void CameraCard::refreshOverlay() {
    const QString shape = settings_.cameraShape();
    preview_->setValues(
        {shape, settings_.cameraScale(), settings_.cameraRadius(), int(settings_.cameraPosition())});
    shape_->refresh();
    scale_->setRealValue(settings_.cameraScale());
    scaleValue_->setText(cameraScaleText(settings_.cameraScale()));
    radius_->setRealValue(settings_.cameraRadius());
    radiusValue_->setText(cameraRadiusText(settings_.cameraRadius()));
    // A circle has no corners to round. The stored radius is untouched, so another shape brings
    // the row back with its old value.
    radiusRow_->setHidden(shape == QLatin1String("circle"));
    position_->setSelectedPosition(int(settings_.cameraPosition()));
}

} // namespace zavoro::ui::settings
