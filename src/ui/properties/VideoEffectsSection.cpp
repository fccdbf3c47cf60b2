/*
 * Shows the transition that leads out of the selected video clip and lets the user compose, apply
 * or remove it. effectsSectionModel turns the clip, the limit and the composer into plain display
 * values; refresh builds that model and writes it into widgets that the constructor made once. The
 * button and input handlers change composer_ or the timeline and then call refresh, so the widgets
 * follow the model. A composed kind and duration stay in composer_ until "Apply Effect";
 * syncTransitionState then reloads the composer from the clip and closes it.
 */
#include "ui/properties/VideoEffectsSection.h"

#include "core/RawValue.h"
#include "editor/EditorClipSettings.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/Style.h"
#include "ui/properties/PropertyFormat.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace zavoro::ui::properties {

using ui::kit::TextStyle;
using zavoro::timeline::TransitionType;
using State = EffectsSectionModel::State;

namespace {
constexpr std::array<core::RawCase<TransitionType, QStringView>, 6> kTransitionNames{{
    {TransitionType::crossDissolve, u"Fade Out/In"},
    {TransitionType::zoomOutIn, u"Zoom Out/In"},
    {TransitionType::slideLeft, u"Slide Left"},
    {TransitionType::slideRight, u"Slide Right"},
    {TransitionType::slideUp, u"Slide Up"},
    {TransitionType::slideDown, u"Slide Down"},
}};
} // namespace

QString transitionName(TransitionType type) {
    return rawValueIn(kTransitionNames, type, {}).toString();
}

namespace {
// Keep the rows in step with kTransitionNames: the composer's dropdown asks both tables for each
// entry of allTransitionTypes. A further row also needs the array size raised.
constexpr std::array<core::RawCase<TransitionType, QStringView>, 6> kTransitionSymbols{{
    {TransitionType::crossDissolve, u"circle.lefthalf.filled"},
    {TransitionType::zoomOutIn, u"arrow.left.and.right.circle"},
    {TransitionType::slideLeft, u"arrow.left.circle"},
    {TransitionType::slideRight, u"arrow.right.circle"},
    {TransitionType::slideUp, u"arrow.up.circle"},
    {TransitionType::slideDown, u"arrow.down.circle"},
}};
} // namespace

QString transitionIcon(TransitionType type) {
    return rawValueIn(kTransitionSymbols, type, {}).toString();
}

// The early returns leave the remaining fields at their defaults. With no next clip, composing
// therefore stays false even while composer.visible is true, which hides an open composer without
// closing it.
EffectsSectionModel effectsSectionModel(const std::optional<zavoro::timeline::EditorClip>& selected,
                                        bool hasNext, double limit, const TransitionComposer& composer) {
    EffectsSectionModel m;
    if (!selected || selected->clipData.type() != zavoro::timeline::ClipType::video) return m;
    if (!hasNext) {
        m.state = State::noNextClip;
        return m;
    }
    m.state = selected->outTransition ? State::effectApplied : State::noEffect;
    if (selected->outTransition) {
        // These two lines describe the stored transition and take its duration unbounded; only the
        // composer's duration below is held to the limit.
        m.currentEffect = QStringLiteral("Current Effect: ") + transitionName(selected->outTransition->type);
        m.currentDuration =
            QStringLiteral("Duration: ") + fixed(selected->outTransition->duration, 2, QStringLiteral("s"));
    }
    m.composing = composer.visible;
    // A limit under 0.1 is raised to 0.1 so that the range never turns upside down. The duration
    // is then bounded from below and above: with a limit of 0.6, a composer duration of 1.0 shows
    // as "0.60s", and with a limit of 0.03 it shows as "0.10s". composer.duration itself is not
    // changed, so the 1.0 comes back once the limit allows it.
    m.limit = std::max(limit, 0.1);
    m.shownDuration = std::min(std::max(composer.duration, 0.1), m.limit);
    m.shownDurationText = fixed(m.shownDuration, 2, QStringLiteral("s"));
    m.sliderHi = m.limit;
    return m;
}

// Makes every widget up front, whatever the selection is; refresh later only shows, hides and
// fills them.
VideoEffectsSection::VideoEffectsSection(const PanelBinding& binding, kit::ThemeManager& theme,
                                         QWidget* parent)
    : PropertyPanelView(binding, theme, parent) {
    QVBoxLayout* outer = column(this, 0);
    auto* body = new QWidget;
    QVBoxLayout* stack = column(body, 10);
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(6);
    headerRow->addWidget(symbol(QStringLiteral("sparkles"), 12, Tone::secondary));
    headerRow->addWidget(
        label(QStringLiteral("Effects"), ui::kit::font(TextStyle::subheadline), Tone::secondary));
    headerRow->addStretch(1);
    stack->addWidget(header);
    const QFont small = ui::kit::font(TextStyle::caption2);
    hint_ = label(QStringLiteral("Select a video clip to add transition effects."), small, Tone::tertiary);
    hint_->setWordWrap(true);
    stack->addWidget(hint_);

    auto button = [&](const QString& title, const QString& icon, ui::kit::AppButtonStyle style) {
        auto* b = new ui::kit::AppButton(theme);
        b->setTitle(title);
        b->setSymbol(icon);
        b->setButtonStyle(style);
        b->setButtonSize(ui::kit::AppButtonSize::small);
        return b;
    };

    clipView_ = new QWidget;
    QVBoxLayout* clip = column(clipView_, 8);
    QLabel* caption = label(QStringLiteral("Transition Effect (Between Current And Next Clip)"),
                            ui::kit::font(TextStyle::caption), Tone::secondary);
    caption->setWordWrap(true);
    clip->addWidget(caption);
    message_ = label(QString(), small, Tone::tertiary);
    message_->setWordWrap(true);
    clip->addWidget(message_);
    current_ = new QWidget;
    QVBoxLayout* currentLines = column(current_, 6);
    currentEffect_ = label(QString(), small, Tone::primary);
    currentDuration_ = label(QString(), small, Tone::tertiary);
    currentLines->addWidget(currentEffect_);
    currentLines->addWidget(currentDuration_);
    clip->addWidget(current_);
    appliedButtons_ = new QWidget;
    QVBoxLayout* appliedColumn = column(appliedButtons_, 8);
    change_ = button(QStringLiteral("Change Effect"), QStringLiteral("slider.horizontal.3"),
                     ui::kit::AppButtonStyle::primary);
    remove_ =
        button(QStringLiteral("Remove"), QStringLiteral("xmark.circle"), ui::kit::AppButtonStyle::secondary);
    appliedColumn->addWidget(change_, 0, Qt::AlignLeading);
    appliedColumn->addWidget(remove_, 0, Qt::AlignLeading);
    clip->addWidget(appliedButtons_);
    add_ = button(QStringLiteral("Add New Effect"), QStringLiteral("plus"), ui::kit::AppButtonStyle::primary);
    clip->addWidget(add_, 0, Qt::AlignLeading);

    composerView_ = new QWidget;
    QVBoxLayout* compose = column(composerView_, 8);
    compose->addWidget(label(QStringLiteral("Effect"), ui::kit::font(TextStyle::caption), Tone::secondary));
    std::vector<QVariant> kinds;
    for (TransitionType t : zavoro::timeline::allTransitionTypes)
        kinds.emplace_back(int(t));
    // The entries travel as the int value of the transition type, and the lambdas cast it back for
    // name and icon. The starting value of 0 is replaced by refresh, which selects the composer's
    // type whenever the composer shows.
    kind_ = new ui::kit::SimpleDropdownSelector(
        theme, kinds, QVariant(0),
        {[](const QVariant& v) { return transitionName(TransitionType(v.toInt())); },
         [](const QVariant& v) { return transitionIcon(TransitionType(v.toInt())); },
         {}});
    compose->addWidget(kind_);
    auto* durationBox = new QWidget;
    QVBoxLayout* durationColumn = column(durationBox, 6);
    durationRow_ = valueRow(QStringLiteral("Duration"), ui::kit::font(TextStyle::caption), Tone::secondary);
    durationRow_.value->setFont(small);
    durationColumn->addWidget(durationRow_.row);
    // The upper bound of 2.0 is only a start: refresh sets the range to the clip's own limit.
    duration_ = slider(0.1, 2.0, 0.05);
    duration_->setAccessibleName(QStringLiteral("Transition Duration"));
    durationColumn->addWidget(duration_);
    compose->addWidget(durationBox);
    auto* actions = new QWidget;
    QVBoxLayout* actionColumn = column(actions, 8);
    apply_ =
        button(QStringLiteral("Apply Effect"), QStringLiteral("checkmark"), ui::kit::AppButtonStyle::primary);
    cancel_ = button(QStringLiteral("Cancel"), QStringLiteral("xmark"), ui::kit::AppButtonStyle::secondary);
    actionColumn->addWidget(apply_, 0, Qt::AlignHCenter);
    actionColumn->addWidget(cancel_, 0, Qt::AlignHCenter);
    compose->addWidget(actions);
    clip->addWidget(composerView_);
    stack->addWidget(clipView_);
    outer->addWidget(PropertyPanelView::block(body));

    // Opens the composer with the type and duration it already holds. After a sync on a clip
    // without a transition these are a cross dissolve of 1.0.
    add_->setAction([this] {
        composer_.visible = true;
        refresh();
    });
    // Loads the stored transition first, so that changing an effect starts from what the clip has
    // now.
    change_->setAction([this] {
        if (const auto clip = selectedVideoClip(); clip && clip->outTransition) {
            composer_.type = clip->outTransition->type;
            composer_.duration = clip->outTransition->duration;
        }
        composer_.visible = true;
        refresh();
    });
    connect(kind_, &ui::kit::SimpleDropdownSelector::selectedWritten, this, [this](const QVariant& v) {
        composer_.type = TransitionType(v.toInt());
        refresh();
    });
    // Stores the raw slider value; refresh bounds it and writes the bounded one back to slider and
    // text.
    connect(duration_, &ValueSlider::edited, this, [this](double v) {
        composer_.duration = v;
        refresh();
    });
    apply_->setAction([this] {
        if (const auto clip = selectedVideoClip()) {
            // Applies the bounded duration that the user sees, not composer_.duration, which may
            // lie beyond the limit.
            clips_.applyTransition(composer_.type, clip->id, model_.shownDuration);
            endGesture();
        }
        // Runs even when no video clip is selected, so the composer closes in either case. With a
        // clip, it reads back what the timeline holds after the edit.
        syncTransitionState();
        refresh();
    });
    remove_->setAction([this] {
        // Without a video clip nothing happens, and the composer stays as it is.
        const auto clip = selectedVideoClip();
        if (!clip) return;
        clips_.removeTransition(clip->id);
        endGesture();
        syncTransitionState();
        refresh();
    });
    cancel_->setAction([this] {
        syncTransitionState();
        refresh();
    });
    // Comes last because refresh writes through the widget pointers, which are unset until the
    // lines above have run.
    start({"timeline", "selectedClipIds"});
}

// Returns a copy of the clip as it is at the time of the call. Edits go through clips_ by id, so a
// caller needs a new copy to see their result.
std::optional<zavoro::timeline::EditorClip> VideoEffectsSection::selectedVideoClip() const {
    auto clip = vm_.selectedClip();
    if (!clip || clip->clipData.type() != zavoro::timeline::ClipType::video) return std::nullopt;
    return clip;
}

// Touches composer_ only, so a caller must refresh afterwards for the widgets to follow.
void VideoEffectsSection::syncTransitionState() {
    const auto clip = selectedVideoClip();
    if (clip && clip->outTransition) {
        composer_.type = clip->outTransition->type;
        composer_.duration = clip->outTransition->duration;
    } else {
        composer_.type = TransitionType::crossDissolve;
        composer_.duration = 1.0;
    }
    composer_.visible = false;
}

void VideoEffectsSection::refresh() {
    // The first display and a change of the first selected clip start the composer afresh.
    const std::optional<QUuid> first = vm_.selectedClipId();
    // started_ covers a first display with nothing selected, where both ids are empty and compare
    // equal. Because ids are compared, not clips, a timeline change to the same clip leaves an
    // open composer and its choices alone.
    if (!started_ || first != firstSelected_) {
        started_ = true;
        firstSelected_ = first;
        syncTransitionState();
    }
    const auto clip = selectedVideoClip();
    const bool hasNext = clip && clips_.nextClipForTransition(clip->id).has_value();
    // hasNext implies a clip, so the dereference is valid. The 0.0 is never read, as the model
    // returns before it uses the limit.
    const double limit = hasNext ? clips_.maxTransitionDuration(clip->id) : 0.0;
    model_ = effectsSectionModel(clip, hasNext, limit, composer_);

    setShown(hint_, model_.state == State::noVideoClip);
    setShown(clipView_, model_.state != State::noVideoClip);
    if (model_.state == State::noVideoClip) return;
    const bool applied = model_.state == State::effectApplied;
    setText(message_,
            model_.state == State::noNextClip
                ? QStringLiteral("No next clip on this track. Add or move another clip to apply transition.")
                : QStringLiteral("No effect on selected clip."));
    setShown(message_, !applied);
    setShown(current_, applied);
    setShown(appliedButtons_, applied);
    setShown(add_, model_.state == State::noEffect);
    setText(currentEffect_, model_.currentEffect);
    setText(currentDuration_, model_.currentDuration);
    setShown(composerView_, model_.composing);
    // A closed composer is not filled; the handlers that open it call refresh, which fills it
    // then.
    if (!model_.composing) return;
    select(kind_, QVariant(int(composer_.type)));
    setText(durationRow_.value, model_.shownDurationText);
    // The range goes in before the value, so that the value is set against this clip's limit and
    // not the one left by the clip before.
    duration_->setDoubleRange(0.1, model_.sliderHi);
    duration_->setDoubleValue(model_.shownDuration);
}

} // namespace zavoro::ui::properties
