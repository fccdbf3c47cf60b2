/*
 * Turns an owner's stream of change names into calls of one refresh function, run once for a
 * change whose name is among the watched ones.
 */
#include "ui/panels/PanelContext.h"

#include "editor/EditorViewModel.h"

#include <string>
#include <vector>

namespace zavoro::ui::panels {

void onPropertyChanges(zavoro::editor::PropertyOwner& state, QObject* receiver,
                       std::initializer_list<const char*> names, std::function<void()> refresh) {
    // Copied into strings because the list's array ends with the call while the connection lives
    // on; the comparison is then one of characters, not of pointers.
    std::vector<std::string> watched(names.begin(), names.end());
    QObject::connect(&state, &zavoro::editor::PropertyOwner::propertyChanged, receiver,
                     [watched = std::move(watched), refresh = std::move(refresh)](const char* name) {
                         for (const std::string& w : watched)
                             if (w == name) {
                                 refresh();
                                 return;
                             }
                     });
}

} // namespace zavoro::ui::panels
