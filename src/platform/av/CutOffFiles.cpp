/*
 * Finds where the usable part of an unfinished recording ends by stepping from one box or chunk
 * header to the next, without reading the samples. completeFragmentsLength() only reads, while
 * closeCafData() also writes the data chunk's size into the file. Neither shortens the file: the
 * returned length tells the caller where the whole part stops.
 */
#include "platform/av/CutOffFiles.h"

#include <QByteArray>
#include <QFile>

namespace zavoro::platform::av::detail {

namespace {

// The first byte ends up highest: 00 00 01 00 gives 256. At most eight bytes fit the result.
std::uint64_t bigEndian(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

std::optional<std::int64_t> completeFragmentsLength(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::int64_t size = file.size();
    std::int64_t at = 0;
    std::int64_t kept = 0;     // the end of the last box that reads whole
    bool description = false;  // a whole "moov" came
    bool fragmentOpen = false; // a "moof" came whose "mdat" is still to come
    bool anyFragment = false;
    // Fewer than eight bytes cannot hold a box header, so the walk ends with what was kept so far.
    while (at + 8 <= size) {
        unsigned char head[16];
        if (!file.seek(at) || file.read(reinterpret_cast<char*>(head), 8) != 8) break;
        std::uint64_t length = bigEndian(head, 4);
        const QByteArray type(reinterpret_cast<const char*>(head + 4), 4);
        if (length == 1) { // a 64-bit size follows
            if (at + 16 > size || file.read(reinterpret_cast<char*>(head + 8), 8) != 8) break;
            length = bigEndian(head + 8, 8);
            // The size counts its own 16-byte header; a smaller one would put the next step inside
            // this box.
            if (length < 16) break;
        } else if (length < 8) { // 0: up to the end of the file, which a cut-off box cannot tell
            break;
        }
        // Compared unsigned, so a 64-bit size beyond the signed range stops here, before the cast
        // below.
        if (length > std::uint64_t(size - at)) break; // cut off
        at += std::int64_t(length);
        if (type == "moov") {
            description = true;
        } else if (type == "moof") {
            fragmentOpen = true;
            // The kept end stays in front of the "moof": if a fragment ended at 5000 and the next
            // "moof" at 5200 has its "mdat" cut off, 5000 is returned.
            continue; // whole only with its samples
        } else if (type == "mdat" && fragmentOpen) {
            anyFragment = true;
        }
        fragmentOpen = false;
        kept = at;
    }
    if (!description || !anyFragment) return std::nullopt;
    return kept;
}

std::optional<std::int64_t> closeCafData(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return std::nullopt;
    const std::int64_t size = file.size();
    unsigned char head[12];
    if (file.read(reinterpret_cast<char*>(head), 8) != 8 ||
        QByteArray(reinterpret_cast<char*>(head), 4) != "caff")
        return std::nullopt;
    std::int64_t at = 8;
    std::uint64_t bytesPerPacket = 0;
    while (at + 12 <= size) {
        if (!file.seek(at) || file.read(reinterpret_cast<char*>(head), 12) != 12) return std::nullopt;
        const QByteArray type(reinterpret_cast<const char*>(head), 4);
        const auto length = std::int64_t(bigEndian(head + 4, 8));
        if (type == "desc") { // the packet size follows the rate, the format and its flags
            unsigned char desc[20];
            if (length < 20 || file.read(reinterpret_cast<char*>(desc), 20) != 20) return std::nullopt;
            bytesPerPacket = bigEndian(desc + 16, 4);
        } else if (type == "data") {
            const std::int64_t samples = at + 12 + 4; // after the edit count
            // A packet size of 0 means packets that vary in size, or that no "desc" came first;
            // either way whole packets cannot be counted.
            if (bytesPerPacket == 0 || samples >= size) return std::nullopt;
            // The division drops a partial packet: 4099 bytes of 4-byte packets make 1024 packets,
            // or 4096 bytes. The stated size is then 4100, since it includes the edit count's four
            // bytes.
            const std::int64_t packets = (size - samples) / std::int64_t(bytesPerPacket);
            if (packets == 0) return std::nullopt;
            const std::int64_t end = samples + packets * std::int64_t(bytesPerPacket);
            const std::uint64_t stated = std::uint64_t(end - (at + 12));
            unsigned char sized[8];
            for (int i = 0; i < 8; ++i)
                sized[i] = static_cast<unsigned char>(stated >> (56 - 8 * i));
            // The size field follows the chunk's four-byte type. It is overwritten in place, so no
            // sample moves.
            if (!file.seek(at + 4) || file.write(reinterpret_cast<const char*>(sized), 8) != 8 ||
                !file.flush())
                return std::nullopt;
            return end;
        }
        // Tested only after the data branch, because a data chunk still open states its size as
        // -1.
        if (length < 0 || length > size - at - 12) return std::nullopt;
        at += 12 + length;
    }
    return std::nullopt;
}

} // namespace zavoro::platform::av::detail
