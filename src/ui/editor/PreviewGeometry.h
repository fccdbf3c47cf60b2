#pragma once
// Where the preview's picture goes: the output's aspect ratio fitted (not filled) into the
// space offered, centred.

#include "editor/EditorTypes.h"

#include <QRectF>

namespace zavoro::ui {

// Width over height of the ratio: 16/9, 9/16, 1, 4/3.
double aspectValue(editor::AspectRatio ratio);
QRectF fittedPreviewArea(const QRectF& space, editor::AspectRatio ratio);

} // namespace zavoro::ui
