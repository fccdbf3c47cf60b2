#pragma once
// Small file helpers shared by the project's folder operations and the project store.

#include <QString>

namespace zavoro::project::project_folder {

// An error text with the folder's full path cut down to the folder's own name, so a log
// line never shows where the user's home lies.
QString withoutFolder(QString error, const QString& folder);

// Removes a file, or a folder with its contents; a link is removed, never followed.
void removeEntry(const QString& path);

// True when the name without its final extension ends in "_proxy", "_proxy_clean" or
// "_proxy_tmp" (case-sensitive).
bool isProxyName(const QString& entryName);

} // namespace zavoro::project::project_folder
