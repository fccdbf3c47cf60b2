#pragma once
// What the audio panel shows for the editor state: the selected audio clip's volume, the
// voice clean-up, and the subtitle and translation runs.

#include <QString>
#include <QUuid>

#include <optional>

namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::panels {

struct RunButtonState {
    QString title;
    std::optional<QString> symbol;
    std::optional<double> progress;
    bool enabled = true;
    bool showsBar = false; // the progress bar under the button
};

struct AudioPanelState {
    // The volume block: the audio form while an audio clip is selected.
    std::optional<QUuid> volumeClip;
    double volume = 1.0;
    QString levelText;
    bool volumeAboveUnity = false; // the slider turns orange
    bool unityHighlighted = false; // "100%" is within 0.05 of the volume
    // Voice clean-up.
    bool cleanupOn = false;
    int channelChip = 0;
    QString echoText, noiseText;
    // Subtitles and translation.
    RunButtonState subtitles;
    RunButtonState translation;
    bool languageMenuEnabled = true;
};

AudioPanelState audioPanelState(const zavoro::editor::EditorViewModel& vm);

} // namespace zavoro::ui::panels
