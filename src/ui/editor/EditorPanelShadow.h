#pragma once
// The soft shadow the editor lays over the side panel's leading edge: a 32-wide strip of a
// horizontal gradient from black at 25 % through 5 % to clear, blurred by 12 and shifted 16
// toward the leading side. It takes no pointer events.

#include <QImage>
#include <QWidget>

namespace zavoro::ui::editor {

class EditorPanelShadow : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripWidth = 32;
    static constexpr int blurRadius = 12;
    static constexpr int leadingShift = 16;

    explicit EditorPanelShadow(QWidget* parent = nullptr);

    // Where the shadow lies when the side panel's leading edge is at x = `panelLeft`, over
    // `height`: the strip shifted by leadingShift, grown by the blur on both sides.
    static QRect shadowGeometry(int panelLeft, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage cached_;
    double cachedRatio_ = 0;
    int cachedHeight_ = -1;
};

} // namespace zavoro::ui::editor
