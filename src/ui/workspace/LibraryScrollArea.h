#pragma once
// The Library page's scrolling part: the row of filter chips over the project list, moving as
// one under one scroll bar. The list's grid keeps its own scrolling, and with it its paging
// and its keyboard moves; above it, the chip row and the list's header scroll away first. So
// the bar's first pixels move the chips and the header out of sight and the rest scroll the
// grid, and a move the grid makes itself (a key, a card brought into view) moves the bar.

#include <QWidget>

class QScrollBar;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::workspace {

class VideoListView;

struct LibraryScrollSplit {
    int collapse = 0; // how far the chips and the list's header have moved up
    int grid = 0;     // the grid's own scroll position
};
// Where the page's scroll `value` puts the chips and the grid, `collapsible` being the height
// above the grid that scrolls away.
LibraryScrollSplit splitLibraryScroll(int value, int collapsible);
// The page's scroll range for a grid whose content is `gridContent` high in a viewport of
// `gridViewport`.
int libraryScrollRange(int collapsible, int gridContent, int gridViewport);
// The page's value once the grid scrolled itself to `gridValue`, the page standing at `current`.
int libraryScrollValueForGrid(int current, int gridValue, int collapsible);

class LibraryScrollArea : public QWidget {
    Q_OBJECT
public:
    // Takes `chips` (a row of fixed height) and `list` as its children.
    LibraryScrollArea(QWidget* chips, VideoListView* list, kit::ThemeManager& theme,
                      QWidget* parent = nullptr);

    QScrollBar* scrollBar() const { return bar_; }
    // The chip row's and the list header's height together.
    int collapsibleHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateRange();
    void apply(int value);
    void gridScrolled(int gridValue);
    void revealCurrentCard();
    void restyle();

    QWidget* chips_;
    VideoListView* list_;
    kit::ThemeManager& theme_;
    QScrollBar* bar_;
    bool applying_ = false;
};

} // namespace zavoro::ui::workspace
