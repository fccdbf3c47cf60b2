#pragma once
// The one error type of every export stage. The five cases of the export itself, plus a
// failure of the media layer passed through as it came (its own description is shown).

#include "core/Expected.h"
#include "platform/av/AvError.h"

#include <QString>

#include <optional>

namespace zavoro::exporting {

struct ExportError {
    enum class Case { writerFailed, readerFailed, exportFailed, invalidVideoURL, cancelled, media };
    Case kind = Case::exportFailed;
    QString message;                         // the three cases with a message
    std::optional<platform::av::AvError> av; // Case::media only

    static ExportError writerFailed(QString m) { return {Case::writerFailed, std::move(m), {}}; }
    static ExportError readerFailed(QString m) { return {Case::readerFailed, std::move(m), {}}; }
    static ExportError exportFailed(QString m) { return {Case::exportFailed, std::move(m), {}}; }
    // With a sentence of what is wrong with it (movedOrDeleted), else "Invalid video URL".
    static ExportError invalidVideoURL(QString why = {}) {
        return {Case::invalidVideoURL, std::move(why), {}};
    }
    static ExportError cancelled() { return {Case::cancelled, {}, {}}; }
    static ExportError media(platform::av::AvError e) { return {Case::media, {}, std::move(e)}; }

    bool isCancelled() const { return kind == Case::cancelled; }
    // "Writer failed: …", "Reader failed: …", "Export failed: …", "Invalid video URL" (or what
    // is wrong with it), "Export was cancelled", or the media layer's own sentence.
    QString description() const;
    bool operator==(const ExportError& o) const;
};

// "“talk.mp4” was moved or deleted: /home/me/Videos/talk.mp4": a file the export reads is not
// where the edit has it.
QString movedOrDeleted(const QString& path);

} // namespace zavoro::exporting
