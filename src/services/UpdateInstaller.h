#pragma once
// The file work of installing an update: the archive's digest, finding the new application
// folder among the unpacked files, and putting it in place of the installed one.

#include "core/Expected.h"

#include <QString>

#include <optional>

namespace zavoro::services::update {

// SHA-256 of a file, as 64 lower-case hex digits.
core::Expected<QString, QString> sha256OfFile(const QString& path);

// The first top-level folder of `unpacked` (in name order, hidden ones included) that holds
// an executable file named `executableName`.
std::optional<QString> findApplicationFolder(const QString& unpacked, const QString& executableName);

// Whether `folder` lies in a build tree (it or a folder above it holds "CMakeCache.txt"):
// a development build is never replaced in place.
bool isInBuildTree(const QString& folder);

// Puts `newFolder` in the place of `installed` (both in one parent folder): the installed
// folder is renamed aside, the new one renamed in, and the old one removed. When the second
// rename fails the old folder is put back. A deployment's "config.json" that the new folder
// does not bring along is carried over.
core::Expected<void, QString> replaceFolder(const QString& installed, const QString& newFolder);

} // namespace zavoro::services::update
