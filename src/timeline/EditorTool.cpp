#include "timeline/EditorTool.h"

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
    for (auto tool : allEditorTools)
        if (text == rawValue(tool)) return tool;
    return std::nullopt;
}

} // namespace zavoro::timeline
