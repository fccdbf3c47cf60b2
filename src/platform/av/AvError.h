#pragma once
// Typed errors of the media layer. Each carries the kind of failure, the file it concerns
// and FFmpeg's own message, so a caller can show "what failed" without knowing FFmpeg.

#include <QMetaType>
#include <QString>

namespace zavoro::platform::av {

enum class AvErrorCode {
    notRegularFile, // missing, a folder, a device, a FIFO...
    cannotOpen,     // exists but cannot be opened or is not media FFmpeg understands
    noStream,       // no stream of the wanted kind
    unsupported,    // codec, format or setting not available on this system
    decodeFailed,
    encodeFailed,
    writeFailed,
    seekFailed,
    invalidArgument,
    filterFailed,
};

struct AvError {
    AvErrorCode code = AvErrorCode::invalidArgument;
    QString path;       // the file concerned (may be empty); never written to a log line
    QString detail;     // FFmpeg's message or our own explanation
    int ffmpegCode = 0; // the AVERROR value when FFmpeg reported one

    // A user-facing sentence naming the file by its name (not its folder).
    QString description() const;
    // The file system had no room left (or the user's quota was used up).
    bool isDiskFull() const;
    QString fileName() const;
};

// The text of an AVERROR code, as FFmpeg words it.
QString ffmpegErrorText(int code);

} // namespace zavoro::platform::av

Q_DECLARE_METATYPE(zavoro::platform::av::AvError)
