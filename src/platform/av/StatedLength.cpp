/*
 * Walks the chunks of a RIFF/WAVE file, takes the sample rate and block size from "fmt " and
 * divides the size stated by "data" by that block size. The audio itself is not read or measured,
 * so a truncated file still gives its full stated length. Anything unexpected on the way ends in
 * nullopt.
 */
#include "platform/av/StatedLength.h"

#include <QFile>

#include <cstdint>

namespace zavoro::platform::av::detail {

namespace {

std::uint32_t le32(const char* p) {
    // Unsigned bytes keep a value such as 0xAC from being sign-extended: 44 AC 00 00 reads as
    // 0xAC44, 44100.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
           std::uint32_t(u[3]) << 24;
}

std::uint16_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | u[1] << 8);
}

// Integer PCM, float PCM and the extensible layout (whose samples are PCM in practice).
bool isPcm(std::uint16_t formatTag) {
    return formatTag == 0x0001 || formatTag == 0x0003 || formatTag == 0xFFFE;
}

} // namespace

std::optional<MediaTime> wavStatedLength(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") return std::nullopt;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    // Chunks up to "data": an id, a little-endian size, the body padded to an even length.
    for (int chunk = 0; chunk < 64; ++chunk) {
        const QByteArray head = file.read(8);
        if (head.size() != 8) return std::nullopt;
        const std::uint32_t size = le32(head.constData() + 4);
        if (head.startsWith("data")) {
            // A zero rate or block size here also means that no "fmt " chunk came before the data.
            if (sampleRate == 0 || blockAlign == 0 || size == 0 || size == 0xFFFFFFFFu) return std::nullopt;
            // 176400 bytes in blocks of 4 at 44100 Hz give 44100/44100, one second. A partial last
            // block is dropped.
            return MediaTime(static_cast<std::int64_t>(size / blockAlign),
                             static_cast<std::int32_t>(sampleRate));
        }
        if (head.startsWith("fmt ")) {
            const QByteArray fmt = file.read(16);
            if (fmt.size() != 16 || !isPcm(le16(fmt.constData()))) return std::nullopt;
            sampleRate = le32(fmt.constData() + 4);
            blockAlign = le16(fmt.constData() + 12);
            // The rate becomes a signed 32-bit timescale above, so larger values are refused.
            if (sampleRate == 0 || sampleRate > 0x7FFFFFFFu) return std::nullopt;
            // Back to the start of the body, because the skip below counts the whole chunk from
            // there.
            if (!file.seek(file.pos() - 16)) return std::nullopt;
        }
        // A size of 5 skips 6 bytes. `pos` is 64-bit, so sizes near 4 GiB do not wrap.
        if (!file.seek(file.pos() + size + (size & 1))) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace zavoro::platform::av::detail
