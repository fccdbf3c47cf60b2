#pragma once
// One card of the library grid, painted: the 160 × 90 thumbnail with its duration, the name
// (with a star for a favourite), the resolution, camera and export badges, the creation date,
// and on the right the Edit button (only under the pointer) and the menu button.
//
// The grid's delegate paints cards through paintProjectCard and hit-tests them through
// projectCardGeometry; both are plain functions of the card's rectangle. The pointer's
// arrival and departure move each card's hover look along a spring (response 0.3 s, damping
// 0.7): fill, outline, shadows, a scale to 1.005, and the play mark and Edit button growing
// in from nothing.

#include "ui/kit/Motion.h"
#include "ui/kit/Theme.h"

#include "project/Project.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>

class QPainter;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::workspace {

inline constexpr double kProjectCardHeight = 122; // 16 + 90 + 16
inline constexpr double kProjectCardMinWidth = 500;
inline constexpr double kProjectGridSpacing = 16;

struct ProjectCardGeometry {
    QRectF card;
    QRectF thumbnail;
    QRectF info;       // name, badges and date
    QRectF editButton; // there only under the pointer
    QRectF menuButton;
};
ProjectCardGeometry projectCardGeometry(const QRectF& card);

struct ProjectCardState {
    // How far the hover look shows: 0 at rest, 1 under the pointer (a spring may pass 1 briefly).
    double hover = 0;
    QImage thumbnail; // null: the placeholder
};
// The card's scale about its centre at `hover`.
double projectCardScale(double hover);
// How far a card's painting reaches beyond its rectangle (its shadow and its scale).
inline constexpr int kProjectCardPaintMargin = 28;
void paintProjectCard(QPainter& painter, const QRectF& card, const project::Project& project,
                      const ProjectCardState& state, const kit::ThemeColors& palette);
// The grid's "Loading more..." row.
void paintLoadingRow(QPainter& painter, const QRectF& rect, const kit::ThemeColors& palette);

// Paints the model's cards; clicks on a card go out as the signals below.
class ProjectCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `thumbnail` gives a card's picture (null while none is loaded); it is asked only for
    // cards being painted.
    ProjectCardDelegate(kit::ThemeManager& theme, std::function<QImage(const project::ProjectPtr&)> thumbnail,
                        QObject* parent = nullptr);

    // The card under the pointer (-1: none) and its project (none: no card); the hover looks of
    // the old and the new card start moving. `now` is the motion clock's time.
    void setHoveredRow(int row, const project::ProjectPtr& project, double now);
    // The width of every card (the grid's column less its spacing).
    void setCardWidth(int width) { cardWidth_ = width; }
    int hoveredRow() const { return hoveredRow_; }
    void setClock(ui::kit::MotionClock clock) { clock_ = std::move(clock); }
    // How far `project`'s hover look shows now.
    double hoverOf(const QUuid& project) const;
    // The projects whose hover looks move now (settled ones at rest are forgotten).
    QList<QUuid> movingHovers();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void tapped(const project::ProjectPtr& project);
    void editRequested(const project::ProjectPtr& project);
    // The menu button was clicked (or the card right-clicked) at `globalPos`.
    void menuRequested(const project::ProjectPtr& project, const QPoint& globalPos);

private:
    kit::ThemeManager& theme_;
    std::function<QImage(const project::ProjectPtr&)> thumbnail_;
    ui::kit::MotionClock clock_ = ui::kit::steadyMotionClock();
    int hoveredRow_ = -1;
    QUuid hoveredProject_;
    QHash<QUuid, ui::kit::Motion> hovers_;
    int cardWidth_ = int(kProjectCardMinWidth);
};

} // namespace zavoro::ui::workspace
