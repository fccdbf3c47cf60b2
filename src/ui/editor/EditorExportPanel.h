#pragma once
// The editor's export side panel (320 wide): the Video Quality, Audio and Aspect Ratio options
// over its choices (ExportPanelModel), the red error line, and the button that starts the
// export or, while one runs, cancels it with its progress; after a delivered export, the
// success view with "Show in Folder" and "Done". It shows the editor state's export part
// (editor/EditorExport.h), which keeps the run's outcome, so a reopened panel shows it.

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
class AppButton;
class DropdownSelector;
class PanelToggleRow;
class SelectionChipGroup;
class Switch;
} // namespace zavoro::ui::kit
namespace zavoro::editor {
class EditorExport;
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::editor {

class EditorExportRun;
class ExportPanelModel;

class EditorExportPanel : public QWidget {
    Q_OBJECT
public:
    EditorExportPanel(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                      const services::AppSettingsStore* settings, EditorExportRun& run,
                      std::function<void()> onClose, QWidget* parent = nullptr);
    ~EditorExportPanel() override;

    ExportPanelModel& model() { return *model_; }
    ui::kit::AppButton* exportButton() const { return exportButton_; }
    QLabel* errorLine() const { return error_; }
    // Under the button while an export runs: "About 8 min left" once the run's pace shows.
    QLabel* timeLeftLine() const { return timeLeft_; }
    QWidget* successView() const { return success_; }
    QWidget* options() const { return options_; }
    ui::kit::SelectionChipGroup* chips(const QString& block) const;
    ui::kit::DropdownSelector* bitrateMenu() const { return bitrate_; }
    ui::kit::DropdownSelector* frameRateMenu() const { return frameRate_; }
    QLabel* colorRangeLine() const { return colorLine_; }
    QLabel* codecLine() const { return codecLine_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildOptions();
    void buildSuccess();
    void refresh();
    void pressed();

    zavoro::editor::EditorViewModel& vm_;
    zavoro::editor::EditorExport& export_;
    kit::ThemeManager& theme_;
    EditorExportRun& run_;
    std::function<void()> onClose_;
    std::unique_ptr<ExportPanelModel> model_;
    QScrollArea* scroll_ = nullptr;
    QWidget* options_ = nullptr;
    QWidget* footer_ = nullptr;
    QWidget* success_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    ui::kit::AppButton* exportButton_ = nullptr;
    std::vector<std::pair<QString, ui::kit::SelectionChipGroup*>> groups_;
    ui::kit::DropdownSelector* bitrate_ = nullptr;
    ui::kit::DropdownSelector* frameRate_ = nullptr;
    QLabel* colorLine_ = nullptr;
    QLabel* codecLine_ = nullptr;
    ui::kit::PanelToggleRow* audio_ = nullptr;
    ui::kit::Switch* fill_ = nullptr;
    QWidget* aspect_ = nullptr;
    QLabel* successFile_ = nullptr;
    QLabel* successPlace_ = nullptr;
    QLabel* successNotes_ = nullptr;
    ui::kit::AppButton* reveal_ = nullptr;
};

} // namespace zavoro::ui::editor
