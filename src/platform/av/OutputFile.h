#pragma once
// Internal to platform/av: an output that is written under a temporary name beside its
// target and renamed over it only when complete. The temporary file is created
// exclusively (never following a link); a discarded or abandoned output leaves nothing.

#include "platform/av/FfmpegSupport.h"

namespace zavoro::av::detail {

class OutputFile {
public:
    static Expected<OutputFile, AvError> create(const QString& finalPath);
    OutputFile() = default;
    ~OutputFile();
    OutputFile(OutputFile&& o) noexcept;
    OutputFile& operator=(OutputFile&& o) noexcept;

    AVIOContext* io() const { return io_; }
    const QString& tempPath() const { return temp_; }
    const QString& finalPath() const { return final_; }

    // Flushes and closes the temporary file; it stays under its temporary name.
    Expected<void, AvError> close();
    // Renames the closed temporary file over the target.
    Expected<void, AvError> commit();
    // Closes and removes the temporary file.
    void discard();

private:
    void release();
    QString final_, temp_;
    int fd_ = -1;
    AVIOContext* io_ = nullptr;
    int writeError_ = 0;
    static int writePacket(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
};

} // namespace zavoro::av::detail
