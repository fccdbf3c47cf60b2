/*
 * Declares a widget that holds its frame and three sections by pointer and offers them through
 * getters; it stores no context, so its behaviour after construction rests on connections made in
 * the constructor.
 */
#pragma once
// The "Layout" side panel: the canvas ratio, the background and the drawn cursor.

#include "ui/panels/PanelContext.h"

#include <QWidget>

namespace zavoro::ui::panels {

class BackgroundSection;
class CursorSection;
class EditorAspectRatioOptionBlock;
class EditorPanelContainer;

class EditorLayoutPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorLayoutPanel(PanelContext context, QWidget* parent = nullptr);
    EditorPanelContainer* frame() const { return frame_; }
    EditorAspectRatioOptionBlock* canvasRatio() const { return ratio_; }
    BackgroundSection* background() const { return background_; }
    CursorSection* cursor() const { return cursor_; }

private:
    // None of the four has an initialiser; the constructor must set them.
    EditorPanelContainer* frame_;
    EditorAspectRatioOptionBlock* ratio_;
    BackgroundSection* background_;
    CursorSection* cursor_;
};

} // namespace zavoro::ui::panels
