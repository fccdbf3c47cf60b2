#pragma once
// The thin red frame with a dot near each corner that marks a recorded area on the screen
// while it is prepared and recorded. Its window lies on top of everything, lets every click
// through (an empty input shape) and is shaped to the ring and the dots, so without a
// compositing manager the area inside is never covered. The capture leaves it out of the
// picture like every window of ours.

#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <array>

namespace zavoro::ui::selection {

// The frame of an area `width` × `height` drawn `borderWidth` wide centred on the area's edge,
// in a view grown by `borderWidth` on every side.
class RecordingBorderView : public QWidget {
    Q_OBJECT
public:
    RecordingBorderView(double width, double height, double borderWidth = kBorderWidth,
                        QWidget* parent = nullptr);

    static constexpr double kBorderWidth = 3;
    static constexpr double kDotSize = 8;
    static constexpr double kDotInset = 8; // the dots' centres from the view's corners

    // The dots' centres, top left, top right, bottom left, bottom right.
    std::array<QPointF, 4> dotCentres() const;
    // What the view paints: the ring and the dots (with their glow), in view coordinates.
    QRegion paintedRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double width_, height_, borderWidth_;
};

class RecordingAreaBorderController {
public:
    RecordingAreaBorderController() = default;
    ~RecordingAreaBorderController();
    RecordingAreaBorderController(const RecordingAreaBorderController&) = delete;
    RecordingAreaBorderController& operator=(const RecordingAreaBorderController&) = delete;

    // Removes a border still up, then frames `area`: points of the primary display, origin at its
    // top-left corner.
    void show(const QRectF& area);
    // Closes the border window when there is one.
    void remove();
    QWidget* borderWindow() const { return window_; }

private:
    QPointer<QWidget> window_;
};

} // namespace zavoro::ui::selection
