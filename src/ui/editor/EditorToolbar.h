#pragma once
// The editor's tool strip: a 48-wide column at the trailing edge of icon buttons that open
// and close the side panels, add text, subtitle and blur clips at the playhead, start face
// blur and silence cutting, import media and export (or cancel the running export). Every
// button reads the editor state and calls its operations; their tooltips go to the editor's
// one tooltip host, shown on the buttons' left.

#include "editor/EditorTypes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include <QMessageBox>
class QScrollArea;

namespace zavoro::ui::kit {
class ThemeManager;
class AppButton;
class FixedTooltipHost;
class FixedTooltipTarget;
} // namespace zavoro::ui::kit
namespace zavoro::core {
class Scheduler;
} // namespace zavoro::core
namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::editor {

class EditorToolbar : public QWidget {
    Q_OBJECT
public:
    // What a button of the strip does when tapped.
    enum class Action {
        exportVideo, // opens the export panel, or cancels the running export
        importMedia, // opens the import menu
        togglePanel, // opens its highlight panel, or closes it when open
        addText,
        addSubtitle,
        addBlur,
        faceBlur,
        cutSilence,
    };
    // One item of the strip, top to bottom; dividers are not items.
    struct Item {
        const char* tooltipId;
        const char* symbol;
        const char* tooltip;
        // The panel whose being open highlights the button (none: never highlighted).
        std::optional<zavoro::editor::ActivePanel> highlightPanel;
        Action action;
        bool dividerAbove = false; // a group of the strip starts here
    };
    // The strip's buttons in order; each is bound to its own action, so a row added or moved
    // changes no other.
    static const std::vector<Item>& items();

    EditorToolbar(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                  ui::kit::FixedTooltipHost& tooltips, core::Scheduler& scheduler, QWidget* parent = nullptr);
    ~EditorToolbar() override;

    // The button with the tooltip id ("export", "layout-panel", ...).
    ui::kit::AppButton* button(const QString& tooltipId) const;
    // What the import button does when tapped (it opens the import menu beside itself).
    void setImportHandler(std::function<void(ui::kit::AppButton* button)> handler) {
        importHandler_ = std::move(handler);
    }
    // Under the export button while an export runs: how far it is and how long it still takes
    // ("37%", "8 min"), named "Export progress" and described "37% exported, about 8 min left".
    QWidget* exportProgress() const { return exportProgress_; }
    bool isShowingFaceBlurWarning() const { return warning_ != nullptr; }
    QMessageBox* faceBlurWarning() const { return warning_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void togglePanel(zavoro::editor::ActivePanel panel);
    void faceBlur();
    void exportTapped();
    std::function<void()> actionOf(const Item& item);
    ui::kit::AppButton* addButton(const Item& item, std::function<void()> action);

    zavoro::editor::EditorViewModel& vm_;
    kit::ThemeManager& theme_;
    ui::kit::FixedTooltipHost& tooltips_;
    core::Scheduler& scheduler_;
    QWidget* column_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::vector<std::pair<QString, ui::kit::AppButton*>> buttons_;
    std::vector<std::pair<QString, ui::kit::FixedTooltipTarget*>> targets_;
    QPointer<QMessageBox> warning_;
    QWidget* exportProgress_ = nullptr;
    std::function<void(ui::kit::AppButton*)> importHandler_;
};

} // namespace zavoro::ui::editor
