/*
 * Gives each editor tool its fixed text and finds the tool for a text among allEditorTools; a
 * value outside the enum reads as "Select".
 */
#include "timeline/EditorTool.h"

#include "core/RawValue.h"

namespace zavoro::timeline {

std::string_view rawValue(EditorTool tool) {
    switch (tool) {
    case EditorTool::select:
        return "Select";
    case EditorTool::text:
        return "Text";
    case EditorTool::subtitle:
        return "Subtitle";
    case EditorTool::magicZoom:
        return "Vuzev Adaz";
    }
    return "Select";
}

std::optional<EditorTool> editorToolFromRaw(std::string_view text) {
    return enumFromRawValue(allEditorTools, text);
}

} // namespace zavoro::timeline
