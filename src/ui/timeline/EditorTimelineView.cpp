/*
 * Builds the timeline panel and keeps its parts in step. Toolbar and ruler sit above the scroll
 * area, so they stay in place while headers and tracks move vertically together. Sideways movement
 * is reported by the tracks area and passed to the ruler. When the view model reports a timeline
 * change, the shown tracks are collected again and handed to the headers, and the row area is
 * resized to match.
 */
#include "ui/timeline/EditorTimelineView.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/ThemeManager.h"
#include "ui/timeline/TimeRulerView.h"
#include "ui/timeline/TimelineGeometry.h"
#include "ui/timeline/TimelineToolbar.h"
#include "ui/timeline/TimelineTracksArea.h"
#include "ui/timeline/TrackHeadersView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstring>

namespace zavoro::ui::timeline {

namespace {

// A line or a blank cell in one of the theme's colours.
class Fill : public QWidget {
public:
    enum class Role { outline, secondary };
    Fill(kit::ThemeManager& theme, Role role, QWidget* parent) : QWidget(parent), theme_(theme), role_(role) {
        // Colours are looked up on each paint, so a repaint is enough to pick up the new theme.
        connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::ThemeColors& c = theme_.colors();
        QPainter(this).fillRect(rect(), role_ == Role::outline ? c.buttonOutline : c.backgroundSecondary);
    }

private:
    kit::ThemeManager& theme_;
    Role role_;
};

} // namespace

EditorTimelineView::EditorTimelineView(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                                       TimelineServices services, QWidget* parent)
    : QWidget(parent), vm_(viewModel), theme_(theme) {
    setAccessibleName(QStringLiteral("Timeline"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    toolbar_ = new TimelineToolbar(vm_, theme_, services.tooltips, services.tooltipScheduler, this);
    column->addWidget(toolbar_);
    auto* toolbarDivider = new Fill(theme_, Fill::Role::outline, this);
    toolbarDivider->setFixedHeight(1);
    column->addWidget(toolbarDivider);

    auto* rulerRow = new QHBoxLayout;
    rulerRow->setSpacing(0);
    auto* corner = new Fill(theme_, Fill::Role::secondary, this);
    // Corner and divider use the same widths as the header column and its divider below, so the
    // ruler and the tracks start at the same x.
    corner->setFixedSize(int(kTrackHeaderWidth), int(kRulerHeight));
    rulerRow->addWidget(corner);
    auto* rulerDivider = new Fill(theme_, Fill::Role::outline, this);
    rulerDivider->setFixedSize(int(kHeaderDividerWidth), int(kRulerHeight));
    rulerRow->addWidget(rulerDivider);
    ruler_ = new TimeRulerView(vm_, theme_, this);
    rulerRow->addWidget(ruler_, 1);
    column->addLayout(rulerRow);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content follow the viewport's width, which the tracks area needs to fill the space
    // beside the headers.
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* content = new Fill(theme_, Fill::Role::secondary, nullptr);
    auto* block = new QVBoxLayout(content);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    auto* rows = new QHBoxLayout;
    rows->setSpacing(0);
    headers_ = new TrackHeadersView(vm_, theme_, services.fileChooser, content);
    rows->addWidget(headers_, 0, Qt::AlignTop);
    auto* headerDivider = new Fill(theme_, Fill::Role::outline, content);
    headerDivider->setFixedWidth(int(kHeaderDividerWidth));
    rows->addWidget(headerDivider);
    tracks_ = new TimelineTracksArea(vm_, theme_, services.settings, content);
    rows->addWidget(tracks_, 1, Qt::AlignTop);
    block->addLayout(rows);
    // Takes up the height left over when there are few tracks, so the rows stay at the top instead
    // of spreading out.
    block->addStretch(1);
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);

    connect(tracks_, &TimelineTracksArea::scrollOffsetChanged, ruler_, &TimeRulerView::setScrollOffset);
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this, [this](const char* name) {
        // The property name arrives as a C string, so its characters are compared, not its
        // address.
        if (!std::strcmp(name, "timeline")) refreshTracks();
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
    // The signal only reports later changes, so the tracks present at construction are loaded
    // here.
    refreshTracks();
}

void EditorTimelineView::refreshTracks() {
    std::vector<zavoro::timeline::EditorTrack> shown;
    const auto& doc = vm_.timeline();
    for (std::size_t i : shownTrackIndices(doc))
        shown.push_back(doc.tracks[i]);
    // Computed before the vector is moved into the headers, since its size can no longer be relied
    // on afterwards. Headers and rows get their data from the same list, so they show the same
    // number of tracks.
    const int height = int(kTrackHeight * double(shown.size()));
    headers_->setVisibleTracks(std::move(shown));
    tracks_->setFixedHeight(height);
}

double EditorTimelineView::heightForRows() const {
    // The 1 is the divider line under the toolbar, matching the fixed height set in the
    // constructor.
    return kTimelineToolbarHeight + 1 + kRulerHeight + tracks_->tracksHeight() + kTrackHeight / 2;
}

void EditorTimelineView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), theme_.colors().backgroundSecondary);
}

void EditorTimelineView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The stored zoom takes the view's each time it comes on screen.
    vm_.timeline.modify([this](zavoro::timeline::EditorTimeline& doc) { doc.zoom = vm_.timelineZoom(); });
}

} // namespace zavoro::ui::timeline
