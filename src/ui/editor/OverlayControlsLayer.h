#pragma once
// The boxes laid over the preview's picture: the orange zoom box of the selected Vuzev Adaz
// segment (drag it to move the zoom's centre, drag a corner to change its scale, with the
// scale on a badge) and the cyan box of the selected blur region (drag it to move the
// region, a corner to resize it, under a "BLUR" badge). While a drag runs only the boxes
// move; its release writes once: the zoom at once, the blur 50 ms later to the clip it was
// dragged on (a newer release within those 50 ms replaces it).

#include "ui/editor/OverlayGeometry.h"

#include <QUuid>
#include <QWidget>

#include <memory>

namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor
namespace zavoro::core {
class Scheduler;
} // namespace zavoro::core

namespace zavoro::ui::editor {

class OverlayControlsLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr double blurWriteDelay = 0.05;

    OverlayControlsLayer(zavoro::editor::EditorViewModel& viewModel, core::Scheduler& scheduler,
                         QWidget* parent = nullptr);
    ~OverlayControlsLayer() override;

    // The boxes shown now (none when nothing of their kind is selected).
    std::optional<overlay::Box> zoomBox() const;
    std::optional<overlay::Box> blurBox() const;
    // The zoom badge's text ("1.9x") and where the badges are centred.
    QString zoomBadgeText() const;
    static QColor orange();
    static QColor cyan();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Target { none, zoomBox, zoomHandle, blurBox, blurHandle };
    struct Pending;
    std::optional<int> zoomSegment() const;
    std::optional<zavoro::timeline::BlurClipData> selectedBlur() const;
    void finishDrag(QPointF translation);
    void scheduleBlurWrite(std::function<void()> write);

    zavoro::editor::EditorViewModel& vm_;
    core::Scheduler& scheduler_;
    Target target_ = Target::none;
    overlay::Handle handle_ = overlay::Handle::topLeft;
    QPointF pressAt_;
    bool dragging_ = false;
    overlay::DragState zoomDrag_;
    overlay::DragState blurDrag_;
    QUuid dragClip_; // the blur clip under the drag
    std::shared_ptr<Pending> pending_;
};

} // namespace zavoro::ui::editor
