/*
 * Edits the view model's transform settings: scale, corners, position, shadow, border and, for
 * camera-only recordings, the aspect ratio. An edit runs from a widget's signal through change,
 * which copies the settings, alters the copy, stores it and commits it. The way back is refresh,
 * which builds the model from the settings and fills the widgets. While it does so filling_ is
 * set, and the switch and colour handlers ignore what they receive.
 */
#include "ui/properties/VideoTransformSection.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/LabeledColorPicker.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/RatioGridPicker.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/properties/PropertyFormat.h"

#include <QVBoxLayout>

namespace zavoro::ui::properties {

using ui::kit::TextStyle;
using zavoro::timeline::TransformSettings;

namespace {

// The height the face centring block takes with face centring off (switch and description).
constexpr int kFaceCenterHeight = 64;

} // namespace

TransformSectionModel transformSectionModel(const TransformSettings& look,
                                            std::optional<core::RecordingType> recordingType) {
    TransformSectionModel m;
    // With no project the kind is empty, which equals no recording type, so the aspect ratio stays
    // hidden.
    m.showsAspectRatio = recordingType == core::RecordingType::cameraOnly;
    m.look = look;
    const QString px = QStringLiteral("px");
    m.scale = truncatedPercent(look.videoScale);
    m.cornerRadius = wholeNumber(look.videoCornerRadius, px);
    m.positionX = truncatedPercent(look.videoPositionX);
    m.positionY = truncatedPercent(look.videoPositionY);
    m.shadowRadius = wholeNumber(look.videoShadowRadius, px);
    m.shadowOpacity = truncatedPercent(look.videoShadowOpacity);
    m.borderWidth = wholeNumber(look.videoBorderWidth, px);
    m.borderOpacity = truncatedPercent(look.videoBorderOpacity);
    return m;
}

OpacityPick splitOpacity(const QColor& picked) {
    const QColor rgb = picked.toRgb();
    const double alpha = rgb.isValid() ? rgb.alphaF() : 1.0;
    zavoro::timeline::Color color = fromQColor(rgb.isValid() ? rgb : picked);
    if (alpha < 0.999) color.alpha = 1.0;
    return {alpha, color};
}

VideoTransformSection::VideoTransformSection(zavoro::editor::EditorViewModel& viewModel,
                                             kit::ThemeManager& theme, QWidget* parent)
    : PropertyPanelView(viewModel, theme, parent), state_(viewModel) {
    QVBoxLayout* outer = column(this, 12);
    auto* inner = new QWidget;
    QVBoxLayout* items = column(inner, 8);
    outer->addWidget(inner);
    const QFont rowFont = ui::kit::font(TextStyle::caption);

    aspect_ = new QWidget;
    aspectColumn_ = column(aspect_, 8);
    aspectColumn_->addWidget(label(QStringLiteral("Aspect Ratio"), rowFont, Tone::secondary));
    aspectPicker_ =
        new ui::kit::AspectRatioGridPicker(theme, zavoro::timeline::VideoAspectRatio::landscape16x9);
    aspectColumn_->addWidget(aspectPicker_);
    // An empty widget of fixed height keeps the place below the ratio picker until
    // setFaceCenterSection puts the real section there.
    faceCenter_ = new QWidget;
    faceCenter_->setObjectName(QStringLiteral("faceCenterPlaceholder"));
    faceCenter_->setFixedHeight(kFaceCenterHeight);
    aspectColumn_->addWidget(faceCenter_);
    items->addWidget(aspect_);
    connect(aspectPicker_, &ui::kit::AspectRatioGridPicker::ratioClicked, this,
            [this](zavoro::timeline::VideoAspectRatio ratio) {
                change([&](TransformSettings& look) { look.videoAspectRatio = ratio; });
                endGesture();
            });

    // Each call appends a new framed box to the panel and returns its column, so the order of the
    // calls is the order on screen.
    auto block = [&] {
        auto* box = new QWidget;
        QVBoxLayout* c = column(box, 8);
        items->addWidget(PropertyPanelView::block(box));
        return c;
    };
    // Fills the caller's row and slider members and ties the slider to one field: with
    // &TransformSettings::videoScale, an edit to 0.5 stores videoScale = 0.5. The connected lambda
    // copies the member pointer, as it outlives this call. Unlike the ratio, colour and switch
    // handlers, it does not call endGesture.
    auto sliderRow = [&](QVBoxLayout* c, const QString& title, ValueRow& row, ValueSlider*& s, double lo,
                         double hi, double TransformSettings::*field) {
        row = valueRow(title, rowFont, Tone::secondary);
        c->addWidget(row.row);
        s = slider(lo, hi);
        s->setAccessibleName(title);
        c->addWidget(s);
        connect(s, &ValueSlider::edited, this,
                [this, field](double v) { change([&](TransformSettings& look) { look.*field = v; }); });
    };
    QVBoxLayout* size = block();
    sliderRow(size, QStringLiteral("Scale"), scaleRow_, scale_, 0, 1, &TransformSettings::videoScale);
    sliderRow(size, QStringLiteral("Corner Radius"), cornerRow_, corner_, 0, 75,
              &TransformSettings::videoCornerRadius);
    QVBoxLayout* place = block();
    sliderRow(place, QStringLiteral("Position X"), positionXRow_, positionX_, 0, 1,
              &TransformSettings::videoPositionX);
    sliderRow(place, QStringLiteral("Position Y"), positionYRow_, positionY_, 0, 1,
              &TransformSettings::videoPositionY);

    auto colourWell = [&](const QString& title, double TransformSettings::*opacity,
                          zavoro::timeline::Color TransformSettings::*colour) {
        auto* w = new ui::kit::LabeledColorPicker(theme, title, Qt::black, true);
        connect(w, &ui::kit::LabeledColorPicker::colorChanged, this,
                [this, opacity, colour](const QColor& picked) {
                    // refresh sets the pickers from the stored colours. If such a write came
                    // through here, a stored opaque colour would be split into opacity 1.0 and
                    // overwrite, say, a shadow opacity of 0.3.
                    if (filling_) return;
                    const OpacityPick pick = splitOpacity(picked);
                    // Both fields change in one edit, so opacity and colour are stored and
                    // committed together.
                    change([&](TransformSettings& look) {
                        look.*opacity = pick.opacity;
                        look.*colour = pick.color;
                    });
                    endGesture();
                });
        return w;
    };
    const QColor accent = theme.colors().accentPrimary;
    QVBoxLayout* shadow = block();
    shadow_ = new ui::kit::PanelToggleRow(theme, QStringLiteral("Shadow"), QStringLiteral("sparkles"), true,
                                          accent);
    shadow->addWidget(shadow_);
    shadowDetails_ = new QWidget;
    QVBoxLayout* shadowColumn = column(shadowDetails_, 8);
    sliderRow(shadowColumn, QStringLiteral("Shadow Radius"), shadowRadiusRow_, shadowRadius_, 0, 50,
              &TransformSettings::videoShadowRadius);
    sliderRow(shadowColumn, QStringLiteral("Shadow Opacity"), shadowOpacityRow_, shadowOpacity_, 0, 1,
              &TransformSettings::videoShadowOpacity);
    shadowColor_ = colourWell(QStringLiteral("Shadow Color"), &TransformSettings::videoShadowOpacity,
                              &TransformSettings::videoShadowColor);
    shadowColumn->addWidget(shadowColor_);
    shadow->addWidget(shadowDetails_);
    connect(shadow_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        if (filling_) return;
        change([&](TransformSettings& look) { look.videoShadowEnabled = on; });
        endGesture();
    });

    QVBoxLayout* border = block();
    border_ = new ui::kit::PanelToggleRow(theme, QStringLiteral("Border"), QStringLiteral("square.on.circle"),
                                          false, accent);
    border->addWidget(border_);
    borderDetails_ = new QWidget;
    QVBoxLayout* borderColumn = column(borderDetails_, 8);
    // The width starts at 1, not 0; the switch is what takes the border away.
    sliderRow(borderColumn, QStringLiteral("Border Width"), borderWidthRow_, borderWidth_, 1, 10,
              &TransformSettings::videoBorderWidth);
    sliderRow(borderColumn, QStringLiteral("Border Opacity"), borderOpacityRow_, borderOpacity_, 0, 1,
              &TransformSettings::videoBorderOpacity);
    borderColor_ = colourWell(QStringLiteral("Border Color"), &TransformSettings::videoBorderOpacity,
                              &TransformSettings::videoBorderColor);
    borderColumn->addWidget(borderColor_);
    border->addWidget(borderDetails_);
    connect(border_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        if (filling_) return;
        // An opacity of 0.01 or less becomes 1.0 on switching on, while 0.02 is kept. Switching
        // off leaves the opacity as it was.
        change([&](TransformSettings& look) {
            look.videoBorderEnabled = on;
            // A border switched on at no opacity would stay invisible.
            if (on && look.videoBorderOpacity <= 0.01) look.videoBorderOpacity = 1.0;
        });
        endGesture();
    });
    // Comes last, since refresh writes to all the widgets made above.
    start({"transformSettings", "project"});
}

// Puts the given section in the place of the current one, at first the placeholder. The section
// must be a widget other than the current one, which is deleted here; the layout's parent widget
// becomes its parent and so its owner. A second call replaces the earlier section in the same way.
void VideoTransformSection::setFaceCenterSection(QWidget* section) {
    // The index is read before the removal, as the layout no longer knows the widget afterwards.
    const int at = aspectColumn_->indexOf(faceCenter_);
    aspectColumn_->removeWidget(faceCenter_);
    faceCenter_->deleteLater();
    faceCenter_ = section;
    aspectColumn_->insertWidget(at, section);
}

// Starts from the settings as they are now, so the fields that the edit does not touch keep their
// values. The edit runs before this returns, which is why callers may capture their locals by
// reference.
void VideoTransformSection::change(const std::function<void(TransformSettings&)>& edit) {
    TransformSettings look = vm_.transformSettings();
    edit(look);
    state_.transformSettings.set(std::move(look));
    state_.commitTransformSettings();
}

void VideoTransformSection::refresh() {
    const project::ProjectPtr& project = vm_.project();
    model_ = transformSectionModel(vm_.transformSettings(),
                                   project ? std::optional(project->recordingKind()) : std::nullopt);
    const TransformSettings& look = model_.look;
    // Set before the first widget write and cleared after the last. A return added in between
    // would leave it set, and the switches and colour pickers would then ignore the user.
    filling_ = true;
    setShown(aspect_, model_.showsAspectRatio);
    if (aspectPicker_->selected() != look.videoAspectRatio) aspectPicker_->setSelected(look.videoAspectRatio);
    setText(scaleRow_.value, model_.scale);
    setText(cornerRow_.value, model_.cornerRadius);
    setText(positionXRow_.value, model_.positionX);
    setText(positionYRow_.value, model_.positionY);
    setText(shadowRadiusRow_.value, model_.shadowRadius);
    setText(shadowOpacityRow_.value, model_.shadowOpacity);
    setText(borderWidthRow_.value, model_.borderWidth);
    setText(borderOpacityRow_.value, model_.borderOpacity);
    // The sliders take the exact settings from look, not the shortened texts of the model.
    scale_->setDoubleValue(look.videoScale);
    corner_->setDoubleValue(look.videoCornerRadius);
    positionX_->setDoubleValue(look.videoPositionX);
    positionY_->setDoubleValue(look.videoPositionY);
    shadowRadius_->setDoubleValue(look.videoShadowRadius);
    shadowOpacity_->setDoubleValue(look.videoShadowOpacity);
    borderWidth_->setDoubleValue(look.videoBorderWidth);
    borderOpacity_->setDoubleValue(look.videoBorderOpacity);
    shadow_->setOn(look.videoShadowEnabled);
    border_->setOn(look.videoBorderEnabled);
    // Hidden details are filled all the same, so they are up to date as soon as the switch shows
    // them.
    setShown(shadowDetails_, look.videoShadowEnabled);
    setShown(borderDetails_, look.videoBorderEnabled);
    shadowColor_->setColor(toQColor(look.videoShadowColor));
    borderColor_->setColor(toQColor(look.videoBorderColor));
    filling_ = false;
}

} // namespace zavoro::ui::properties
