#pragma once
// The camera bubble's window and content: the newest camera picture (mirrored while
// "cameraMirror" is on) clipped to a circle or a continuous rounded rectangle, dark grey until
// a picture arrives, and the context menu. The camera runs while the window is on screen and
// follows the camera chosen in the bar; its pictures come from a `CameraPreview` whose look cuts
// them to the bubble, so the view only copies them out. Its aspect is kept while the user
// resizes it.

#include "recording/CameraPreview.h"
#include "ui/recording/CameraBubble.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace zavoro::ui::recording {

class CameraBubbleView : public QWidget {
    Q_OBJECT
public:
    CameraBubbleView(CameraPiPWindowController& controller,
                     const CameraPiPWindowController::Services& services);
    ~CameraBubbleView() override;

    // The camera preview the bubble shows.
    ::zavoro::recording::CameraPreview& preview() { return *preview_; }
    // The clip the content is drawn in now (the radius on its way while it animates).
    QPainterPath outline() const;
    double shownCornerRadius() const { return shownRadius_; }
    // The context menu as it would open now.
    QMenu* buildContextMenu();

    // The shape's aspect, handed to the window manager and held on every resize.
    void setShape(core::CameraAspectRatio shape);
    void animateCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void startCamera();
    void updateTarget();

    CameraPiPWindowController& controller_;
    CameraPiPWindowController::Services s_;
    std::shared_ptr<::zavoro::recording::CoverLook> look_ =
        std::make_shared<::zavoro::recording::CoverLook>();
    std::optional<capture::CameraSource> source_; // the camera the preview opens
    std::unique_ptr<::zavoro::recording::CameraPreview> preview_;
    double shownRadius_ = 12;
    QVariantAnimation radius_;
    core::CameraAspectRatio shape_ = core::CameraAspectRatio::circle;
    bool fitting_ = false;
};

} // namespace zavoro::ui::recording
