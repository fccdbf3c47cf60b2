#pragma once
// The output-size presets of an export, as far as capture needs them: the screen recorder
// can scale its capture to one.

namespace zavoro::capture {

struct ExportConfiguration {
    enum class ExportQuality { sd720p, hd1080p, uhd4k }; // raw values "720p", "1080p", "4K"

    static int lineCount(ExportQuality q) {
        switch (q) {
        case ExportQuality::sd720p:
            return 720;
        case ExportQuality::hd1080p:
            return 1080;
        case ExportQuality::uhd4k:
            return 2160;
        }
        return 1080;
    }
};

} // namespace zavoro::capture
