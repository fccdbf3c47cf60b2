#pragma once
// The editor's tool modes and playback states. Held by the editor; never stored.

#include <array>
#include <optional>
#include <string_view>

namespace zavoro::timeline {

enum class EditorTool { select, text, subtitle, magicZoom };

inline constexpr std::array<EditorTool, 4> allEditorTools{EditorTool::select, EditorTool::text,
                                                          EditorTool::subtitle, EditorTool::magicZoom};

// "Select", "Text", "Subtitle", "Vuzev Adaz".
std::string_view rawValue(EditorTool tool);
// Exactly one of the raw values, else none.
std::optional<EditorTool> editorToolFromRaw(std::string_view text);

enum class PlaybackState { stopped, playing, paused };

} // namespace zavoro::timeline
