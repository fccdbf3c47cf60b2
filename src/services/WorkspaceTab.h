#pragma once
// The pages of the workspace window.

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace zavoro::services {

enum class WorkspaceTab { library, editor, workspaceTeamInvite, uploadCloud, shared, settings };

// Every tab, in declaration order.
inline constexpr std::array<WorkspaceTab, 6> kAllWorkspaceTabs = {
    WorkspaceTab::library,     WorkspaceTab::editor, WorkspaceTab::workspaceTeamInvite,
    WorkspaceTab::uploadCloud, WorkspaceTab::shared, WorkspaceTab::settings};

QString rawValue(WorkspaceTab tab);
// Exactly one of the six raw values (case-sensitive, nothing trimmed); none otherwise.
std::optional<WorkspaceTab> workspaceTabFromRawValue(QStringView raw);

inline size_t qHash(WorkspaceTab tab, size_t seed = 0) noexcept {
    return qHash(rawValue(tab), seed);
}

} // namespace zavoro::services
