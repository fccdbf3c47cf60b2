#pragma once
// The "Face Center" block of the video settings for camera-only recordings: a switch that adds
// or removes the face-centre track, and the state of the face analysis behind it.

#include "ui/panels/PanelContext.h"

#include <QWidget>

namespace zavoro::kit {
class AppButton;
class PanelToggleRow;
} // namespace zavoro::kit

namespace zavoro::panels {

class PanelText;

enum class FaceCenterState { off, analysing, ready };
FaceCenterState faceCenterState(const editor::EditorViewModel& vm);
// "1 face center segment", "3 face center segments" for the first face-centre track.
QString faceCenterCountText(const editor::EditorViewModel& vm);

class FaceCenterSection : public QWidget {
    Q_OBJECT
public:
    explicit FaceCenterSection(PanelContext context, QWidget* parent = nullptr);
    kit::PanelToggleRow* faceCenterSwitch() const { return switch_; }
    QWidget* analysingRow() const { return analysing_; }
    PanelText* countLine() const { return count_; }
    kit::AppButton* reanalyzeButton() const { return reanalyze_; }

private:
    void refresh();
    PanelContext ctx_;
    kit::PanelToggleRow* switch_;
    QWidget* status_;
    QWidget* analysing_;
    QWidget* ready_;
    PanelText* count_;
    kit::AppButton* reanalyze_;
    bool refreshing_ = false;
};

} // namespace zavoro::panels
