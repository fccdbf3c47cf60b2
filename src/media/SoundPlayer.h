#pragma once
// Short sounds played to the end through the sound server: each file is decoded and written to
// a playback stream on the player's one thread, started with the first sound. One sound at a
// time: a new one replaces the one still playing at its next piece. Destroying the player stops
// the sound and joins its thread.

#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace zavoro::media {

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Plays `file` (returns at once).
    void play(const QString& file);

signals:
    // A sound began: its file is read and the sound server took its stream (on the player's
    // thread).
    void started();
    // The sound could not be read, or no sound server took it (on the player's thread).
    void failed();
    // A sound ended: played to its end, replaced or failed (on the player's thread).
    void soundEnded();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<QString> next_;
    std::uint64_t generation_ = 0; // bumped by every play: the sound of an older one stops
    bool quit_ = false;
    std::thread thread_;
};

} // namespace zavoro::media
