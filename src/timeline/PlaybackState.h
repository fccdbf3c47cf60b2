#pragma once
// The editor's playback states. Held by the editor; never stored.

namespace zavoro::timeline {

enum class PlaybackState { stopped, playing, paused };

} // namespace zavoro::timeline
