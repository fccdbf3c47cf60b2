#pragma once
// The editor for one open project. It makes the project's editor state (and its preview
// player), loads the project on a later turn while "Loading project..." shows, then lays out
// the main area (the preview, the divider and the timeline over a soft glow), the side panel
// of the editor state's `activePanel` and the tool strip, with the tool strip's tooltip drawn
// over everything. While it shows it holds the editor's keyboard commands; destroying it
// closes the editor state, which saves the project.

#include "editor/EditorTypes.h"
#include "project/Project.h"
#include "ui/editor/EditorEnvironment.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace zavoro::editor {
class EditorViewModel;
class PlayerPreview;
} // namespace zavoro::editor
namespace zavoro::ui::kit {
class FixedTooltipHost;
class FixedTooltipOverlay;
class SpringAnimation;
} // namespace zavoro::ui::kit
namespace zavoro::core {
class Scheduler;
class TimerScheduler;
} // namespace zavoro::core

namespace zavoro::ui::editor {

class EditorExportRun;
class EditorKeyMonitor;
class EditorMainArea;
class EditorPanelShadow;
class EditorPreviewView;
class EditorToolbar;
class ImportMediaButton;
class ResizableDivider;

class EditorView : public QWidget {
    Q_OBJECT
public:
    EditorView(const EditorEnvironment& environment, project::ProjectPtr project, QWidget* parent = nullptr);
    ~EditorView() override;

    const project::ProjectPtr& project() const { return project_; }
    zavoro::editor::EditorViewModel& viewModel() { return *vm_; }
    bool isLoaded() const { return loaded_; }
    // The project's folder is going: the editor lets go of it without saving.
    void discardProject();

    // The height the user chose with the divider (at first what the rows take, up to the
    // default), and the one the timeline gets now (the chosen one within what the window's
    // height leaves it, whether a side panel shows or not).
    double timelineHeight() const { return timelineHeight_; }
    void setTimelineHeight(double height);
    double effectiveTimelineHeight() const;

    // The hosted views (none while loading, and none for a closed side panel).
    EditorToolbar* toolbar() const { return toolbar_; }
    EditorPreviewView* preview() const { return preview_; }
    ResizableDivider* divider() const { return divider_; }
    QWidget* timeline() const { return timeline_; }
    QWidget* sidePanel() const { return panel_; }
    EditorPanelShadow* panelShadow() const { return shadow_; }
    QWidget* mainArea() const;
    ui::kit::FixedTooltipHost& tooltips() { return *tooltips_; }
    EditorKeyMonitor* keyMonitor() const { return keys_.get(); }
    ImportMediaButton* importButton() const { return import_; }
    EditorExportRun& exportRun() { return *run_; }
    // Ends the side panel's slide at once.
    void finishAnimations();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void buildLayout();
    void showPanel(zavoro::editor::ActivePanel panel);
    QWidget* makePanel(zavoro::editor::ActivePanel panel);
    void layoutChildren();

    EditorEnvironment env_;
    project::ProjectPtr project_;
    std::unique_ptr<core::TimerScheduler> ownScheduler_;
    core::Scheduler* scheduler_ = nullptr;
    std::unique_ptr<zavoro::editor::PlayerPreview> player_; // before the editor state, which uses it
    std::unique_ptr<zavoro::editor::EditorViewModel> vm_;
    std::unique_ptr<ui::kit::FixedTooltipHost> tooltips_;
    std::unique_ptr<EditorExportRun> run_;
    std::unique_ptr<EditorKeyMonitor> keys_;
    std::unique_ptr<editing::FileChooser> timelineFiles_; // the subtitle files of the track menus
    std::unique_ptr<editing::FileChooser> panelFiles_;    // the side panels' open dialogs
    bool loadStarted_ = false;
    bool loaded_ = false;
    double timelineHeight_;

    QWidget* loading_ = nullptr;
    EditorMainArea* main_ = nullptr;
    EditorPreviewView* preview_ = nullptr;
    ResizableDivider* divider_ = nullptr;
    QWidget* timeline_ = nullptr;
    EditorToolbar* toolbar_ = nullptr;
    QPointer<QWidget> panel_;
    zavoro::editor::ActivePanel panelShown_ = zavoro::editor::ActivePanel::none;
    EditorPanelShadow* shadow_ = nullptr;
    ui::kit::FixedTooltipOverlay* overlay_ = nullptr;
    ui::kit::SpringAnimation* slide_ = nullptr;
    ImportMediaButton* import_ = nullptr;
    double shownPanelWidth_ = 0; // the side panel's share of the width now (moves while it slides)
};

} // namespace zavoro::ui::editor
