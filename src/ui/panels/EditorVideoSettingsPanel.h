#pragma once
// The "Video" side panel: for a selected video clip its speed and its transition into the
// next clip, and always the main video's look. It keeps the editor state's working look in
// step with the selection. The speed, transition and look sections are the clip property panels';
// for camera-only recordings the look section holds the face centre section.

#include "ui/panels/PanelContext.h"
#include "ui/panels/PanelParts.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace zavoro::ui::panels {

class EditorPanelContainer;
class FaceCenterSection;

class EditorVideoSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorVideoSettingsPanel(PanelContext context, QWidget* parent = nullptr);

    EditorPanelContainer* frame() const { return frame_; }
    // Shown only while a video clip is selected.
    QWidget* clipSections() const { return clipSections_; }
    QWidget* transformSection() const { return transform_; }
    FaceCenterSection* faceCenter() const { return faceCenter_; }
    void reset();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    PanelContext ctx_;
    EditorPanelContainer* frame_;
    QWidget* clipSections_;
    QWidget* transform_;
    FaceCenterSection* faceCenter_ = nullptr;
    QWidget* effectsSlot_ = nullptr;
    QPointer<QWidget> effects_;
    ChangeWatch<std::optional<QUuid>> selectionWatch_;
    bool loaded_ = false;
};

} // namespace zavoro::ui::panels
