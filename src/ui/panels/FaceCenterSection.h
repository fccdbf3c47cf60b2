#pragma once
// The "Face Center" block of the video settings for camera-only recordings: a switch that adds
// or removes the face-centre track, and the state of the face analysis behind it.

#include "ui/panels/PanelContext.h"

#include <QWidget>

namespace zavoro::ui::kit {
class AppButton;
class PanelToggleRow;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class PanelText;

enum class FaceCenterState { off, analysing, ready };
FaceCenterState faceCenterState(const zavoro::editor::EditorViewModel& vm);
// "1 face center segment", "3 face center segments" for the first face-centre track.
QString faceCenterCountText(const zavoro::editor::EditorViewModel& vm);

class FaceCenterSection : public QWidget {
    Q_OBJECT
public:
    explicit FaceCenterSection(PanelContext context, QWidget* parent = nullptr);
    ui::kit::PanelToggleRow* faceCenterSwitch() const { return switch_; }
    QWidget* analysingRow() const { return analysing_; }
    PanelText* countLine() const { return count_; }
    ui::kit::AppButton* reanalyzeButton() const { return reanalyze_; }

private:
    void refresh();
    PanelContext ctx_;
    ui::kit::PanelToggleRow* switch_;
    QWidget* status_;
    QWidget* analysing_;
    QWidget* ready_;
    PanelText* count_;
    ui::kit::AppButton* reanalyze_;
    bool refreshing_ = false;
};

} // namespace zavoro::ui::panels
