#pragma once
// The "Enhance" side panel: four whole-video enhancements, each a switch with its strength.
// The switches and strengths write the editor state at once; the settings are applied once
// the user pauses: 0.2 s after a switch change, 0.15 s after a strength change, on the editor
// state's clock, holding the editor weakly.

#include "ui/panels/PanelContext.h"
#include "ui/panels/PanelParts.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;

namespace zavoro::ui::kit {
class Switch;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class EditorPanelContainer;

class EditorEnhancementsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double switchDelay = 0.2;
    static constexpr double strengthDelay = 0.15;

    explicit EditorEnhancementsPanel(PanelContext context, QWidget* parent = nullptr);

    EditorPanelContainer* frame() const { return frame_; }
    // Stabilization, noise reduction, smart enhance, detail boost.
    ui::kit::Switch* enhancementSwitch(int index) const { return switches_[std::size_t(index)]; }
    SliderRow* strength(int index) const { return strengths_[std::size_t(index)]; }

private:
    void refresh();
    void watch();
    void scheduleUpdate(double delay);

    PanelContext ctx_;
    EditorPanelContainer* frame_;
    std::array<ui::kit::Switch*, 4> switches_{};
    std::array<SliderRow*, 4> strengths_{};
    bool refreshing_ = false;
    std::array<ChangeWatch<bool>, 5> switchWatch_;
    std::array<ChangeWatch<double>, 5> strengthWatch_;
    // The pending application: a newer change replaces it (its generation no longer matches).
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

} // namespace zavoro::ui::panels
