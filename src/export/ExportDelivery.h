#pragma once
// An export's delivery: before the render, its private output folder, the source measure
// and the room check (`prepareDelivery`); after it, the move to the first writable of the
// Desktop, the Videos folder and home under a free name (`deliver`). Both steps touch files
// and block: the editor runs them off the GUI thread. Around them, the one sanitiser of the
// names and the texts of what an export left out.

#include "core/Expected.h"
#include "core/Files.h"
#include "export/SourceProbe.h"
#include "export/VideoExportService.h"
#include "timeline/EditorTimeline.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zavoro::exporting::delivery {

// A file name made safe: control characters dropped, trimmed, no leading "." or "-", at most
// 200 bytes of UTF-8 (cut at a character); "Untitled" when nothing is left.
QString sanitizedFileName(const QString& name);
// "<name>_export_<seconds since 1970>.<ext>": spaces become "_" and "/" "-" first.
QString temporaryOutputName(const QString& projectName, const QString& extension, double secondsSince1970);
// "<name>.<ext>" with "/" and ":" made "-"; "Untitled" without a project name.
QString deliveredFileName(const std::optional<QString>& projectName, const QString& extension);
// A new private folder (0700) of its own for one run's output, on disk, removed when the
// object goes; none when it cannot be made.
std::optional<core::files::WorkingFolder> newRunFolder();
// Where a delivered video goes: the Desktop when writable, else the Videos folder when
// writable, else home; and the sentence that tells the user so ("Saved in ~/Desktop", "The
// Desktop folder cannot be written to: saved in ~/Videos").
struct Destination {
    QString folder;
    QString saying;
};
Destination destination();
QString destinationFolder();
// `folder`/`fileName`, or the first free "<base> (<n>).<ext>" beside it.
QString uniqueDestination(const QString& folder, const QString& fileName);
// An export's files clearly do not fit where they go when a folder has less than this share of
// their expected size free: the encoder's files come out near that size or below it, so a
// folder with more may still hold them (the delivery says so then).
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

// What one export is asked for, as the export panel chose it. The configuration's output
// and, where the panel chose "Same as source", its bit rate and frame rate are filled in by
// prepareDelivery.
struct ExportRequest {
    ExportConfiguration configuration;
    bool bitrateFromSource = false;
    bool frameRateFromSource = false;
    QString projectName;
    QString extension = QStringLiteral("mp4");
    double duration = 0;         // the timeline's, for the room the video needs
    double secondsSince1970 = 0; // when it was asked for, for the temporary name
};
// The configuration with the source measure's rates where the request takes them.
ExportConfiguration withSourceRates(const ExportRequest& request, const SourceMeasure& sources);

// An export ready to render: its output in a private folder of its own, which goes when the
// last holder lets go of it.
struct PreparedExport {
    std::shared_ptr<core::files::WorkingFolder> folder;
    ExportConfiguration configuration;
};
// Which of the files the video is drawn from is not there (the main recording first, then
// those of the visible video tracks): "“talk.mp4” was moved or deleted: …/talk.mp4".
std::optional<QString> missingSource(const timeline::EditorTimeline& timeline, const QString& mainVideo);
// Checks that the source videos are there, makes the run's folder, measures the sources and
// checks that the video can fit ("Failed to save: …" when not). Blocking.
core::Expected<PreparedExport, QString> prepareDelivery(const ExportRequest& request,
                                                        const timeline::EditorTimeline& timeline,
                                                        const QString& mainVideo);

// A rendered video in its place.
struct DeliveredExport {
    QString path;
    QStringList omissions;
    qint64 bytes = 0;
    QString place; // where it went, as Destination says it
};
// Moves the rendered file to the destination folder under a free name made of the project's
// name ("Failed to save: …" when the move fails). Blocking.
core::Expected<DeliveredExport, QString> deliver(const ExportOutcome& rendered,
                                                 const std::optional<QString>& projectName);

} // namespace zavoro::exporting::delivery
