/*
 * Decides from a stream's sizes whether it must be re-encoded, and does so by passing one frame at
 * a time from a reader to a writer, each with its own time. Any failure of either comes back as an
 * exportFailed error with the same prefix.
 */
#include "export/Normalization.h"

#include "platform/av/EncoderRecipes.h"
#include "platform/av/MediaWriter.h"
#include "platform/av/VideoReader.h"

#include <QDir>
#include <QUuid>

#include <cmath>

namespace zavoro::exporting {

namespace {

// Measures the distance to twice the truncated half, with 0.1 allowed only above an even number:
// 1080.05 passes, but 1079.95 halves to 539 and is 1.95 off. Infinite, NaN and huge values are
// caught before the integer cast, which is undefined outside its range.
bool notEven(double x) {
    if (!std::isfinite(x) || x > 9.0e18) return true;
    const auto k = static_cast<std::int64_t>(x * 0.5);
    return std::abs(x - 2.0 * double(k)) > 0.1;
}

} // namespace

bool needsNormalization(const platform::av::VideoStreamInfo& v) {
    const QSizeF shown = v.displaySize();
    if (notEven(shown.width()) || notEven(shown.height())) return true;
    // Without a stored size there is nothing to compare with, so the display size alone decides.
    if (!v.hasPictureSize()) return false;
    if (v.width % 2 != 0 || v.height % 2 != 0) return true;
    // non-square pixels are widened by the reader itself
    const QSize stored = v.shownStoredSize();
    const auto w = static_cast<std::int64_t>(shown.width());
    const auto h = static_cast<std::int64_t>(shown.height());
    // A difference of exactly 8 is accepted: 1088 stored rows shown as 1080 pass, 1090 do not.
    return std::abs(h - stored.height()) > 8 || std::abs(w - stored.width()) > 8;
}

core::Expected<QString, ExportError> normalizeAsset(const QString& path, const QString& folder) {
    const QString out = QDir(folder).filePath(
        QStringLiteral("normalized_%1.mp4").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QFile::remove(out);
    auto reader = platform::av::VideoReader::open(path);
    if (!reader)
        return core::unexpected(ExportError::exportFailed(QStringLiteral("Normalization failed: ") +
                                                          reader.error().description()));
    const platform::av::VideoStreamInfo& v = *reader->stream().video;
    // the picture as the reader gives it, upright, fitted
    QSizeF size(reader->pictureSize());
    const double larger = std::max(size.width(), size.height());
    if (larger > 1080) {
        // The long side is held to 1920 and the short one to 1080, whichever way up the picture
        // is. 3840 × 2160 gives 0.5 and becomes 1920 × 1080; 1600 × 900 gives 1.2 and keeps its
        // size.
        const double k = std::min(1920.0 / std::max(size.width(), size.height()),
                                  1080.0 / std::min(size.width(), size.height()));
        if (k < 1) size *= k;
    }
    platform::av::WriterSettings s;
    s.path = out;
    s.container = platform::av::ContainerFormat::mp4;
    // Clearing the lowest bit rounds down to an even size, 853 to 852, and the floor of 2 keeps a
    // tiny picture from reaching 0.
    s.video = platform::av::normalizationEncoder(
        std::max(2, int(size.width()) & ~1), std::max(2, int(size.height()) & ~1),
        v.nominalFrameRate.isValid() ? v.nominalFrameRate : platform::av::Rational{30, 1}, v.colors,
        v.bitDepth);
    auto writer = platform::av::MediaWriter::create(s);
    auto failed = [](const platform::av::AvError& err) {
        return core::unexpected(
            ExportError::exportFailed(QStringLiteral("Normalization failed: ") + err.description()));
    };
    if (!writer) return failed(writer.error());
    for (;;) {
        auto f = reader->next();
        if (!f) return failed(f.error());
        // An empty optional is the normal end of the stream; a read error was handled just above.
        if (!*f) break;
        if (auto w = writer->writeVideo(**f, (*f)->time()); !w) return failed(w.error());
    }
    if (auto r = writer->finish(); !r) return failed(r.error());
    return out;
}

} // namespace zavoro::exporting
