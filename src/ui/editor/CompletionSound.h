#pragma once
// The short sound after a delivered export: "plop.mp3", built into the program, played through
// the sound server by a `SoundPlayer` the sound owns (one sound at a time: a new one replaces
// the one still playing). Without a sound server, or when the sound cannot be read, the
// desktop's beep sounds instead.

#include "media/SoundPlayer.h"

#include <QObject>
#include <QString>

namespace zavoro::ui::editor {

class CompletionSound : public QObject {
    Q_OBJECT
public:
    explicit CompletionSound(QObject* parent = nullptr);

    // Plays "plop.mp3" (returns at once).
    void play();
    media::SoundPlayer& player() { return player_; }

private:
    media::SoundPlayer player_;
};

// The sound's file on disk, copied from the program on first use; empty when it cannot be.
QString completionSoundFile();

} // namespace zavoro::ui::editor
