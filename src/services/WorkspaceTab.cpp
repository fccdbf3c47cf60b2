/*
 * Converts workspace tabs to and from their raw texts through one table. The texts differ from the
 * enumerator names in places: uploadCloud is "Cloud", and qHash in the header hashes these texts
 * too.
 */
#include "services/WorkspaceTab.h"

#include "core/RawValue.h"

#include <array>

namespace zavoro::services {

namespace {
constexpr std::array<core::RawCase<WorkspaceTab, QStringView>, 6> kTabTexts{{
    {WorkspaceTab::library, u"Library"},
    {WorkspaceTab::editor, u"Editor"},
    {WorkspaceTab::workspaceTeamInvite, u"Workspace"},
    {WorkspaceTab::uploadCloud, u"Cloud"},
    {WorkspaceTab::shared, u"Shared"},
    {WorkspaceTab::settings, u"Settings"},
}};
} // namespace

QString rawValue(WorkspaceTab tab) {
    return rawValueIn(kTabTexts, tab, {}).toString();
}

std::optional<WorkspaceTab> workspaceTabFromRawValue(QStringView raw) {
    return caseFromRaw(kTabTexts, raw);
}

} // namespace zavoro::services
