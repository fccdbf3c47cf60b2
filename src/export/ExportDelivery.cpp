/*
 * Handles what surrounds the render: checks and set-up before it, and placing the finished file
 * after it. prepareDelivery runs first and returns a configuration whose output path lies in a
 * private run folder; once the render has an outcome, deliver moves that file to a folder the user
 * can find. Both look up the destination afresh, so the folder checked for space and the final one
 * can differ if the desktop's folders change meanwhile. Failures come back as text for the user,
 * and a name already taken gets a number.
 */
#include "export/ExportDelivery.h"

#include "core/Files.h"
#include "core/RawValue.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

namespace zavoro::exporting::delivery {

namespace {
// Counted in UTF-8 bytes because file systems limit names in bytes, commonly to 255 on Linux. The
// margin leaves room for the " (n)" that uniqueDestination may add.
constexpr int kMaxNameBytes = 200;

bool isWritableFolder(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    // Creating an entry in a folder needs both write and search permission, so W_OK alone would
    // not be enough.
    return info.isDir() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

// A folder as the user knows it: under the home folder from "~".
QString shownFolder(const QString& path) {
    const QString home = QDir::homePath();
    const QString clean = QDir::cleanPath(path);
    // The slash in the prefix keeps a sibling such as /home/ab from passing as a folder under
    // /home/a. The home folder itself is shown in full.
    if (clean.startsWith(home + QLatin1Char('/'))) return QStringLiteral("~") + clean.mid(home.size());
    return clean;
}
} // namespace

// Slashes pass through, so a caller has to replace them in the user's text first, as both name
// builders below do.
QString sanitizedFileName(const QString& name) {
    QString out;
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control && c != QChar(0x7f)) out += c;
    out = out.trimmed();
    // A leading dot would hide the file, and command-line tools may read a leading dash as an
    // option. Trimming in each round uncovers the next one: ".- clip" becomes "- clip" and then
    // "clip".
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front() == QLatin1Char('-')))
        out = out.mid(1).trimmed();
    while (out.toUtf8().size() > kMaxNameBytes) {
        out.chop(1);
        // Characters such as emoji take two UTF-16 units. When the chop removes the second, the
        // first must go too, or half a character would remain.
        if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
    }
    // The cut may have ended the name on a space, so it is trimmed again. A name of nothing but
    // dots, dashes and spaces ends up empty and becomes "Untitled".
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("Untitled") : out;
}

QString temporaryOutputName(const QString& projectName, const QString& extension, double secondsSince1970) {
    QString base = projectName;
    base.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('-'));
    // Seventeen significant digits are enough to tell any two different doubles apart, so close
    // start times still give different text.
    return sanitizedFileName(base + QStringLiteral("_export_") + QString::number(secondsSince1970, 'g', 17) +
                             QLatin1Char('.') + extension);
}

QString deliveredFileName(const std::optional<QString>& projectName, const QString& extension) {
    QString base = projectName.value_or(QStringLiteral("Untitled"));
    base.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    // The extension is ours; the name before it is the user's and goes through the sanitiser.
    QString safe = sanitizedFileName(base);
    // Measures the name with its extension and shortens only the name: with "mp4", at most 196
    // bytes are left for it.
    while ((safe + QLatin1Char('.') + extension).toUtf8().size() > kMaxNameBytes)
        safe.chop(1);
    return safe + QLatin1Char('.') + extension;
}

std::optional<core::files::WorkingFolder> newRunFolder() {
    return core::files::WorkingFolder::make(QStringLiteral("output"));
}

Destination destination() {
    QString desktopProblem;
    for (auto location : {QStandardPaths::DesktopLocation, QStandardPaths::MoviesLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        // Some desktops name the home folder itself when a folder is not set up: not that one.
        const bool set = !path.isEmpty() && QDir(path) != QDir::home();
        if (set && isWritableFolder(path)) {
            // desktopProblem is empty only while the Desktop is being tried. In the Movies round
            // it always holds the reason, so the message explains why the file is not on the
            // Desktop.
            if (desktopProblem.isEmpty()) return {path, QStringLiteral("Saved in ") + shownFolder(path)};
            return {path, desktopProblem + QStringLiteral(": saved in ") + shownFolder(path)};
        }
        if (location == QStandardPaths::DesktopLocation)
            desktopProblem = set && QFileInfo(path).isDir()
                                 ? QStringLiteral("The Desktop folder cannot be written to")
                                 : QStringLiteral("There is no Desktop folder");
    }
    // The last resort is returned without a writability test; if the home folder refuses the file,
    // the move in deliver reports it.
    return {QDir::homePath(), desktopProblem + QStringLiteral(": saved in your home folder")};
}

QString destinationFolder() {
    return destination().folder;
}

QString uniqueDestination(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    QString candidate = dir.filePath(fileName);
    // exists() follows links and is false for one whose target is gone. The extra link test counts
    // such a name as taken.
    if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return candidate;
    const QFileInfo info(fileName);
    // The base runs up to the last dot, so "a.b.mp4" becomes "a.b (1).mp4".
    const QString base = info.completeBaseName();
    const QString ext = info.suffix();
    for (int n = 1;; ++n) {
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3")
                                     .arg(base)
                                     .arg(n)
                                     .arg(ext.isEmpty() ? QString() : QLatin1Char('.') + ext));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return candidate;
    }
}

std::optional<QString> roomProblem(const QString& runFolder, const QString& destination,
                                   double expectedBytes) {
    // Written as a negation so that a NaN estimate also skips the check, as zero does.
    if (!(expectedBytes > 0)) return std::nullopt;
    const QStorageInfo scratch(runFolder), target(destination);
    // A disk whose state or free space is unknown does not count as too small, so the export is
    // refused only on a known shortage.
    const auto tooSmall = [&](const QStorageInfo& disk) {
        return disk.isValid() && disk.bytesAvailable() >= 0 &&
               double(disk.bytesAvailable()) < clearlyTooLittleShare * expectedBytes;
    };
    const auto problem = [&](const QString& where, const QStorageInfo& disk) {
        const QLocale locale;
        return QStringLiteral("There is not enough space in %1 for this video: about %2 needed, %3 free")
            .arg(where,
                 locale.formattedDataSize(qint64(expectedBytes), 1, QLocale::DataSizeTraditionalFormat),
                 locale.formattedDataSize(disk.bytesAvailable(), 1, QLocale::DataSizeTraditionalFormat));
    };
    // The destination is the one the user knows; on the same disk the run's file only moves.
    if (tooSmall(target)) {
        // dirName() is empty for the root folder, which is therefore named "/".
        const QString name = QDir(destination).dirName();
        return problem(name.isEmpty() ? QStringLiteral("/") : name, target);
    }
    // On one shared disk the target check above has already covered the run folder. If either disk
    // is unknown they cannot be compared, and the run folder is checked on its own.
    if (!(scratch.isValid() && target.isValid() && scratch.device() == target.device()) && tooSmall(scratch))
        return problem(QStringLiteral("the cache folder"), scratch);
    return std::nullopt;
}

QStringList omissions(const exporting::ExportOutcome& outcome) {
    QStringList out;
    if (outcome.withoutZooms) out << QStringLiteral("Exported without zoom effects");
    if (outcome.withRawMicrophone)
        out << QStringLiteral("Voice clean-up failed: the microphone is as recorded");
    if (outcome.withoutAudio) out << QStringLiteral("No audio could be heard: exported without sound");
    if (!outcome.skippedAudioClips.isEmpty())
        out << QStringLiteral("Audio clips left out: ") +
                   outcome.skippedAudioClips.join(QStringLiteral(", "));
    return out;
}

namespace {
using ErrorCase = exporting::ExportError::Case;

constexpr std::array<core::RawCase<ErrorCase, QStringView>, 6> kErrorCases{{
    {ErrorCase::writerFailed, u"writerFailed"},
    {ErrorCase::readerFailed, u"readerFailed"},
    {ErrorCase::exportFailed, u"exportFailed"},
    {ErrorCase::invalidVideoURL, u"invalidVideoURL"},
    {ErrorCase::cancelled, u"cancelled"},
    {ErrorCase::media, u"media"},
}};
} // namespace

QString errorCase(const exporting::ExportError& error) {
    return rawValueIn(kErrorCases, error.kind, u"exportFailed").toString();
}

// The measured bit rate replaces an override already in the request, whereas the frame rate stays
// as requested when none was measured. Since exportBitrate reads both, this has to run before any
// estimate.
ExportConfiguration withSourceRates(const ExportRequest& request, const SourceMeasure& sources) {
    ExportConfiguration c = request.configuration;
    if (request.bitrateFromSource) c.overrideBitrate = sources.bitRate;
    if (request.frameRateFromSource && sources.frameRate) c.frameRate = *sources.frameRate;
    return c;
}

std::optional<QString> missingSource(const timeline::EditorTimeline& timeline, const QString& mainVideo) {
    // The main video goes first, so it is the one reported when several files are missing.
    QStringList files{mainVideo};
    for (const QString& file : sourceVideoFiles(timeline, mainVideo))
        if (!files.contains(file)) files << file;
    for (const QString& file : files)
        if (!QFileInfo::exists(file)) return movedOrDeleted(file);
    return std::nullopt;
}

core::Expected<PreparedExport, QString> prepareDelivery(const ExportRequest& request,
                                                        const timeline::EditorTimeline& timeline,
                                                        const QString& mainVideo) {
    // Runs before the folder is made and the sources are probed, so a missing file is reported as
    // such and not as some later failure.
    if (auto missing = missingSource(timeline, mainVideo)) return core::unexpected(*missing);
    std::optional<core::files::WorkingFolder> folder = newRunFolder();
    if (!folder) return core::unexpected(QStringLiteral("Failed to save: no private folder for the export"));
    PreparedExport prepared;
    prepared.folder = std::make_shared<core::files::WorkingFolder>(std::move(*folder));
    const SourceMeasure sources = probeSourceVideos(timeline, mainVideo);
    prepared.configuration = withSourceRates(request, sources);
    prepared.configuration.outputURL =
        QDir(prepared.folder->path())
            .filePath(temporaryOutputName(request.projectName, request.extension, request.secondsSince1970));
    // A disk that clearly cannot hold the video is named now, not after the render (the move
    // at the end still finds any that fills up meanwhile).
    if (const auto problem =
            roomProblem(prepared.folder->path(), destinationFolder(),
                        prepared.configuration.expectedBytes(request.duration, sources.bitsPerPixel)))
        return core::unexpected(QStringLiteral("Failed to save: ") + *problem);
    return prepared;
}

core::Expected<DeliveredExport, QString> deliver(const ExportOutcome& rendered,
                                                 const std::optional<QString>& projectName) {
    const Destination place = delivery::destination();
    // The extension comes from the rendered file, so the delivered name matches what was written
    // and not what was requested.
    const QString destination =
        uniqueDestination(place.folder, deliveredFileName(projectName, QFileInfo(rendered.url).suffix()));
    const auto moved = core::files::moveFile(rendered.url, destination);
    if (!moved) return core::unexpected(QStringLiteral("Failed to save: ") + moved.error());
    // The size is read at the destination, since the move has taken the file from its old path.
    return DeliveredExport{destination, omissions(rendered), QFileInfo(destination).size(), place.saying};
}

} // namespace zavoro::exporting::delivery
