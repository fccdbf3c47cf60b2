#pragma once
// Unpacking a zip archive into a folder, refusing anything that could land outside it:
// absolute names, ".." components, links whose target holds ".." or passes through a link
// the archive made earlier (so no chain of links leads out of the folder), writing through a
// link, and entries that are neither folders, regular files nor links. File modes
// keep their permission bits only (no set-user-ID, no group or world write).
//
// A refused or damaged archive fails as a whole; what was unpacked up to then stays in the
// folder, which the caller made for this archive alone and removes.

#include "core/Expected.h"

#include <QString>

namespace zavoro::platform::archive {

// `folder` must exist. The error text names the offending entry, never a full path.
core::Expected<void, QString> extractZip(const QString& archivePath, const QString& folder);

// Whether an entry name is safe to unpack: relative, not empty, without "." or ".."
// components.
bool isSafeEntryName(const QString& name);
// Whether a link target may be made: relative, not empty, without ".." components, so it
// leads only into the link's own folder and below it.
bool isSafeLinkTarget(const QString& target);

} // namespace zavoro::platform::archive
