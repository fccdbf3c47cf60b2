#pragma once
// The application's override-cursor stack, shared by every hover region that changes the
// cursor: entering a region pushes its cursor, leaving it pops back to the one before.

#include <QCursor>

namespace zavoro::ui::kit {

// `push` true pushes `cursor` onto the stack; false pops the top and ignores `cursor`. A pop
// on an empty stack does nothing.
void pushOrPopCursor(bool push, const QCursor& cursor = QCursor());

} // namespace zavoro::ui::kit
