/*
 * Turns media failures into text and answers simple questions about them. `description` joins the
 * file's bare name, a phrase chosen by the error code and the optional detail into one message.
 */
#include "platform/av/AvError.h"

#include <QFileInfo>

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace zavoro::platform::av {

QString ffmpegErrorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    // `av_strerror` returns a negative value for a code it has no text for; the number is then
    // shown instead.
    if (av_strerror(code, buf, sizeof buf) < 0) return QStringLiteral("error %1").arg(code);
    return QString::fromUtf8(buf);
}

bool AvError::isDiskFull() const {
    // FFmpeg passes system errors on as AVERROR values, so the comparison must use the same form.
    // The default of 0 matches neither.
    return ffmpegCode == AVERROR(ENOSPC) || ffmpegCode == AVERROR(EDQUOT);
}

QString AvError::fileName() const {
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

QString AvError::description() const {
    const QString name = fileName();
    QString what;
    // Each phrase continues a sentence whose subject is added below, so a new code needs a phrase
    // that fits there.
    switch (code) {
    case AvErrorCode::notRegularFile:
        what = QStringLiteral("is not a regular local file");
        break;
    case AvErrorCode::cannotOpen:
        what = QStringLiteral("could not be opened");
        break;
    case AvErrorCode::noStream:
        what = QStringLiteral("has no usable stream");
        break;
    case AvErrorCode::unsupported:
        what = QStringLiteral("needs something not available on this system");
        break;
    case AvErrorCode::decodeFailed:
        what = QStringLiteral("could not be decoded");
        break;
    case AvErrorCode::encodeFailed:
        what = QStringLiteral("could not be encoded");
        break;
    case AvErrorCode::writeFailed:
        what = QStringLiteral("could not be written");
        break;
    case AvErrorCode::seekFailed:
        what = QStringLiteral("could not be searched");
        break;
    case AvErrorCode::invalidArgument:
        what = QStringLiteral("was given an invalid setting");
        break;
    case AvErrorCode::filterFailed:
        what = QStringLiteral("could not be analysed");
        break;
    }
    // The two-argument `arg` fills both places in one pass, so a "%2" inside a file name stays as
    // it is.
    QString text = name.isEmpty() ? QStringLiteral("The media %1").arg(what)
                                  : QStringLiteral("The file \u201C%1\u201D %2").arg(name, what);
    if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
    return text;
}

} // namespace zavoro::platform::av
