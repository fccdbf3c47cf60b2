#include "services/EditorCommands.h"

namespace zavoro::services {

void EditorCommands::post(const QString& name) {
    if (name == QLatin1String(undoName))
        emit undoEditor();
    else if (name == QLatin1String(redoName))
        emit redoEditor();
}

} // namespace zavoro::services
