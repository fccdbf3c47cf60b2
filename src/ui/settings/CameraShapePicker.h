#pragma once
// The row of five shape buttons of the camera card: a circle and four rectangles, each with its
// icon, name and aspect. A click writes the shape's stored value; the button whose value equals
// the text read is drawn as chosen (none for a text naming no shape).

#include "ui/kit/AppButton.h"
#include "ui/kit/Theme.h"
#include "ui/settings/CameraOverlayGeometry.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace zavoro::ui::settings {

// A shape button's tile: the accent tint while chosen (under the pointer too), else the
// tertiary background under the pointer and the page's own at rest; the outline is the accent
// while chosen, else the outline colour.
QColor cameraShapeOptionFill(bool selected, bool hovered, const kit::ThemeColors& palette);
QColor cameraShapeOptionBorder(bool selected, const kit::ThemeColors& palette);

class CameraShapeOption : public ui::kit::AppButton {
    Q_OBJECT
public:
    CameraShapeOption(kit::ThemeManager& theme, const CameraShapeLook& look, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool isHovered() const { return hovered_; }
    const CameraShapeLook& look() const { return look_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintLabel(QPainter& painter, const QRectF& rect) const;

    kit::ThemeManager& theme_;
    CameraShapeLook look_;
    bool selected_ = false;
    bool hovered_ = false;
};

class CameraShapePicker : public QWidget {
    Q_OBJECT
public:
    CameraShapePicker(kit::ThemeManager& theme, std::function<QString()> read,
                      std::function<void(const QString&)> write, QWidget* parent = nullptr);
    // Reads the stored shape again.
    void refresh();
    const std::vector<CameraShapeOption*>& options() const { return options_; }

private:
    std::function<QString()> read_;
    std::vector<CameraShapeOption*> options_;
};

} // namespace zavoro::ui::settings
