#pragma once
// The layout panel's background block: the eight preset pictures and the imported one, the
// kind chips with their colour wells, and the background blur. Tiles, the import and the blur
// switch apply the settings at once; the kind, the colours and the blur amount are watched
// and applied 0.5 s after the last change (the editor state's debounce).

#include "timeline/BackgroundSettings.h"
#include "ui/panels/PanelContext.h"
#include "ui/panels/PanelParts.h"

#include <QWidget>

#include <tuple>
#include <vector>

class QVBoxLayout;

namespace zavoro::ui::kit {
class AppButton;
class LabeledColorPicker;
class PanelToggleRow;
class SelectionChipGroup;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class BackgroundThumbnailView;
class CustomBackgroundThumbnailView;

class BackgroundSection : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundSection(PanelContext context, QWidget* parent = nullptr);

    const std::vector<BackgroundThumbnailView*>& presetTiles() const { return presets_; }
    CustomBackgroundThumbnailView* importedTile() const { return imported_; }
    ui::kit::AppButton* uploadButton() const { return upload_; }
    ui::kit::SelectionChipGroup* kindChips() const { return kinds_; }
    const std::vector<ui::kit::LabeledColorPicker*>& colorPickers() const { return pickers_; }
    ui::kit::PanelToggleRow* blurSwitch() const { return blur_; }
    SliderRow* blurAmount() const { return blurAmount_; }
    // Asks the file chooser for a picture and imports it; false when nothing was picked.
    bool importPicture();

signals:
    // An import's preview has been made and the settings applied.
    void importFinished();

private:
    void refresh();
    void rebuildPickers(const std::vector<QString>& labels);
    void edit(const std::function<void(zavoro::timeline::BackgroundSettings&)>& change);
    void watchForApply();

    PanelContext ctx_;
    std::vector<BackgroundThumbnailView*> presets_;
    CustomBackgroundThumbnailView* imported_;
    ui::kit::AppButton* upload_;
    ui::kit::SelectionChipGroup* kinds_;
    QVBoxLayout* pickerColumn_ = nullptr;
    std::vector<ui::kit::LabeledColorPicker*> pickers_;
    std::vector<QString> pickerLabels_;
    ui::kit::PanelToggleRow* blur_;
    SliderRow* blurAmount_;
    bool refreshing_ = false;
    ChangeWatch<zavoro::timeline::BackgroundType> kindWatch_;
    ChangeWatch<zavoro::timeline::Color> solidWatch_;
    ChangeWatch<std::vector<zavoro::timeline::Color>> gradientWatch_;
    ChangeWatch<double> blurWatch_;
};

} // namespace zavoro::ui::panels
