/*
 * Writes a file through a hidden sibling of the target and swaps it in by rename. `create` opens
 * the sibling and wraps its descriptor in an AVIOContext whose callbacks find the object through
 * `opaque`, so output flows from the buffer through `writePacket` to the descriptor. `close`
 * flushes and syncs, `commit` renames, and `keep` salvages the beginning of an output that cannot
 * be finished. A non-empty `temp_` means a file is still owed a cleanup: `discard`, which the
 * destructor also runs, unlinks whatever it names.
 */
#include "platform/av/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zavoro::platform::av::detail {

namespace {
constexpr int kBufferSize = 1 << 16;
}

core::Expected<OutputFile, AvError> OutputFile::create(const QString& finalPath, bool durable) {
    const QFileInfo target(finalPath);
    if (finalPath.isEmpty() || target.fileName().isEmpty())
        return core::unexpected(
            makeError(AvErrorCode::invalidArgument, finalPath, QStringLiteral("no output file name")));
    if (target.exists() && !target.isFile())
        return core::unexpected(
            makeError(AvErrorCode::notRegularFile, finalPath, QStringLiteral("not a regular file")));
    OutputFile f;
    f.durable_ = durable;
    // Made absolute now, so a later change of working directory cannot redirect the rename.
    f.final_ = target.absoluteFilePath();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // In the target's own directory, because rename works only within one file system. "/v/a.mp4"
    // gives "/v/.a.mp4.partial-" plus the id.
    f.temp_ =
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".partial-") + id;
    const QByteArray native = QFile::encodeName(f.temp_);
    f.fd_ = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (f.fd_ < 0) return core::unexpected(makeError(AvErrorCode::writeFailed, finalPath, AVERROR(errno)));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer) {
        f.discard();
        return core::unexpected(makeError(AvErrorCode::writeFailed, finalPath, AVERROR(ENOMEM)));
    }
    f.io_ = avio_alloc_context(buffer, kBufferSize, 1, nullptr, nullptr, &OutputFile::writePacket,
                               &OutputFile::seek);
    if (!f.io_) {
        // No context took the buffer over, so `discard` would not find it and it is freed by hand.
        av_free(buffer);
        f.discard();
        return core::unexpected(makeError(AvErrorCode::writeFailed, finalPath, AVERROR(ENOMEM)));
    }
    // Points at this local only until it is moved out; the move assignment then points it at the
    // new owner.
    f.io_->opaque = &f;
    f.io_->seekable = AVIO_SEEKABLE_NORMAL;
    return f;
}

OutputFile::~OutputFile() {
    discard();
}

OutputFile::OutputFile(OutputFile&& o) noexcept {
    *this = std::move(o);
}

OutputFile& OutputFile::operator=(OutputFile&& o) noexcept {
    if (this != &o) {
        // An output already held here is closed and its temporary file removed before the new one
        // is taken.
        discard();
        final_ = std::move(o.final_);
        temp_ = std::move(o.temp_);
        fd_ = o.fd_;
        io_ = o.io_;
        writeError_ = o.writeError_;
        durable_ = o.durable_;
        // The source must give up all three, or its destructor would close the descriptor and
        // unlink the file now owned here.
        o.fd_ = -1;
        o.io_ = nullptr;
        o.temp_.clear();
        if (io_) io_->opaque = this;
    }
    return *this;
}

int OutputFile::writePacket(void* opaque, std::uint8_t* buf, int size) {
    auto* self = static_cast<OutputFile*>(opaque);
    if (self->writeError_) return self->writeError_; // nothing after a gap
    int done = 0;
    // One write may take less than asked: of 65536 bytes 40000 may go first, and the next round
    // writes the other 25536 from offset 40000.
    while (done < size) {
        const ssize_t n = ::write(self->fd_, buf + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            self->writeError_ = AVERROR(errno);
            return self->writeError_;
        }
        done += static_cast<int>(n);
    }
    return size;
}

std::int64_t OutputFile::seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<OutputFile*>(opaque);
    // FFmpeg asks for the size through this callback too; answering from fstat leaves the write
    // position alone.
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        if (::fstat(self->fd_, &st) < 0) return AVERROR(errno);
        return st.st_size;
    }
    const off_t r = ::lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
    return r < 0 ? AVERROR(errno) : r;
}

// Drops the context without a flush, so bytes still buffered are lost. `close` is the path that
// writes them.
void OutputFile::release() {
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

core::Expected<void, AvError> OutputFile::close() {
    if (io_) {
        avio_flush(io_);
        // A failure in an earlier write counts as well as one in this flush. The descriptor then
        // stays open for `discard` or `keep`.
        const int err = io_->error ? io_->error : writeError_;
        av_freep(&io_->buffer);
        avio_context_free(&io_);
        if (err < 0) return core::unexpected(makeError(AvErrorCode::writeFailed, final_, err));
    }
    if (fd_ >= 0) {
        const int syncRc = durable_ ? ::fsync(fd_) : 0;
        // Saved before ::close can overwrite errno.
        const int syncErr = errno;
        const int closeRc = ::close(fd_);
        fd_ = -1;
        // fsync gives EINVAL for a descriptor that does not support syncing, which is not a lost
        // write.
        if (syncRc < 0 && syncErr != EINVAL)
            return core::unexpected(makeError(AvErrorCode::writeFailed, final_, AVERROR(syncErr)));
        if (closeRc < 0) return core::unexpected(makeError(AvErrorCode::writeFailed, final_, AVERROR(errno)));
    }
    return {};
}

core::Expected<void, AvError> OutputFile::commit() {
    if (fd_ >= 0 || io_) {
        auto c = close();
        if (!c) return c;
    }
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(final_).constData()) < 0)
        return core::unexpected(makeError(AvErrorCode::writeFailed, final_, AVERROR(errno)));
    // The name now belongs to the target; with it cleared, the destructor has nothing to unlink.
    temp_.clear();
    return {};
}

core::Expected<void, AvError> OutputFile::keep(std::int64_t length) {
    if (temp_.isEmpty())
        return core::unexpected(
            makeError(AvErrorCode::invalidArgument, final_, QStringLiteral("no file to keep")));
    const QByteArray temp = QFile::encodeName(temp_);
    int rc = fd_ >= 0 ? ::ftruncate(fd_, off_t(length)) : ::truncate(temp.constData(), off_t(length));
    // Saved here because `release` closes the descriptor and may change errno.
    int err = rc < 0 ? errno : 0;
    release();
    if (rc == 0 && ::rename(temp.constData(), QFile::encodeName(final_).constData()) < 0) {
        rc = -1;
        err = errno;
    }
    // Cleared on failure too, so the destructor leaves the salvaged file in place.
    temp_.clear();
    if (rc < 0) return core::unexpected(makeError(AvErrorCode::writeFailed, final_, AVERROR(err)));
    return {};
}

// Bytes still in the AVIOContext buffer are not counted.
std::int64_t OutputFile::sizeOnDisk() const {
    struct stat st {};
    const int rc = fd_ >= 0 ? ::fstat(fd_, &st) : ::stat(QFile::encodeName(temp_).constData(), &st);
    return rc < 0 ? -1 : std::int64_t(st.st_size);
}

void OutputFile::discard() {
    release();
    if (!temp_.isEmpty()) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
    }
}

} // namespace zavoro::platform::av::detail
