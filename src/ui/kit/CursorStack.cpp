/*
 * Works on Qt's application-wide override-cursor stack, where a pop removes the top cursor whoever
 * pushed it.
 */
#include "ui/kit/CursorStack.h"

#include <QGuiApplication>

namespace zavoro::ui::kit {

void pushOrPopCursor(bool push, const QCursor& cursor) {
    if (push)
        QGuiApplication::setOverrideCursor(cursor);
    else if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace zavoro::ui::kit
