#pragma once
// The zoom side panel: three collapsible sections, the zoom segments, camera zoom clips and
// main video zoom clips. Each counts its items, adds one at the playhead and edits the
// selected one; the sections open after the selection or the section the editor asks for.

#include "ui/panels/PanelContext.h"
#include "ui/panels/PanelParts.h"
#include "ui/panels/ZoomModels.h"

#include <QAbstractButton>
#include <QUuid>
#include <QWidget>

#include <array>
#include <set>

namespace zavoro::ui::kit {
class AppButton;
class DropdownSelector;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class EditorPanelContainer;

// One section's body.
class ZoomUnifiedSection : public QWidget {
    Q_OBJECT
public:
    ZoomUnifiedSection(PanelContext context, FocusedZoom focus, QWidget* parent = nullptr);
    FocusedZoom focus() const { return focus_; }
    PanelText* countLine() const { return count_; }
    ui::kit::AppButton* addButton() const { return add_; }
    QWidget* itemEditor() const { return editor_; }
    QWidget* animation() const { return animation_; }
    ui::kit::DropdownSelector* effectMenu() const { return effect_; }
    SliderRow* transition() const { return ramp_; }
    QWidget* positionRow() const { return position_; }
    PanelText* positionValue() const { return positionValue_; }
    SliderRow* scale() const { return scale_; }
    SliderRow* duration() const { return duration_; }
    ui::kit::AppButton* deleteButton() const { return delete_; }
    void refresh();

private:
    PanelContext ctx_;
    FocusedZoom focus_;
    PanelText* count_;
    ui::kit::AppButton* add_;
    QWidget* editor_;
    QWidget* animation_;
    ui::kit::DropdownSelector* effect_;
    SliderRow* ramp_;
    QWidget* position_;
    PanelText* positionValue_;
    SliderRow* scale_;
    SliderRow* duration_;
    ui::kit::AppButton* delete_;
};

// A card with a header button (symbol, title, chevron) over its content while expanded.
class CollapsibleZoomSection : public QWidget {
    Q_OBJECT
public:
    CollapsibleZoomSection(kit::ThemeManager& theme, FocusedZoom focus, QWidget* content,
                           QWidget* parent = nullptr);
    QAbstractButton* header() const { return header_; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    QString chevron() const;

signals:
    void headerClicked();

private:
    QAbstractButton* header_;
    QWidget* content_;
    bool expanded_ = true;
};

class EditorMagicZoomPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorMagicZoomPanel(PanelContext context, QWidget* parent = nullptr);
    EditorPanelContainer* frame() const { return frame_; }
    const std::set<FocusedZoom>& expandedSections() const { return expanded_; }
    CollapsibleZoomSection* section(FocusedZoom focus) const { return sections_[std::size_t(focus)]; }
    ZoomUnifiedSection* body(FocusedZoom focus) const { return bodies_[std::size_t(focus)]; }

private:
    void sync();
    void showExpansion();

    PanelContext ctx_;
    EditorPanelContainer* frame_;
    std::array<CollapsibleZoomSection*, 3> sections_{};
    std::array<ZoomUnifiedSection*, 3> bodies_{};
    std::set<FocusedZoom> expanded_{FocusedZoom::magic};
    ChangeWatch<std::optional<QUuid>> selectionWatch_;
    ChangeWatch<std::optional<zavoro::editor::MagicZoomPanelSection>> overrideWatch_;
};

} // namespace zavoro::ui::panels
