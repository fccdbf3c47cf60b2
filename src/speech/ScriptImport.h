#pragma once
// Reading a teleprompter script file: TXT and MD (UTF-8), RTF and PDF. Files over 10 MB
// are refused before anything is read; line breaks (CR LF, lone CR) become LF before the
// text is cleaned. Blocks: run it off the GUI thread.

#include "core/Expected.h"
#include "speech/TeleprompterScript.h"

#include <QString>

namespace zavoro::speech {

inline constexpr qint64 maxScriptFileSize = 10 * 1024 * 1024;

struct ScriptText {
    QString title; // the file name without its last extension
    QString text;  // cleaned
};

core::Expected<ScriptText, ScriptFailure> readScriptFile(const QString& path);

// The text of every page that can be read, pages separated by a blank line, cleaned.
core::Expected<QString, ScriptFailure> extractPDFText(const QString& path);

} // namespace zavoro::speech
