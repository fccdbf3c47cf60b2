/*
 * Shows a switch for the face centre track and, below it, either a progress row or a segment count
 * with a button to analyse again. The widgets hold no state of their own: refresh() derives
 * everything from the view model, at construction, after a click and when the timeline or the
 * analysing flag changes. A click goes to the view model first and is then checked against the
 * result.
 */
#include "ui/panels/FaceCenterSection.h"

#include "editor/EditorFaces.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/Style.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/PanelFormat.h"
#include "ui/panels/PanelParts.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

// The track is tested first, so an analysis running without a face centre track still counts as
// off.
FaceCenterState faceCenterState(const zavoro::editor::EditorViewModel& vm) {
    if (!vm.faces().hasFaceCenterTrack()) return FaceCenterState::off;
    return vm.isAnalyzing() ? FaceCenterState::analysing : FaceCenterState::ready;
}

// Stops at the first face centre track and counts its clips; the empty string means that there is
// no such track, which refresh() uses to hide the ready block.
QString faceCenterCountText(const zavoro::editor::EditorViewModel& vm) {
    for (const auto& t : vm.timeline().tracks)
        if (t.type == zavoro::timeline::TrackType::faceCenter)
            return countText(static_cast<long long>(t.clips.size()), QStringLiteral("face center segment"));
    return {};
}

FaceCenterSection::FaceCenterSection(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context),
      switch_(new ui::kit::PanelToggleRow(ctx_.theme, QStringLiteral("Face Center"),
                                          QStringLiteral("face.smiling"), false,
                                          ctx_.theme.colors().accentPrimary)),
      count_(new PanelText(ctx_.theme, QString(), ui::kit::TextStyle::caption,
                           &kit::ThemeColors::textSecondary)),
      reanalyze_(new ui::kit::AppButton(ctx_.theme)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(switch_);
    auto* description = new PanelText(
        ctx_.theme,
        QStringLiteral("Auto-adjust video position to keep your face centered when aspect ratio changes"),
        ui::kit::TextStyle::caption2, &kit::ThemeColors::textTertiary);
    description->setWrapping(true);
    column->addWidget(description);

    QVBoxLayout* statusColumn = nullptr;
    status_ = makeColumn(8, &statusColumn);
    statusColumn->addWidget(makeDivider(ctx_.theme));
    analysing_ = new QWidget;
    auto* analysingRow = new QHBoxLayout(analysing_);
    analysingRow->setContentsMargins(0, 0, 0, 0);
    analysingRow->setSpacing(8);
    auto* spinner = new QProgressBar;
    // A range of 0 to 0 makes the bar show movement instead of a percentage.
    spinner->setRange(0, 0); // indeterminate
    spinner->setTextVisible(false);
    spinner->setFixedSize(40, 4);
    analysingRow->addWidget(spinner);
    analysingRow->addWidget(new PanelText(ctx_.theme, QStringLiteral("Detecting face..."),
                                          ui::kit::TextStyle::caption, &kit::ThemeColors::textSecondary));
    analysingRow->addStretch(1);
    statusColumn->addWidget(analysing_);
    QVBoxLayout* readyColumn = nullptr;
    ready_ = makeColumn(8, &readyColumn);
    auto* countRow = new QHBoxLayout;
    countRow->setContentsMargins(0, 0, 0, 0);
    auto* check = new SymbolTitle(ctx_.theme, QStringLiteral("checkmark.circle.fill"), QString(),
                                  ui::kit::TextStyle::caption, &kit::ThemeColors::textSecondary);
    countRow->addWidget(check);
    countRow->addWidget(count_);
    countRow->addStretch(1);
    readyColumn->addLayout(countRow);
    reanalyze_->setTitle(QStringLiteral("Re-analyze"));
    reanalyze_->setSymbol(QStringLiteral("arrow.triangle.2.circlepath"));
    reanalyze_->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    reanalyze_->setButtonSize(ui::kit::AppButtonSize::small);
    reanalyze_->setAccessibleName(QStringLiteral("Re-analyze"));
    readyColumn->addWidget(reanalyze_, 0, Qt::AlignLeft);
    statusColumn->addWidget(ready_);
    column->addWidget(status_);

    // refresh() sets the switch itself, and refreshing_ keeps such a change from being taken for a
    // click that would add or remove the track.
    connect(switch_, &ui::kit::PanelToggleRow::isOnChanged, this, [this](bool on) {
        if (refreshing_) return;
        if (on)
            ctx_.vm.faces().enableFaceCenter();
        else
            ctx_.vm.faces().disableFaceCenter();
        // For example, if enabling adds no track, the state is still off and the switch goes back
        // to off.
        refresh(); // shows the new state only when the timeline changed
    });
    // Nothing is refreshed here; the progress row appears when the view model reports a change of
    // isAnalyzing.
    reanalyze_->setAction([this] { ctx_.vm.faces().analyzeFaceCenter(); });
    // Has to come after the layouts are joined, because setVisible(true) on a widget without a
    // parent would open it as a window.
    refresh();
    // Ends the movement started by the first refresh(), so the switch appears at its position
    // instead of sliding there.
    switch_->toggle()->finishAnimations();
    onPropertyChanges(ctx_.vm, this, {"timeline", "isAnalyzing"}, [this] { refresh(); });
}

// Off hides the whole status block. Otherwise one inner part shows at most: the progress row while
// analysing, or the count and button when ready. The flag must be cleared on leaving, or later
// clicks would be ignored.
void FaceCenterSection::refresh() {
    refreshing_ = true;
    const FaceCenterState state = faceCenterState(ctx_.vm);
    switch_->setOn(state != FaceCenterState::off);
    status_->setVisible(state != FaceCenterState::off);
    analysing_->setVisible(state == FaceCenterState::analysing);
    const QString count = faceCenterCountText(ctx_.vm);
    ready_->setVisible(state == FaceCenterState::ready && !count.isEmpty());
    count_->setText(count);
    refreshing_ = false;
}

} // namespace zavoro::ui::panels
