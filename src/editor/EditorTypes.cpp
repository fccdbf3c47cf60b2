/*
 * Gives the editor's shared values their text forms: panel names for analytics, aspect ratios to
 * and from their stored texts, and times as timecodes. The functions keep no state.
 */
#include "editor/EditorTypes.h"

#include "core/RawValue.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <utility>

namespace zavoro::editor {

// Indexed by the enum's value, so the names must stay in the order of ActivePanel, one for each
// case; a value beyond the table would read past its end.
std::string_view panelName(ActivePanel panel) {
    static constexpr std::array<std::string_view, 14> names{"none",
                                                            "properties",
                                                            "layout",
                                                            "videoSettings",
                                                            "cameraSettings",
                                                            "audioSettings",
                                                            "magicZoom",
                                                            "textProperties",
                                                            "subtitleProperties",
                                                            "blurProperties",
                                                            "faceBlurProperties",
                                                            "enhancements",
                                                            "cameraPositionProperties",
                                                            "export"};
    return names[static_cast<std::size_t>(panel)];
}

namespace {
// One table serves both directions, so a ratio written by rawValue is found again by
// aspectRatioFromRaw.
constexpr std::array<core::RawCase<AspectRatio>, 4> aspectTexts{{
    {AspectRatio::landscape16x9, "16:9"},
    {AspectRatio::portrait9x16, "9:16"},
    {AspectRatio::square1x1, "1:1"},
    {AspectRatio::classic4x3, "4:3"},
}};
} // namespace

std::string_view rawValue(AspectRatio ratio) {
    return rawValueIn(aspectTexts, ratio);
}

std::optional<AspectRatio> aspectRatioFromRaw(std::string_view text) {
    return caseFromRaw(aspectTexts, text);
}

std::string formatTimecode(double seconds) {
    // Infinite, NaN and huge values count as zero; converting them to an integer below would be
    // undefined or lose whole seconds.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) seconds = 0.0;
    const double whole = std::trunc(seconds);
    const auto w = static_cast<long long>(whole);
    // Frames are cut off, not rounded, so they never reach 30: 75.5 gives 01:15:15, and 3661 gives
    // 61:01:00.
    const auto frames = static_cast<long long>(std::trunc((seconds - whole) * 30.0));
    return fmt::format("{:02d}:{:02d}:{:02d}", w / 60, w % 60, frames);
}

} // namespace zavoro::editor
