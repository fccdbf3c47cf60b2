#pragma once
// The ruler above the tracks: a tick every second, labels at an interval that follows the
// zoom, and the playhead's handle. It does not scroll: it draws at the tracks' horizontal
// offset. A click or a drag on it moves the playhead, within the timeline.

#include <QWidget>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::timeline {

class TimeRulerView : public QWidget {
    Q_OBJECT

public:
    TimeRulerView(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                  QWidget* parent = nullptr);

    // The tracks content's x at the ruler's left edge, negated: 0 at the start, negative when
    // scrolled towards later times.
    void setScrollOffset(double offset);
    double scrollOffset() const { return scrollOffset_; }

    static constexpr double majorTickHeight = 12;
    static constexpr double minorTickHeight = 6;
    static constexpr double labelOffset = 16;
    static constexpr double playheadHandleHeight = 16;
    static constexpr double playheadHandleWidth = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void seekTo(double x);

    zavoro::editor::EditorViewModel& vm_;
    kit::ThemeManager& theme_;
    double scrollOffset_ = 0;
};

} // namespace zavoro::ui::timeline
