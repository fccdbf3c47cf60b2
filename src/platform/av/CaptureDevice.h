#pragma once
// Live pictures from a capture device through libavdevice: a V4L2 camera ("v4l2" with a
// device path under /dev), or a libavfilter test source ("lavfi" with a source graph, for
// tests; graphs that read files are refused). Blocking: read() waits for the next picture,
// so a reader belongs to one capture thread.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/VideoFrame.h"

#include <QSize>
#include <QString>

#include <memory>

namespace zavoro::platform::av {

struct CaptureDeviceSettings {
    QString format = QStringLiteral("v4l2"); // "v4l2" or "lavfi"
    QString device;                          // the device path, or the lavfi source graph
    QSize size;                              // asked of a camera; empty: the device's choice
    int frameRate = 0;                       // asked of a camera; 0: the device's choice
};

class CaptureDevice {
public:
    static core::Expected<std::unique_ptr<CaptureDevice>, AvError>
    open(const CaptureDeviceSettings& settings);
    ~CaptureDevice();
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    QSize size() const;
    Rational frameRate() const; // what the device reports
    // The next decoded picture.
    core::Expected<VideoFrame, AvError> read();

private:
    struct Impl;
    explicit CaptureDevice(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::av
