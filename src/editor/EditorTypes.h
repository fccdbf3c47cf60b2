#pragma once
// The small vocabulary the editor's views share: side panels, the zoom panel's sections,
// clipboard items, the canvas aspect ratio and the undo snapshot.

#include "editing/Clipboard.h"
#include "timeline/EditorTimeline.h"
#include "timeline/Geometry.h"
#include "timeline/MagicZoomSegment.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zavoro::editor {

enum class ActivePanel {
    none,
    properties,
    layout,
    videoSettings,
    cameraSettings,
    audioSettings,
    magicZoom,
    textProperties,
    subtitleProperties,
    blurProperties,
    faceBlurProperties,
    enhancements,
    cameraPositionProperties,
    exportPanel, // "export"
};
// The case name ("magicZoom", "export"), as analytics reports it.
std::string_view panelName(ActivePanel panel);

enum class MagicZoomPanelSection { magic, camera, mainVideo };

// The editor's clipboard holds what the editing operations copy and paste.
using TimelineClipClipboardItem = editing::ClipClipboardItem;
using TimelineTrackClipboardItem = editing::TrackClipboardItem;
using TimelineClipboardItem = editing::ClipboardItem;

// The canvas shape, also the export's output aspect ratio.
enum class AspectRatio { landscape16x9, portrait9x16, square1x1, classic4x3 };
std::string_view rawValue(AspectRatio ratio);
std::optional<AspectRatio> aspectRatioFromRaw(std::string_view text);

// The fixed tooltip shown over the editor.
enum class FixedTooltipEdge { left, right, top, bottom };
struct FixedTooltipState {
    QString id;
    QString text;
    timeline::Rect anchor;
    FixedTooltipEdge preferredEdge = FixedTooltipEdge::top;
    bool operator==(const FixedTooltipState&) const = default;
};

// One undo snapshot.
struct EditorState {
    timeline::EditorTimeline timeline;
    std::vector<timeline::MagicZoomSegment> magicZoomSegments;
};

// A Qt text of a raw value.
inline QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "MM:SS:FF" with 30 frames a second; minutes are not wrapped into hours.
std::string formatTimecode(double seconds);

} // namespace zavoro::editor
