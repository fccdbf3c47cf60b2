#include "services/WorkspaceTab.h"

namespace zavoro {

QString rawValue(WorkspaceTab tab) {
    switch (tab) {
    case WorkspaceTab::library:
        return QStringLiteral("Library");
    case WorkspaceTab::editor:
        return QStringLiteral("Editor");
    case WorkspaceTab::workspaceTeamInvite:
        return QStringLiteral("Workspace");
    case WorkspaceTab::uploadCloud:
        return QStringLiteral("Cloud");
    case WorkspaceTab::shared:
        return QStringLiteral("Shared");
    case WorkspaceTab::settings:
        return QStringLiteral("Settings");
    }
    return {};
}

std::optional<WorkspaceTab> workspaceTabFromRawValue(QStringView raw) {
    for (WorkspaceTab tab : kAllWorkspaceTabs)
        if (raw == rawValue(tab)) return tab;
    return std::nullopt;
}

} // namespace zavoro
