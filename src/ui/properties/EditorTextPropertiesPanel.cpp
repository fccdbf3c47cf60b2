/*
 * Builds the text panel's controls once and ties each to one setter of clips_, so that a user's
 * change goes to the selected text clip. In the other direction refresh() asks textPanelModel()
 * for the clip's values, formatted texts and visibility flags, then copies them into the widgets.
 * The menus take their names, descriptions and symbols from textEffectEntry() and
 * textAnimationEntry(). Values set by refresh() in the content field and the colour wells must not
 * return as edits, so the field listens to user typing only and the wells are filled with their
 * signals blocked.
 */
#include "ui/properties/EditorTextPropertiesPanel.h"

#include "editor/EditorClipSettings.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/LabeledColorPicker.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/properties/PropertyFormat.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace zavoro::ui::properties {

using ui::kit::TextStyle;
using zavoro::timeline::TextAlignment;
using zavoro::timeline::TextAnimationType;
using zavoro::timeline::TextEffect;

namespace {

// This array sets the meaning of the alignment chips in both directions: a click uses its index to
// find the alignment, and textPanelModel() looks up the alignment to find the index. The numeric
// values of the enum therefore do not matter, but the chips must be listed in this order.
constexpr std::array kAlignments{TextAlignment::leading, TextAlignment::center, TextAlignment::trailing};

// A string_view need not end in a null character, so its length is passed along; fromUtf8 then
// makes a copy that does not depend on the view.
QString raw(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Signals are blocked because the well's colorChanged handler cannot tell a refresh from a user's
// choice: it would write the colour to the clip and end the gesture.
void fill(ui::kit::LabeledColorPicker* well, const zavoro::timeline::Color& color) {
    const QSignalBlocker block(well);
    well->setColor(toQColor(color));
}

} // namespace

// The name is the effect's raw value from the timeline code, while the description and symbol
// exist only here. A new effect needs a case of its own to get them.
MenuEntry textEffectEntry(TextEffect effect) {
    const QString name = raw(zavoro::timeline::rawValue(effect));
    switch (effect) {
    case TextEffect::none:
        return {name, QStringLiteral("No effect"), QStringLiteral("textformat")};
    case TextEffect::glow:
        return {name, QStringLiteral("Soft glowing aura"), QStringLiteral("sparkle")};
    case TextEffect::outline:
        return {name, QStringLiteral("Colored stroke outline"), QStringLiteral("square.dashed")};
    case TextEffect::neon:
        return {name, QStringLiteral("Vibrant neon glow"), QStringLiteral("light.max")};
    case TextEffect::shadow3D:
        return {name, QStringLiteral("3D depth shadow"), QStringLiteral("cube")};
    case TextEffect::gradient:
        return {name, QStringLiteral("Color gradient fill"), QStringLiteral("paintpalette")};
    case TextEffect::blur:
        return {name, QStringLiteral("Motion blur trail"), QStringLiteral("wind")};
    }
    // The switch has no default, which lets the compiler warn about an effect left out. This line
    // serves values outside the enum, possible because the menu casts plain integers, and gives
    // them no description or symbol.
    return {name, {}, {}};
}

// The entries leave the description empty, and the animation menu below passes no description
// function to match.
MenuEntry textAnimationEntry(TextAnimationType type) {
    const QString name = raw(zavoro::timeline::rawValue(type));
    switch (type) {
    case TextAnimationType::none:
        return {name, {}, QStringLiteral("minus")};
    case TextAnimationType::fade:
        return {name, {}, QStringLiteral("circle.dotted")};
    case TextAnimationType::zoom:
        return {name, {}, QStringLiteral("plus.magnifyingglass")};
    case TextAnimationType::slideLeft:
        return {name, {}, QStringLiteral("arrow.left")};
    case TextAnimationType::slideRight:
        return {name, {}, QStringLiteral("arrow.right")};
    case TextAnimationType::slideTop:
        return {name, {}, QStringLiteral("arrow.down")};
    case TextAnimationType::slideBottom:
        return {name, {}, QStringLiteral("arrow.up")};
    }
    return {name, {}, {}};
}

// An empty selection and a clip that holds no text data both return the default model with hasClip
// false, so the rest of the model has meaning only when hasClip is true.
TextPanelModel textPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected) {
    TextPanelModel m;
    const auto* data = selected ? selected->clipData.get<zavoro::timeline::TextClipData>() : nullptr;
    if (!data) return m;
    m.hasClip = true;
    m.clipId = selected->id;
    m.data = *data;
    m.fontSizeText = wholeNumber(data->fontSize, QStringLiteral("px"));
    m.verticalPositionText = truncatedPercent(data->position.y);
    m.shadowText = wholeNumber(data->shadowRadius, QStringLiteral("px"));
    m.intensityText = truncatedPercent(data->effectIntensity);
    m.animationDurationText = fixed(data->animation.duration, 1, QStringLiteral("s"));
    // These three flags decide which dependent controls refresh() shows: the background ones need
    // a colour to be present, the effect ones an effect other than none, and the duration an
    // animation other than none.
    m.showsBackgroundControls = data->backgroundColor.has_value();
    m.showsEffectControls = data->effect != TextEffect::none;
    m.showsAnimationDuration = data->animation.animation != TextAnimationType::none;
    // The distance from the start of the array is the chip index: leading gives 0, center 1 and
    // trailing 2. A value not in the array would give 3, one past the last chip.
    m.alignmentIndex =
        int(std::find(kAlignments.begin(), kAlignments.end(), data->alignment) - kAlignments.begin());
    return m;
}

// The local helpers capture by reference and are used only while the constructor runs. The
// handlers they connect live on with the widgets, so those capture `this` and the setter pointer
// by value.
EditorTextPropertiesPanel::EditorTextPropertiesPanel(const PanelBinding& binding, kit::ThemeManager& theme,
                                                     QWidget* parent)
    : PropertyPanelView(binding, theme, parent) {
    QVBoxLayout* layout = column(this, 16);
    editor_ = new QWidget;
    QVBoxLayout* blocks = column(editor_, 16);
    const QFont titleFont = ui::kit::font(TextStyle::caption, QFont::Medium);
    const QFont rowFont = ui::kit::font(TextStyle::caption);
    auto block = [&](int spacing, const QString& title) {
        auto* box = new QWidget;
        QVBoxLayout* c = column(box, spacing);
        if (!title.isEmpty()) c->addWidget(label(title, titleFont, Tone::secondary));
        // The class name is needed here: the lambda being defined is also called block and hides
        // the inherited function.
        blocks->addWidget(PropertyPanelView::block(box));
        return c;
    };
    // The references row and s let one helper set the member pointers of every slider row;
    // refresh() later writes the value text and the position through them.
    auto sliderRow = [&](QVBoxLayout* c, const QString& title, ValueRow& row, ValueSlider*& s, double lo,
                         double hi, void (zavoro::editor::EditorClipSettings::*setter)(double)) {
        row = valueRow(title, rowFont, Tone::secondary);
        c->addWidget(row.row);
        s = slider(lo, hi);
        s->setAccessibleName(title);
        c->addWidget(s);
        connect(s, &ValueSlider::edited, this, [this, setter](double v) { (clips_.*setter)(v); });
    };
    // The opacity argument is true for the background well alone. The well is returned without a
    // place in a layout, which the caller must give it.
    auto well = [&](const QString& title, bool opacity,
                    void (zavoro::editor::EditorClipSettings::*setter)(zavoro::timeline::Color)) {
        auto* w = new ui::kit::LabeledColorPicker(theme, title, Qt::white, opacity);
        // The write comes before endGesture(), so the new colour belongs to the gesture that is
        // being closed.
        connect(w, &ui::kit::LabeledColorPicker::colorChanged, this, [this, setter](const QColor& c) {
            (clips_.*setter)(fromQColor(c));
            endGesture();
        });
        return w;
    };

    // Content
    QVBoxLayout* content = block(6, QStringLiteral("Content"));
    content_ = new QLineEdit;
    content_->setPlaceholderText(QStringLiteral("Enter text"));
    content_->setAccessibleName(QStringLiteral("Content"));
    content_->setFrame(false);
    content_->setFont(bodyFont());
    content_->setTextMargins(10, 10, 10, 10);
    content->addWidget(content_);
    // textEdited is sent for the user's typing but not for setText, so refresh() can fill the
    // field with no guard flag.
    connect(content_, &QLineEdit::textEdited, this,
            [this](const QString& text) { clips_.setSelectedTextContent(text); });
    // editingFinished comes on Return as well as when focus is lost, so a gesture can end while
    // the cursor is still in the field.
    connect(content_, &QLineEdit::editingFinished, this, &EditorTextPropertiesPanel::endGesture);

    // The block gets no heading, as the slider row already shows its own title.
    sliderRow(block(6, {}), QStringLiteral("Font Size"), fontSizeRow_, fontSize_, 12, 120,
              &zavoro::editor::EditorClipSettings::setSelectedTextFontSize);

    // Colors
    QVBoxLayout* colors = block(10, QStringLiteral("Colors"));
    textColor_ =
        well(QStringLiteral("Text Color"), false, &zavoro::editor::EditorClipSettings::setSelectedTextColor);
    colors->addWidget(textColor_);
    // This row is put together by hand because the clear button has to stand between the title and
    // the well.
    auto* backgroundRow = new QWidget;
    auto* bg = new QHBoxLayout(backgroundRow);
    bg->setContentsMargins(0, 0, 0, 0);
    bg->setSpacing(6);
    bg->addWidget(label(QStringLiteral("Background"), rowFont, Tone::secondary));
    bg->addStretch(1);
    clearBackground_ = new ui::kit::AppButton(theme);
    clearBackground_->setSymbol(QStringLiteral("xmark"));
    clearBackground_->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    clearBackground_->setButtonSize(ui::kit::AppButtonSize::mini);
    clearBackground_->setAccessibleName(QStringLiteral("Clear Background"));
    clearBackground_->setAction([this] {
        clips_.clearSelectedTextBackground();
        endGesture();
    });
    // The well has no title because the row's label already names it, so the accessible name has
    // to be set separately on the next line.
    background_ = well(QString(), true, &zavoro::editor::EditorClipSettings::setSelectedTextBackgroundColor);
    background_->setAccessibleName(QStringLiteral("Background"));
    bg->addWidget(clearBackground_);
    bg->addWidget(background_);
    colors->addWidget(backgroundRow);

    // Alignment
    QVBoxLayout* align = block(6, QStringLiteral("Alignment"));
    alignment_ =
        new ui::kit::SelectionChipGroup(theme, ui::kit::SelectionChipGroup::LayoutStyle::fill, 108, 8);
    // The order must follow kAlignments: a click on "Right" sends index 2, which picks trailing.
    alignment_->setOptions(
        {{QStringLiteral("Left"), QStringLiteral("text.alignleft"), std::nullopt, false},
         {QStringLiteral("Center"), QStringLiteral("text.aligncenter"), std::nullopt, false},
         {QStringLiteral("Right"), QStringLiteral("text.alignright"), std::nullopt, false}});
    align->addWidget(alignment_);
    connect(alignment_, &ui::kit::SelectionChipGroup::optionClicked, this, [this](int index) {
        clips_.setSelectedTextAlignment(kAlignments[std::size_t(index)]);
        endGesture();
    });

    // The value is the fraction position.y from 0 to 1, which the label shows as a percentage.
    // This panel has no control for the horizontal place.
    sliderRow(block(6, {}), QStringLiteral("Vertical Position"), verticalRow_, vertical_, 0, 1,
              &zavoro::editor::EditorClipSettings::setSelectedTextVerticalPosition);

    // Drop Shadow
    QVBoxLayout* shadow = block(10, QStringLiteral("Drop Shadow"));
    sliderRow(shadow, QStringLiteral("Blur"), shadowRow_, shadow_, 0, 20,
              &zavoro::editor::EditorClipSettings::setSelectedTextShadowRadius);
    shadowColor_ = well(QStringLiteral("Shadow Color"), false,
                        &zavoro::editor::EditorClipSettings::setSelectedTextShadowColor);
    shadow->addWidget(shadowColor_);

    // Effect
    QVBoxLayout* effect = block(10, QStringLiteral("Effect"));
    // The menu holds QVariants, so each effect travels as its integer value and is cast back in
    // the callbacks. refresh() has to pass the same integer form for the menu to find the entry.
    std::vector<QVariant> effects;
    for (TextEffect e : zavoro::timeline::allTextEffects)
        effects.emplace_back(int(e));
    // The 0 is only a starting value; refresh() selects the clip's own effect once a text clip is
    // selected.
    effect_ = new ui::kit::SimpleDropdownSelector(
        theme, effects, QVariant(0),
        {[](const QVariant& v) { return textEffectEntry(TextEffect(v.toInt())).name; },
         [](const QVariant& v) { return textEffectEntry(TextEffect(v.toInt())).symbol; },
         [](const QVariant& v) { return textEffectEntry(TextEffect(v.toInt())).description; }});
    effect->addWidget(effect_);
    connect(effect_, &ui::kit::SimpleDropdownSelector::selectedWritten, this, [this](const QVariant& v) {
        clips_.setSelectedTextEffect(TextEffect(v.toInt()));
        endGesture();
    });
    // The colour and the intensity share one container, so a single call in refresh() hides or
    // shows both.
    effectControls_ = new QWidget;
    QVBoxLayout* effectColumn = column(effectControls_, 10);
    effectColor_ = well(QStringLiteral("Effect Color"), false,
                        &zavoro::editor::EditorClipSettings::setSelectedTextEffectColor);
    effectColumn->addWidget(effectColor_);
    sliderRow(effectColumn, QStringLiteral("Intensity"), intensityRow_, intensity_, 0, 1,
              &zavoro::editor::EditorClipSettings::setSelectedTextEffectIntensity);
    effect->addWidget(effectControls_);

    // Animation
    QVBoxLayout* animation = block(10, QStringLiteral("Animation"));
    std::vector<QVariant> types;
    for (TextAnimationType t : zavoro::timeline::allTextAnimationTypes)
        types.emplace_back(int(t));
    // The empty third function means that the entries have no description line; the names and
    // symbols come from textAnimationEntry().
    animation_ = new ui::kit::SimpleDropdownSelector(
        theme, types, QVariant(0),
        {[](const QVariant& v) { return textAnimationEntry(TextAnimationType(v.toInt())).name; },
         [](const QVariant& v) { return textAnimationEntry(TextAnimationType(v.toInt())).symbol; },
         {}});
    animation->addWidget(animation_);
    connect(animation_, &ui::kit::SimpleDropdownSelector::selectedWritten, this, [this](const QVariant& v) {
        clips_.setSelectedTextAnimation(TextAnimationType(v.toInt()));
        endGesture();
    });
    animationControls_ = new QWidget;
    QVBoxLayout* durationColumn = column(animationControls_, 10);
    // The range starts at 0.1 and not at 0, so the slider offers no animation without length.
    sliderRow(durationColumn, QStringLiteral("Duration"), durationRow_, animationDuration_, 0.1, 2.0,
              &zavoro::editor::EditorClipSettings::setSelectedTextAnimationDuration);
    animation->addWidget(animationControls_);

    empty_ = emptyState(QStringLiteral("textformat"), QStringLiteral("No Text Selected"),
                        QStringLiteral("Select a text clip on the timeline to edit its properties"));
    layout->addWidget(editor_);
    layout->addWidget(empty_);
    layout->addStretch(1);
    // By now each widget that refresh() uses exists. Creating one after this call would risk a
    // refresh through a pointer not yet set.
    start({"timeline", "selectedClipIds"});
}

void EditorTextPropertiesPanel::refresh() {
    model_ = textPanelModel(vm_.selectedClip());
    styleTextField(content_, "QLineEdit", theme_.colors());
    setShown(editor_, model_.hasClip);
    setShown(empty_, !model_.hasClip);
    // The field shows the selected clip's words (none: empty) whatever changed them: typing
    // here, an undo or a redo; the panel's own fills are never written back.
    const QString words = model_.hasClip ? QString::fromStdString(model_.data.text) : QString();
    // While the user types, the clip's text usually already equals the field's, and skipping
    // setText then keeps the cursor, the selection and the field's undo history.
    if (content_->text() != words) {
        // This has to be worked out before filledFor_ is overwritten below, or every clip would
        // look like the one shown before.
        const bool sameClip = filled_ && model_.clipId == filledFor_;
        // setText moves the cursor to the end, so its place is read first.
        const int cursor = content_->cursorPosition();
        content_->setText(words);
        // The new words may be shorter: with the cursor at 8 and an undo that leaves 5 characters,
        // it goes to 5. For another clip the old place means nothing, and the cursor stays at the
        // end.
        if (sameClip) content_->setCursorPosition(std::min(cursor, int(words.size())));
    }
    filled_ = true;
    filledFor_ = model_.clipId;
    // The content field has been emptied by this point; the other controls keep their former
    // values, hidden along with editor_.
    if (!model_.hasClip) return;
    const zavoro::timeline::TextClipData& d = model_.data;
    setText(fontSizeRow_.value, model_.fontSizeText);
    fontSize_->setDoubleValue(d.fontSize);
    fill(textColor_, d.textColor);
    setShown(clearBackground_, model_.showsBackgroundControls);
    setShown(background_, model_.showsBackgroundControls);
    // The colour is optional, so it may be read only when present; otherwise the hidden well keeps
    // its former colour.
    if (d.backgroundColor) fill(background_, *d.backgroundColor);
    select(alignment_, model_.alignmentIndex);
    setText(verticalRow_.value, model_.verticalPositionText);
    vertical_->setDoubleValue(d.position.y);
    setText(shadowRow_.value, model_.shadowText);
    shadow_->setDoubleValue(d.shadowRadius);
    fill(shadowColor_, d.shadowColor);
    select(effect_, QVariant(int(d.effect)));
    setShown(effectControls_, model_.showsEffectControls);
    // The effect's colour and intensity are filled even while their container is hidden, so they
    // are already right when it appears.
    fill(effectColor_, d.effectColor);
    setText(intensityRow_.value, model_.intensityText);
    intensity_->setDoubleValue(d.effectIntensity);
    select(animation_, QVariant(int(d.animation.animation)));
    setShown(animationControls_, model_.showsAnimationDuration);
    setText(durationRow_.value, model_.animationDurationText);
    // The duration too is set while hidden, so picking an animation reveals the clip's stored
    // value.
    animationDuration_->setDoubleValue(d.animation.duration);
}

} // namespace zavoro::ui::properties
