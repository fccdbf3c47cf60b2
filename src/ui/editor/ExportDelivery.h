#pragma once
// Where a finished export goes and under which name: the one sanitiser of the names, the
// temporary output in a private folder on disk, the first writable of the Desktop, the
// Videos folder and home, a free name there, and the texts of what an export left out.

#include "core/Files.h"
#include "export/VideoExportService.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zavoro::ui::delivery {

// A file name made safe: control characters dropped, trimmed, no leading "." or "-", at most
// 200 bytes of UTF-8 (cut at a character); "Untitled" when nothing is left.
QString sanitizedFileName(const QString& name);
// "<name>_export_<seconds since 1970>.<ext>": spaces become "_" and "/" "-" first.
QString temporaryOutputName(const QString& projectName, const QString& extension, double secondsSince1970);
// "<name>.<ext>" with "/" and ":" made "-"; "Untitled" without a project name.
QString deliveredFileName(const std::optional<QString>& projectName, const QString& extension);
// A new private folder (0700) of its own for one run's output, on disk, removed when the
// object goes; none when it cannot be made.
std::optional<files::WorkingFolder> newRunFolder();
// The Desktop when writable, else the Videos folder when writable, else home.
QString destinationFolder();
// `folder`/`fileName`, or the first free "<base> (<n>).<ext>" beside it.
QString uniqueDestination(const QString& folder, const QString& fileName);
// An export's files clearly do not fit where they go when a folder has less than this share of
// their expected size free: the encoder's files come out near that size, and well below it
// for still pictures, so a folder with more may still hold them (the delivery says so then).
inline constexpr double clearlyTooLittleShare = 0.25;
// Before a run: whether the render of about `expectedBytes` clearly cannot fit in the run's
// private folder, or its copy in the destination folder on another disk ("There is not enough
// space in Desktop for this video: about 12.4 MB needed, 16 KB free"); none when both may hold
// it or their room cannot be told.
std::optional<QString> roomProblem(const QString& runFolder, const QString& destination,
                                   double expectedBytes);
// What the delivered file left out, one sentence each (none when nothing).
QStringList omissions(const exporting::ExportOutcome& outcome);
// The error's case for analytics: "writerFailed", "cancelled", ...
QString errorCase(const exporting::ExportError& error);

} // namespace zavoro::ui::delivery
