/*
 * Reads what a media file holds, from its headers or by walking its packets undecoded. While a
 * ProbeMemo lives, probeMedia first checks the file against one process-wide memo and opens it
 * only when there is no matching entry; videoBitRate and countPictures open the file on every
 * call. The memo's mutex covers lookups and stores but not the reading, so two threads may read
 * the same file at once.
 */
#include "platform/av/MediaSource.h"

#include "platform/av/CopiedPackets.h"
#include "platform/av/FfmpegSupport.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace zavoro::platform::av {

namespace {

// The first video stream that is not a cover picture, or -1.
int firstPictureStream(const AVFormatContext* ic) {
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* st = ic->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return int(i);
    }
    return -1;
}

// What probeMedia kept while a ProbeMemo lives.
struct Kept {
    // Device and inode tell which file it was, size and modification time whether it changed; the
    // path alone would also match a new file put in its place.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    MediaInfo info;
};

struct Memo {
    std::mutex m;
    int holders = 0;
    std::map<QString, Kept> kept;
};

std::atomic<std::uint64_t> asked{0};

Memo& memo() {
    static Memo instance;
    return instance;
}

bool sameFile(const Kept& k, const struct stat& st) {
    // A file rewritten at the same size within the same second differs in tv_nsec alone.
    return k.device == st.st_dev && k.inode == st.st_ino && k.size == st.st_size &&
           k.modified.tv_sec == st.st_mtim.tv_sec && k.modified.tv_nsec == st.st_mtim.tv_nsec;
}

} // namespace

ProbeMemo::ProbeMemo() {
    const std::lock_guard g(memo().m);
    ++memo().holders;
}

ProbeMemo::~ProbeMemo() {
    const std::lock_guard g(memo().m);
    // With two ProbeMemos alive, the first to go takes the count from 2 to 1 and the answers stay;
    // the second empties the map.
    if (--memo().holders == 0) memo().kept.clear();
}

std::uint64_t probesAsked() {
    return asked.load();
}

core::Expected<MediaInfo, AvError> probeMedia(const QString& path) {
    asked.fetch_add(1, std::memory_order_relaxed);
    struct stat st {};
    bool known = false;
    {
        Memo& mm = memo();
        const std::lock_guard g(mm.m);
        if (mm.holders > 0 && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            known = true;
            if (auto it = mm.kept.find(path); it != mm.kept.end() && sameFile(it->second, st))
                return it->second.info;
        }
    }
    auto input = detail::openInput(path);
    if (!input) return core::unexpected(input.error());
    MediaInfo info = detail::describe(input->get(), path);
    if (known) {
        Memo& mm = memo();
        const std::lock_guard g(mm.m);
        // The stamp dates from before the file was opened, so a change during the read makes the
        // next sameFile fail and the file is read again. holders is tested anew because the last
        // ProbeMemo may have gone meanwhile.
        if (mm.holders > 0) mm.kept[path] = Kept{st.st_dev, st.st_ino, st.st_size, st.st_mtim, info};
    }
    return info;
}

core::Expected<std::int64_t, AvError> videoBitRate(const QString& path) {
    auto input = detail::openInput(path);
    if (!input) return core::unexpected(input.error());
    AVFormatContext* ic = input->get();
    const int index = firstPictureStream(ic);
    if (index < 0) return std::int64_t{0};
    const AVStream* st = ic->streams[index];
    if (st->codecpar->bit_rate > 0) return std::int64_t{st->codecpar->bit_rate};
    const std::int64_t length = detail::streamLengthIn(ic, index, AVRational{1, 1000000});
    if (length <= 0) return std::int64_t{0};
    std::int64_t bytes = 0;
    detail::PacketPtr pkt = detail::makePacket();
    while (av_read_frame(ic, pkt.get()) >= 0) {
        if (pkt->stream_index == index) bytes += pkt->size;
        av_packet_unref(pkt.get());
    }
    // Bytes to bits, microseconds to seconds: 2,500,000 bytes over a length of 10,000,000 give
    // 2,000,000 bits per second. In double, the product cannot overflow on huge files.
    return std::int64_t(double(bytes) * 8.0 * 1e6 / double(length));
}

core::Expected<std::optional<WrittenPictures>, AvError> countPictures(const QString& path) {
    auto input = detail::openInput(path);
    if (!input) return core::unexpected(input.error());
    AVFormatContext* ic = input->get();
    const int index = firstPictureStream(ic);
    if (index < 0) return std::optional<WrittenPictures>{};
    const AVRational tb = ic->streams[index]->time_base;
    std::int64_t count = 0, first = 0, last = 0, lastEnd = 0;
    detail::PacketPtr pkt = detail::makePacket();
    while (av_read_frame(ic, pkt.get()) >= 0) {
        const std::int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (pkt->stream_index == index && t != AV_NOPTS_VALUE) {
            // Packets come in decoding order, where picture times can step back, so the earliest
            // and latest times are searched for.
            if (count == 0 || t < first) first = t;
            if (count == 0 || t >= last) {
                last = t;
                lastEnd = t + std::max<std::int64_t>(pkt->duration, 0);
            }
            ++count;
        }
        av_packet_unref(pkt.get());
    }
    if (count == 0) return std::optional<WrittenPictures>{};
    double span = double(lastEnd - first) * av_q2d(tb);
    // The last picture has no length of its own: 4 pictures at 0, 1, 2 and 3 s span 3 s, and 3 * 4
    // / 3 gives 4 s.
    if (lastEnd == last && count > 1)
        span = double(last - first) * av_q2d(tb) * double(count) / double(count - 1);
    // A cut-short file may state a longer last picture than its packet does.
    const AVStream* st = ic->streams[index];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        span = std::max(span, double(st->duration) * av_q2d(tb));
    return std::optional<WrittenPictures>{WrittenPictures{count, span}};
}

} // namespace zavoro::platform::av
