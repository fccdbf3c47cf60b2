#pragma once
// Shared pieces of the speech tests: a scripted stand-in for the speech-model program
// (which is not packaged here), speech synthesised with espeak-ng, and a look into the
// private temporary folder.

#include "core/Files.h"
#include "speech/TeleprompterScript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zavoro::test {

// An executable shell script at `path` with `body` after "#!/bin/sh". The speech-model
// program's output base path is its ninth argument.
inline QString writeWhisperStandIn(const QString& path, const QString& body) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A stand-in that logs its arguments one per line to `argLog` and writes `json` as its
// output document, then exits with `exitCode`.
inline QString whisperStandInWriting(const QString& path, const QString& argLog, const QString& json,
                                     int exitCode = 0) {
    return writeWhisperStandIn(path, QStringLiteral("printf '%s\\n' \"$@\" > '%1'\n"
                                                    "echo 'progress noise' >&2\n"
                                                    "cat > \"$9.json\" <<'JSON'\n%2\nJSON\n"
                                                    "exit %3")
                                         .arg(argLog, json)
                                         .arg(exitCode));
}

// A WAV file of `text` spoken by espeak-ng; empty when it cannot be made.
inline QString synthesizeSpeech(const QString& text, const QString& path) {
    QProcess p;
    p.start(QStringLiteral("espeak-ng"),
            {QStringLiteral("-v"), QStringLiteral("en-us+m3"), QStringLiteral("-s"), QStringLiteral("140"),
             QStringLiteral("-w"), path, text});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QFile::exists(path) ? path : QString();
}

// Script segments of the given texts.
inline std::vector<speech::ScriptSegment> segmentsOf(const QStringList& texts) {
    std::vector<speech::ScriptSegment> out;
    for (const QString& t : texts)
        out.push_back({QUuid::createUuid(), t});
    return out;
}

// The names in the application's private temporary folder.
inline QStringList privateTempEntries() {
    const auto folder = core::files::privateTempFolder();
    return folder ? QDir(*folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                  : QStringList();
}

} // namespace zavoro::test

namespace zavoro::test {

// Points XDG_RUNTIME_DIR at a fresh folder for the object's lifetime, so the private
// temporary folder of one test is its own.
class ScopedRuntimeDir {
public:
    ScopedRuntimeDir() : old_(qgetenv("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
    }
    ~ScopedRuntimeDir() {
        if (old_.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", old_);
    }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

} // namespace zavoro::test
