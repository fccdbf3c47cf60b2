#pragma once
// Where the preview's picture goes: the output's aspect ratio fitted (not filled) into the
// space offered, centred.

#include "editor/EditorTypes.h"

#include <QRectF>

namespace zavoro::ui::editor {

// Width over height of the ratio: 16/9, 9/16, 1, 4/3.
double aspectValue(zavoro::editor::AspectRatio ratio);
QRectF fittedPreviewArea(const QRectF& space, zavoro::editor::AspectRatio ratio);

} // namespace zavoro::ui::editor
