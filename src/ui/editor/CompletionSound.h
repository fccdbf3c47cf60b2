#pragma once
// The short sound after a delivered export: "plop.mp3", built into the program, decoded and
// played through the sound server on a thread of its own. One sound at a time: a new one
// replaces the one still playing. Without a sound server, or when the sound cannot be read,
// the desktop's beep sounds instead.

#include <QString>

namespace zavoro::ui {

// Plays "plop.mp3" (returns at once).
void playCompletionSound();
// The sound's file on disk, copied from the program on first use; empty when it cannot be.
QString completionSoundFile();

} // namespace zavoro::ui
