/*
 * Builds the subtitle panel's controls once, in the constructor, and from then on only moves
 * values between them and the selected clip. On the way in, refresh() has subtitlePanelModel()
 * turn the clip into ready texts and numbers and copies these into the widgets. On the way out, a
 * control's signal calls a setter of subtitles_, and for a look change the switch decides at that
 * moment between the setter for the selected clip and the one for all. Fills of the text box and
 * the colour wells are kept silent, or they would come back as user edits.
 */
#include "ui/properties/EditorSubtitlePropertiesPanel.h"

#include "editor/EditorSubtitleEditing.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/LabeledColorPicker.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/properties/PropertyFormat.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zavoro::ui::properties {

using ui::kit::TextStyle;
using zavoro::timeline::SubtitleClipData;
using Style = SubtitleClipData::SubtitleStyle;
using Editing = zavoro::editor::EditorSubtitleEditing;

namespace {

// The system cyan the subtitle panel tints its sliders and switch with.
const QColor kCyan(50, 173, 230);

// The blocker holds back colorChanged while the colour is set. Without it each refresh would run
// the well's handler, which writes the colour to the selected clip or, with the switch on, to all
// subtitles, and then ends the gesture.
void fill(ui::kit::LabeledColorPicker* well, const zavoro::timeline::Color& color) {
    const QSignalBlocker block(well);
    well->setColor(toQColor(color));
}

} // namespace

// The text is ruled out first, whatever the switch says: (text, true) gives false, (fontSize,
// true) gives true and (fontSize, false) gives false. One clip's words must not overwrite those of
// the others.
bool routesToAllSubtitles(SubtitleControl control, bool applyToAll) {
    return control != SubtitleControl::text && applyToAll;
}

// No selection and a selected clip without subtitle data take the same early return: hasClip stays
// false, clipId stays empty and the texts stay blank, so callers must check hasClip before they
// use the rest.
SubtitlePanelModel subtitlePanelModel(const std::optional<zavoro::timeline::EditorClip>& selected) {
    SubtitlePanelModel m;
    const auto* data = selected ? selected->clipData.get<SubtitleClipData>() : nullptr;
    if (!data) return m;
    m.hasClip = true;
    m.clipId = selected->id;
    m.data = *data;
    m.start = formatTime(selected->startTime);
    // The clip stores a start and a length, so the end is worked out: a clip that starts at 10 and
    // lasts 2.5 ends at 12.5.
    m.end = formatTime(selected->startTime + selected->duration);
    m.fontSizeText = wholeNumber(data->fontSize, QStringLiteral("px"));
    m.backgroundOpacityText = truncatedPercent(data->backgroundOpacity);
    m.shadowRadiusText = wholeNumber(data->shadowRadius, QStringLiteral("px"));
    m.shadowOffsetText = wholeNumber(data->shadowOffsetY, QStringLiteral("px"));
    // The first style that matches wins, and its index is also the index of its chip: a match at 1
    // marks the second chip, "Drop Shadow". When no style matches, matchingPreset stays empty and
    // no chip is marked.
    for (std::size_t i = 0; i < zavoro::timeline::allSubtitleStyles.size(); ++i)
        if (data->matchesStyle(zavoro::timeline::allSubtitleStyles[i])) {
            m.matchingPreset = int(i);
            break;
        }
    return m;
}

SubtitleTextBox::SubtitleTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    // The margins keep the text off the box's edges. setViewportMargins is protected in Qt, so it
    // has to be called from within the subclass.
    setViewportMargins(8, 6, 8, 6);
    // textChanged fires for typing and for setPlainText alike, and QPlainTextEdit has no signal
    // for user edits alone, so the flag tells the two apart.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_) emit edited(toPlainText());
    });
}

// Equal text returns at once, because setPlainText would send the cursor back to the start and
// drop the box's undo history even if nothing differs.
void SubtitleTextBox::fill(const QString& text) {
    if (toPlainText() == text) return;
    // The flag has to be up during the call itself: textChanged is delivered before setPlainText
    // returns, so lowering it afterwards cannot let a late signal through.
    filling_ = true;
    setPlainText(text);
    filling_ = false;
}

// The base class handles the event first, then the panel is told. This runs on every loss of
// focus, also when nothing was typed, so `left` does not imply that an edit took place.
void SubtitleTextBox::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    emit left();
}

// subtitles_ is held as a reference, so the editing object must outlive the panel. The helper
// lambdas that capture by reference are used only while the constructor runs; the handlers
// connected to signals outlive it and capture by value.
EditorSubtitlePropertiesPanel::EditorSubtitlePropertiesPanel(const PanelBinding& binding,
                                                             kit::ThemeManager& theme, QWidget* parent)
    : PropertyPanelView(binding, theme, parent), subtitles_(binding.subtitles) {
    QVBoxLayout* layout = column(this, 16);
    editor_ = new QWidget;
    QVBoxLayout* sections = column(editor_, 16);
    const QFont titleFont = ui::kit::font(TextStyle::caption, QFont::Medium);
    const QFont rowFont = ui::kit::font(TextStyle::caption);
    // An empty title leaves out the heading; the font size section uses this, since its slider row
    // carries a title of its own.
    auto section = [&](int spacing, const QString& title) {
        auto* box = new QWidget;
        QVBoxLayout* c = column(box, spacing);
        if (!title.isEmpty()) c->addWidget(label(title, titleFont, Tone::secondary));
        sections->addWidget(box);
        return c;
    };
    // A look change goes to the selected clip or to all of them, as the switch says now.
    auto route = [this](SubtitleControl control, auto selectedSetter, auto allSetter) {
        // The switch is read on each call and not when the handler is made, so flipping it takes
        // effect with the next change and needs no new connection.
        return [this, control, selectedSetter, allSetter](auto value) {
            if (toAll(control))
                (subtitles_.*allSetter)(value);
            else
                (subtitles_.*selectedSetter)(value);
        };
    };
    // row and s refer to the panel's own members, so this call is what sets the pointers that
    // refresh() later writes the value text and slider position through.
    auto sliderRow = [&](QVBoxLayout* c, const QString& title, ValueRow& row, ValueSlider*& s, double lo,
                         double hi, SubtitleControl control, void (Editing::*one)(double),
                         void (Editing::*all)(double)) {
        row = valueRow(title, rowFont, Tone::secondary);
        c->addWidget(row.row);
        s = slider(lo, hi, std::nullopt, kCyan);
        s->setAccessibleName(title);
        c->addWidget(s);
        connect(s, &ValueSlider::edited, this, route(control, one, all));
    };
    // The caller has to place the returned well in a layout; nothing here does so.
    auto well = [&](const QString& title, SubtitleControl control,
                    void (Editing::*one)(zavoro::timeline::Color),
                    void (Editing::*all)(zavoro::timeline::Color)) {
        auto* w = new ui::kit::LabeledColorPicker(theme, title, Qt::white, false);
        auto write = route(control, one, all);
        // The colour is written before the gesture is ended, so that the change still falls within
        // it. Each colour reported by the well is thus a gesture of its own.
        connect(w, &ui::kit::LabeledColorPicker::colorChanged, this, [this, write](const QColor& c) {
            write(fromQColor(c));
            endGesture();
        });
        return w;
    };
    auto chips = [&](std::vector<ui::kit::SelectionChipGroup::Option> options) {
        auto* group =
            new ui::kit::SelectionChipGroup(theme, ui::kit::SelectionChipGroup::LayoutStyle::fill, 108, 8);
        group->setOptions(std::move(options));
        return group;
    };

    // 1. Timing
    auto* timing = new QWidget;
    auto* timingRow = new QHBoxLayout(timing);
    timingRow->setContentsMargins(0, 0, 0, 0);
    // The tuple carries the address of each label member, so that the loop can store the new label
    // in start_ or end_. The labels begin empty, get their times from refresh(), and offer no
    // editing.
    for (auto [title, target, align] :
         {std::tuple{"Start", &start_, Qt::AlignLeading}, std::tuple{"End", &end_, Qt::AlignTrailing}}) {
        auto* stack = new QWidget;
        QVBoxLayout* c = column(stack, 2);
        QLabel* caption = label(QString::fromUtf8(title), ui::kit::font(TextStyle::caption2), Tone::tertiary);
        *target = label(QString(), ui::kit::font(TextStyle::caption, QFont::Medium), Tone::secondary);
        caption->setAlignment(align);
        (*target)->setAlignment(align);
        c->addWidget(caption);
        c->addWidget(*target);
        timingRow->addWidget(stack);
        // The stretch follows the first stack only, which pushes "End" to the far side of the row.
        if (align == Qt::AlignLeading) timingRow->addStretch(1);
    }
    sections->addWidget(timing);

    // 2. Subtitle Text
    QVBoxLayout* textSection = section(6, QStringLiteral("Subtitle Text"));
    text_ = new SubtitleTextBox;
    text_->setFont(bodyFont());
    text_->setFrameShape(QFrame::NoFrame);
    text_->setMinimumHeight(84);
    text_->setMaximumHeight(120);
    text_->setPlaceholderText(QStringLiteral("Enter subtitle"));
    text_->setAccessibleName(QStringLiteral("Subtitle Text"));
    textSection->addWidget(text_);
    // The words go straight to the selected clip's setter and do not pass through route(), so the
    // switch has no part in it.
    connect(text_, &SubtitleTextBox::edited, this,
            [this](const QString& t) { subtitles_.setSelectedSubtitleText(t); });
    // Typing does not end the gesture with each key; this connection ends it when the box loses
    // focus.
    connect(text_, &SubtitleTextBox::left, this, &EditorSubtitlePropertiesPanel::endGesture);

    // 3. Apply to all
    applyToAll_ = new ui::kit::PanelToggleRow(theme, QStringLiteral("Apply to all subtitles"),
                                              QStringLiteral("rectangle.stack"), true, kCyan);
    // No handler is connected to the switch: turning it on or off changes no clip by itself.
    // refresh() does not set it either, so it keeps its state when another clip is selected.
    sections->addWidget(PropertyPanelView::block(applyToAll_));

    // 4. Word Animation
    QVBoxLayout* animation = section(8, QStringLiteral("Word Animation"));
    // The chip order is bound twice. A click on "Highlight" sends index 1, which picks
    // allSubtitleAnimationTypes[1], while refresh() marks the chip numbered int(animationType).
    // Chips, array and enum values must therefore keep the same order.
    animation_ = chips({{QStringLiteral("None"), std::nullopt, std::nullopt, false},
                        {QStringLiteral("Highlight"), std::nullopt, std::nullopt, false},
                        {QStringLiteral("Drop In"), std::nullopt, std::nullopt, false}});
    animation->addWidget(animation_);
    connect(animation_, &ui::kit::SelectionChipGroup::optionClicked, this, [this](int i) {
        const auto type = zavoro::timeline::allSubtitleAnimationTypes[std::size_t(i)];
        if (toAll(SubtitleControl::wordAnimation))
            subtitles_.setAllSubtitlesAnimationType(type);
        else
            subtitles_.setSelectedSubtitleAnimationType(type);
        endGesture();
    });

    // 5. Style Presets
    QVBoxLayout* presets = section(8, QStringLiteral("Style Presets"));
    auto* grid = new QWidget;
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(8);
    gridLayout->setVerticalSpacing(8);
    // These looks pair up by index with allSubtitleStyles, in the click handler as well as in
    // matchingPreset, so reordering one list means reordering the other.
    const std::array<std::pair<const char*, const char*>, 3> presetLooks{
        std::pair{"Highlighted", "highlighter"}, std::pair{"Drop Shadow", "text.below.photo"},
        std::pair{"Background", "rectangle.fill.on.rectangle.fill"}};
    for (int i = 0; i < 3; ++i) {
        auto* chip = new ui::kit::SelectionChip(theme, QString::fromUtf8(presetLooks[std::size_t(i)].first));
        chip->setSymbol(QString::fromUtf8(presetLooks[std::size_t(i)].second));
        chip->setFixedTileHeight(46);
        // Ignoring the width hint, together with the equal column stretch, gives the three tiles
        // the same width however long their titles are; the small minimum lets them shrink in a
        // narrow panel.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        chip->setMinimumWidth(10);
        gridLayout->addWidget(chip, 0, i);
        gridLayout->setColumnStretch(i, 1);
        presets_[std::size_t(i)] = chip;
        // i is captured by value because the click comes long after the loop has ended. The chosen
        // chip is marked in refresh(), from whether the clip's data matches a style.
        connect(chip, &QAbstractButton::clicked, this, [this, i] {
            const Style style = zavoro::timeline::allSubtitleStyles[std::size_t(i)];
            if (toAll(SubtitleControl::stylePreset))
                subtitles_.applySubtitleStyleToAll(style);
            else
                subtitles_.applySubtitleStyleToSelected(style);
            endGesture();
        });
    }
    presets->addWidget(grid);

    // 6. Font size
    sliderRow(section(6, {}), QStringLiteral("Font Size"), fontSizeRow_, fontSize_, 16, 48,
              SubtitleControl::fontSize, &Editing::setSelectedSubtitleFontSize,
              &Editing::setAllSubtitlesFontSize);

    // 7. Colors
    QVBoxLayout* colors = section(10, QStringLiteral("Colors"));
    textColor_ = well(QStringLiteral("Text Color"), SubtitleControl::textColor,
                      &Editing::setSelectedSubtitleTextColor, &Editing::setAllSubtitlesTextColor);
    highlightColor_ =
        well(QStringLiteral("Highlight Color"), SubtitleControl::highlightColor,
             &Editing::setSelectedSubtitleHighlightColor, &Editing::setAllSubtitlesHighlightColor);
    background_ =
        well(QStringLiteral("Background"), SubtitleControl::backgroundColor,
             &Editing::setSelectedSubtitleBackgroundColor, &Editing::setAllSubtitlesBackgroundColor);
    // The wells were made without a place; this list sets their order on screen.
    for (auto* w : {textColor_, highlightColor_, background_})
        colors->addWidget(w);
    // The slider works on the fraction from 0 to 1, while the label beside it shows a percentage.
    sliderRow(colors, QStringLiteral("Background Opacity"), opacityRow_, opacity_, 0, 1,
              SubtitleControl::backgroundOpacity, &Editing::setSelectedSubtitleBackgroundOpacity,
              &Editing::setAllSubtitlesBackgroundOpacity);

    // 8. Drop Shadow
    QVBoxLayout* shadow = section(10, QStringLiteral("Drop Shadow"));
    sliderRow(shadow, QStringLiteral("Blur"), shadowRadiusRow_, shadowRadius_, 0, 24,
              SubtitleControl::shadowRadius, &Editing::setSelectedSubtitleShadowRadius,
              &Editing::setAllSubtitlesShadowRadius);
    shadowColor_ = well(QStringLiteral("Shadow Color"), SubtitleControl::shadowColor,
                        &Editing::setSelectedSubtitleShadowColor, &Editing::setAllSubtitlesShadowColor);
    shadow->addWidget(shadowColor_);
    sliderRow(shadow, QStringLiteral("Offset Y"), shadowOffsetRow_, shadowOffset_, 0, 12,
              SubtitleControl::shadowOffsetY, &Editing::setSelectedSubtitleShadowOffsetY,
              &Editing::setAllSubtitlesShadowOffsetY);

    // 9. Position
    QVBoxLayout* position = section(8, QStringLiteral("Position"));
    // The same order rule as for the animation chips holds here: the index picks from
    // allSubtitlePositions on a click, and int(position) picks the chip in refresh().
    position_ = chips({{QStringLiteral("Top"), std::nullopt, std::nullopt, false},
                       {QStringLiteral("Center"), std::nullopt, std::nullopt, false},
                       {QStringLiteral("Bottom"), std::nullopt, std::nullopt, false}});
    position->addWidget(position_);
    connect(position_, &ui::kit::SelectionChipGroup::optionClicked, this, [this](int i) {
        const auto place = zavoro::timeline::allSubtitlePositions[std::size_t(i)];
        if (toAll(SubtitleControl::position))
            subtitles_.setAllSubtitlesPosition(place);
        else
            subtitles_.setSelectedSubtitlePosition(place);
        endGesture();
    });

    empty_ = emptyState(QStringLiteral("captions.bubble"), QStringLiteral("No Subtitle Selected"),
                        QStringLiteral("Select a subtitle clip on the timeline to edit its properties"));
    // Both widgets sit in the layout for good, and refresh() shows one and hides the other.
    layout->addWidget(editor_);
    layout->addWidget(empty_);
    layout->addStretch(1);
    // This stays last because refresh() uses the widget pointers set above, and most of them have
    // no initial value in the header.
    start({"timeline", "selectedClipIds"});
}

bool EditorSubtitlePropertiesPanel::applyToAll() const {
    return applyToAll_->isOn();
}

void EditorSubtitlePropertiesPanel::refresh() {
    model_ = subtitlePanelModel(vm_.selectedClip());
    styleTextField(text_, "QPlainTextEdit", theme_.colors());
    setShown(editor_, model_.hasClip);
    setShown(empty_, !model_.hasClip);
    // A newly selected subtitle's words fill the box (none: empty); fills are never written
    // back, so the words keep the timings transcription gave them.
    if (!filled_ || model_.clipId != filledFor_) {
        // On the first pass with nothing selected both ids are empty and compare equal, so filled_
        // is what marks that the box has not been filled yet.
        filled_ = true;
        filledFor_ = model_.clipId;
        text_->fill(model_.hasClip ? QString::fromStdString(model_.data.text) : QString());
    }
    // Without a clip the controls below keep their former values, which is harmless to the display
    // because editor_ is hidden.
    if (!model_.hasClip) return;
    const SubtitleClipData& d = model_.data;
    setText(start_, model_.start);
    setText(end_, model_.end);
    select(animation_, int(d.animationType));
    // An empty matchingPreset equals no index, so all three chips are unmarked; a value of 2 marks
    // only the last.
    for (int i = 0; i < 3; ++i)
        select(presets_[std::size_t(i)], model_.matchingPreset == i);
    setText(fontSizeRow_.value, model_.fontSizeText);
    fontSize_->setDoubleValue(d.fontSize);
    fill(textColor_, d.textColor);
    fill(highlightColor_, d.highlightColor);
    fill(background_, d.backgroundColor);
    setText(opacityRow_.value, model_.backgroundOpacityText);
    opacity_->setDoubleValue(d.backgroundOpacity);
    setText(shadowRadiusRow_.value, model_.shadowRadiusText);
    shadowRadius_->setDoubleValue(d.shadowRadius);
    fill(shadowColor_, d.shadowColor);
    setText(shadowOffsetRow_.value, model_.shadowOffsetText);
    shadowOffset_->setDoubleValue(d.shadowOffsetY);
    select(position_, int(d.position));
}

} // namespace zavoro::ui::properties
