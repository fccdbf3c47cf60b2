#pragma once
// What the zoom panel shows: its three sections (the zoom segments, camera zoom and main
// video zoom clips), which of them are open, and each section's values for the selection.

#include "editor/EditorTypes.h"
#include "timeline/Geometry.h"
#include "timeline/MagicZoomSegment.h"

#include <QString>

#include <array>
#include <optional>
#include <set>
#include <utility>

namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::panels {

enum class FocusedZoom { magic, camera, mainVideo };
inline constexpr std::array<FocusedZoom, 3> kAllFocusedZooms{FocusedZoom::magic, FocusedZoom::camera,
                                                             FocusedZoom::mainVideo};

struct ZoomSectionTexts {
    const char* symbol;
    const char* title;
    const char* description;
    const char* addTitle;
    const char* deleteTitle;
};
const ZoomSectionTexts& zoomSectionTexts(FocusedZoom focus);

struct ZoomEffectTexts {
    const char* name;
    const char* description;
    const char* symbol;
};
ZoomEffectTexts zoomEffectTexts(zavoro::timeline::MagicZoomEffect effect);
// The styles the animation menu offers, in menu order.
inline constexpr std::array<zavoro::timeline::MagicZoomEffect, 4> kOfferedZoomEffects{
    zavoro::timeline::MagicZoomEffect::smooth, zavoro::timeline::MagicZoomEffect::cinematic,
    zavoro::timeline::MagicZoomEffect::silky, zavoro::timeline::MagicZoomEffect::lightSpeed};

FocusedZoom focusOf(zavoro::editor::MagicZoomPanelSection section);
// The section of the selected clip's kind; none for other kinds or no selection.
std::optional<FocusedZoom> selectedClipFocus(const zavoro::editor::EditorViewModel& vm);
// The open sections after a change of the selection or of the section override.
std::set<FocusedZoom> syncSections(std::set<FocusedZoom> expanded,
                                   std::optional<zavoro::editor::MagicZoomPanelSection> sectionOverride,
                                   std::optional<FocusedZoom> clipFocus);

struct ZoomSectionValues {
    long long itemCount = 0;
    std::optional<double> selectedScale;
    std::optional<double> selectedDuration;
    std::optional<double> selectedRamp;
    std::optional<zavoro::timeline::MagicZoomEffect> selectedEffect;
    std::optional<zavoro::timeline::Point> selectedFocus;
    std::optional<std::pair<double, double>> rampRange;
    std::pair<double, double> durationRange{0.1, 0.1};
    bool showsEditor() const { return selectedScale && selectedDuration; }
};
ZoomSectionValues zoomSectionValues(const zavoro::editor::EditorViewModel& vm, FocusedZoom focus);
// The scale a new item of the section starts with.
double newItemScale(const zavoro::editor::EditorViewModel& vm, FocusedZoom focus);
// "25%, 60%" for a focus point of (0.25, 0.6).
QString focusPointText(zavoro::timeline::Point point);

} // namespace zavoro::ui::panels
