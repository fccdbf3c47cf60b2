#pragma once
// Internal to platform/av: an output that is written under a temporary name beside its
// target and renamed over it only when complete. The temporary file is created
// exclusively (never following a link); a discarded or abandoned output leaves nothing.
// After its first failed write nothing more reaches the file, so what is on disk is always
// the beginning of what was written. Closing waits until the file is on the disk, unless it
// is a working file (`durable` false) that is read back at once and removed.

#include "platform/av/FfmpegSupport.h"

namespace zavoro::platform::av::detail {

class OutputFile {
public:
    static core::Expected<OutputFile, AvError> create(const QString& finalPath, bool durable = true);
    OutputFile() = default;
    ~OutputFile();
    OutputFile(OutputFile&& o) noexcept;
    OutputFile& operator=(OutputFile&& o) noexcept;

    AVIOContext* io() const { return io_; }
    const QString& tempPath() const { return temp_; }
    const QString& finalPath() const { return final_; }

    // Flushes and closes the temporary file; it stays under its temporary name.
    core::Expected<void, AvError> close();
    // Renames the closed temporary file over the target.
    core::Expected<void, AvError> commit();
    // Closes and removes the temporary file.
    void discard();
    // Closes the file without writing what is still buffered, cuts it to its first `length`
    // bytes and renames it over the target. When that fails the file stays under its
    // temporary name (where a recovery can find it) and the output forgets it.
    core::Expected<void, AvError> keep(std::int64_t length);
    // The size of the temporary file as it stands on disk (-1 when it cannot be read).
    std::int64_t sizeOnDisk() const;

private:
    void release();
    QString final_, temp_;
    int fd_ = -1;
    AVIOContext* io_ = nullptr;
    int writeError_ = 0;
    bool durable_ = true;
    static int writePacket(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
};

} // namespace zavoro::platform::av::detail
