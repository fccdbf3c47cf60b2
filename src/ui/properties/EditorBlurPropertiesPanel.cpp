/*
 * Shows the selected blur clip as texts, numbers and slider limits, and sends slider edits back to
 * the clip. The constructor builds the widgets and wires them; after that refresh() computes a new
 * model from the view model and writes it into them, so the clip stays the one source of what is
 * shown. Position and size are read-only here. limitedRange() keeps the duration slider within the
 * length the clip may have, and the face blur panel uses it too.
 */
#include "ui/properties/EditorBlurPropertiesPanel.h"

#include "editor/EditorClipSettings.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/Style.h"
#include "ui/properties/PropertyFormat.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zavoro::ui::properties {

using ui::kit::TextStyle;

// The limit caps the top, and the bottom gives way when the limit lies below it, so the range
// never turns upside down as long as `lo` is not above `hi`. With 0.5 and 30, a limit of 12 gives
// 0.5 … 12, a limit of 40 changes nothing, and a limit of 0.3 gives 0.3 … 0.3.
std::pair<double, double> limitedRange(double lo, double hi, std::optional<double> limit) {
    if (!limit) return {lo, hi};
    const double top = std::min(hi, *limit);
    return {std::min(lo, top), top};
}

// With no selection, or a selected clip that carries no blur data, the default model comes back
// with `hasClip` false, which refresh() takes as the sign to show the empty state.
BlurPanelModel blurPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected,
                              std::optional<double> lengthLimit) {
    BlurPanelModel m;
    const zavoro::timeline::BlurClipData* data =
        selected ? selected->clipData.get<zavoro::timeline::BlurClipData>() : nullptr;
    if (!data) return m;
    m.hasClip = true;
    m.position = roundedPercent(data->position.x) + QStringLiteral(", ") + roundedPercent(data->position.y);
    m.size =
        roundedPercent(data->size.width) + QStringLiteral(" \u00d7 ") + roundedPercent(data->size.height);
    // The sliders get the numbers as stored; the texts beside them are formatted separately below.
    m.blurRadius = data->blurRadius;
    m.cornerRadius = data->cornerRadius;
    // The length belongs to the clip itself, not to its blur data.
    m.duration = selected->duration;
    m.intensityText = wholeNumber(data->blurRadius, QStringLiteral("px"));
    m.cornerText = wholeNumber(data->cornerRadius, QStringLiteral("px"));
    m.durationText = fixed(selected->duration, 1, QStringLiteral("s"));
    std::tie(m.durationLo, m.durationHi) = limitedRange(0.5, 30.0, lengthLimit);
    return m;
}

EditorBlurPropertiesPanel::EditorBlurPropertiesPanel(const PanelBinding& binding, kit::ThemeManager& theme,
                                                     QWidget* parent)
    : PropertyPanelView(binding, theme, parent) {
    QVBoxLayout* layout = column(this, 16);
    editor_ = new QWidget;
    QVBoxLayout* sections = column(editor_, 16);

    auto* info = new QWidget;
    QVBoxLayout* infoColumn = column(info, 8);
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(6);
    headRow->addWidget(symbol(QStringLiteral("hand.draw"), 12, Tone::accent));
    headRow->addWidget(label(QStringLiteral("Drag & Resize on Preview"),
                             ui::kit::font(TextStyle::caption, QFont::Medium), Tone::secondary));
    headRow->addStretch(1);
    infoColumn->addWidget(head);
    QLabel* hint = label(QStringLiteral("Drag the blur region to move it. Use corner handles to resize."),
                         ui::kit::font(TextStyle::caption2), Tone::tertiary);
    hint->setWordWrap(true);
    infoColumn->addWidget(hint);
    infoColumn->addWidget(divider());
    // Each title is paired with the address of the member that receives its value label, so
    // position_ and size_ point at the labels refresh() fills later.
    for (auto [title, target] : {std::pair{"Position:", &position_}, std::pair{"Size:", &size_}}) {
        ValueRow row = valueRow(QString::fromUtf8(title), ui::kit::font(TextStyle::caption), Tone::tertiary);
        setTone(row.value, Tone::secondary);
        *target = row.value;
        infoColumn->addWidget(row.row);
    }
    sections->addWidget(info);

    const QColor grey = ui::kit::systemColor(ui::kit::SystemColor::darkGray);
    // `row` and `s` are references to members: a call both adds a section and sets the pointers,
    // so the three calls must come before the connections that use the sliders.
    auto section = [&](const QString& title, ValueRow& row, ValueSlider*& s, double lo, double hi) {
        auto* box = new QWidget;
        QVBoxLayout* c = column(box, 6);
        row = valueRow(title, ui::kit::font(TextStyle::caption, QFont::Medium), Tone::secondary);
        c->addWidget(row.row);
        s = slider(lo, hi, std::nullopt, grey);
        s->setAccessibleName(title);
        c->addWidget(s);
        sections->addWidget(box);
    };
    section(QStringLiteral("Blur Intensity"), intensityRow_, intensity_, 5, 100);
    section(QStringLiteral("Corner Radius"), cornerRow_, corner_, 0, 50);
    // This range is only a start; refresh() replaces it with the one cut to the clip's limit.
    section(QStringLiteral("Duration"), durationRow_, duration_, 0.5, 30);
    connect(intensity_, &ValueSlider::edited, this, [this](double v) { clips_.setSelectedBlurRadius(v); });
    connect(corner_, &ValueSlider::edited, this, [this](double v) { clips_.setSelectedBlurCornerRadius(v); });
    connect(duration_, &ValueSlider::edited, this, [this](double v) { clips_.setSelectedClipDuration(v); });

    empty_ = emptyState(QStringLiteral("aqi.medium"), QStringLiteral("No Blur Selected"),
                        QStringLiteral("Select a blur clip on the timeline to edit its properties"));
    layout->addWidget(editor_);
    layout->addWidget(empty_);
    layout->addStretch(1);
    // This stays last: refresh() uses the widget pointers, which have no initial values in the
    // class and would be garbage before the lines above have run.
    start({"timeline", "selectedClipIds"});
}

// Without a blur clip it only swaps the editor for the empty state and stops, so the hidden rows
// keep the texts of the clip shown before.
void EditorBlurPropertiesPanel::refresh() {
    model_ = blurPanelModel(vm_.selectedClip(), clips_.selectedClipLengthLimit());
    setShown(editor_, model_.hasClip);
    setShown(empty_, !model_.hasClip);
    if (!model_.hasClip) return;
    setText(position_, model_.position);
    setText(size_, model_.size);
    setText(intensityRow_.value, model_.intensityText);
    setText(cornerRow_.value, model_.cornerText);
    setText(durationRow_.value, model_.durationText);
    intensity_->setDoubleValue(model_.blurRadius);
    corner_->setDoubleValue(model_.cornerRadius);
    // The range goes in before the value, so that the value meets this clip's limits and not those
    // of the clip shown before.
    duration_->setDoubleRange(model_.durationLo, model_.durationHi);
    duration_->setDoubleValue(model_.duration);
}

} // namespace zavoro::ui::properties
