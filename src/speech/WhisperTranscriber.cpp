/*
 * Runs the external speech-model program once per transcription and turns its JSON file into
 * segments. transcribe() locates the executable, starts it with an output path of its own, and
 * waits for the process signals instead of blocking. Both ways a run can end lead to one shared
 * closure that unregisters the process, deletes the output and answers the caller. running_ lists
 * the live processes, so that the destructor can end them and remove their files.
 */
#include "speech/WhisperTranscriber.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "core/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace zavoro::speech {

WhisperTranscriber::WhisperTranscriber(std::function<QString()> locate, QObject* parent)
    : QObject(parent), locate_(std::move(locate)) {}

WhisperTranscriber::~WhisperTranscriber() {
    for (const Run& run : running_) {
        // Disconnected before the kill, so the end of the process does not call back into an
        // object being destroyed; `done` is not called for these runs. Each process gets up to two
        // seconds to exit before its output is removed.
        run.process->disconnect(this);
        run.process->kill();
        run.process->waitForFinished(2000);
        QFile::remove(run.output);
    }
}

QString WhisperTranscriber::locateExecutable(const core::UserDefaults& defaults) {
    if (auto configured = defaults.stringValue(executablePathKey)) {
        const QFileInfo info(QString::fromStdString(*configured));
        // A configured path counts only if it is absolute and names an executable file. Otherwise
        // the search path decides, and an empty result means the program was not found.
        if (info.isAbsolute() && info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QString::fromLatin1(executableName));
}

bool WhisperTranscriber::isAvailable() const {
    // Looks again on each call, so a program installed or removed meanwhile is noticed without a
    // restart.
    return !locate_().isEmpty();
}

// Reads two layouts: "segments" with times in seconds, and "transcription" with offsets in
// milliseconds. Segments keep the order of the list, and an empty list gives an empty result, not
// a failure. One unreadable entry fails the whole document, so callers never get part of a
// transcript.
SegmentsResult WhisperTranscriber::decodeOutput(const QByteArray& document) {
    try {
        const nlohmann::json root =
            nlohmann::json::parse(document.constData(), document.constData() + document.size());
        std::vector<TranscriptionSegment> out;
        auto add = [&](double start, double end, const nlohmann::json& segment) {
            TranscriptionSegment s;
            s.text = core::json::asQString(core::json::required(segment, "text"), "text").trimmed();
            s.startTime = start;
            s.endTime = end;
            s.confidence = 1.0f;
            out.push_back(std::move(s));
        };
        // "segments" wins when both keys are present; a document with neither goes on to that
        // branch too.
        if (root.is_object() && !root.contains("segments") && root.contains("transcription")) {
            const auto& list = core::json::required(root, "transcription");
            if (!list.is_array()) core::json::fail("transcription", "expected an array");
            for (const auto& segment : list) {
                const auto& offsets = core::json::required(segment, "offsets");
                // Milliseconds to seconds: "from" 1500 and "to" 4200 become 1.5 and 4.2.
                add(core::json::requiredDouble(offsets, "from") / 1000.0,
                    core::json::requiredDouble(offsets, "to") / 1000.0, segment);
            }
            return out;
        }
        const auto& list = core::json::required(root, "segments");
        if (!list.is_array()) core::json::fail("segments", "expected an array");
        for (const auto& segment : list)
            add(core::json::requiredDouble(segment, "start"), core::json::requiredDouble(segment, "end"),
                segment);
        return out;
    } catch (const nlohmann::json::exception&) {
        return core::unexpected(
            SpeechFailure::other(QStringLiteral("The transcription output is not valid JSON")));
    } catch (const core::json::DecodeError& e) {
        return core::unexpected(
            SpeechFailure::other(QStringLiteral("The transcription output could not be read: %1")
                                     .arg(QString::fromUtf8(e.what()))));
    }
}

void WhisperTranscriber::transcribe(const QString& audioPath, const QString& modelPath,
                                    const QString& languageCode, std::function<void(SegmentsResult)> done) {
    const QString program = locate_();
    if (program.isEmpty())
        return done(core::unexpected(SpeechFailure::of(TranscriptionError::whisperUnavailable)));
    const auto folder = core::files::privateTempFolder();
    if (!folder)
        return done(core::unexpected(
            SpeechFailure::other(QStringLiteral("No private temporary folder is available"))));
    // The program gets the path without its suffix and adds ".json" itself, so `output` must be
    // exactly this base plus ".json". The UUID keeps simultaneous runs apart.
    const QString base = *folder + QLatin1Char('/') + core::json::uuidQText(QUuid::createUuid());
    const QString output = base + QStringLiteral(".json");

    auto* process = new QProcess(this);
    running_.push_back({process, output});
    process->setProgram(program);
    process->setArguments({QStringLiteral("-m"), QFileInfo(modelPath).absoluteFilePath(),
                           QStringLiteral("-f"), QFileInfo(audioPath).absoluteFilePath(),
                           QStringLiteral("-l"), languageCode, QStringLiteral("-oj"), QStringLiteral("-of"),
                           base});
    // Reading standard input ends at once, and printed text is discarded; the result comes from
    // the JSON file alone.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    // The disconnect keeps a later signal of the same process from answering twice, and
    // deleteLater() is needed because this runs inside one of its signals. `done` comes last, so a
    // callback that starts another run finds this one already cleared away.
    auto finish = [this, process, output, done = std::move(done)](SegmentsResult result) {
        running_.erase(std::remove_if(running_.begin(), running_.end(),
                                      [process](const Run& r) { return r.process == process; }),
                       running_.end());
        process->disconnect(this);
        process->deleteLater();
        QFile::remove(output);
        done(std::move(result));
    };
    // Both handlers hold the same closure, and whichever signal ends the run uses it.
    auto shared = std::make_shared<decltype(finish)>(std::move(finish));

    connect(process, &QProcess::errorOccurred, this, [process, shared](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return; // a crash also reports finished()
        (*shared)(core::unexpected(
            SpeechFailure::other(QStringLiteral("The speech-model program could not be started: %1")
                                     .arg(process->errorString()))));
    });
    connect(process, &QProcess::finished, this, [output, shared](int code, QProcess::ExitStatus status) {
        // A crash and a non-zero exit code give the same error, and any output file is then
        // deleted unread.
        if (status != QProcess::NormalExit || code != 0)
            return (*shared)(core::unexpected(SpeechFailure::of(TranscriptionError::whisperFailed)));
        // The bytes must be in memory before the closure is called, because it removes the file.
        auto bytes = core::files::readAll(output);
        if (!bytes)
            return (*shared)(core::unexpected(SpeechFailure::other(
                QStringLiteral("The transcription output could not be read: %1").arg(bytes.error()))));
        (*shared)(decodeOutput(*bytes));
    });
    // Started only after both handlers are connected, so a failure to start is reported as well.
    process->start();
}

} // namespace zavoro::speech
