#pragma once
// Plays a built preview in real time with sound. The sound is the master clock: a worker
// renders the audio mix and writes it to the sound server, and the clock is what has been
// played. A second worker composes video frames ahead on the frame grid of the build's rate
// and a third hands each over at its time; a frame that is ready only after its time is
// skipped (the last one shown stays) and counted. The playhead is reported on the GUI thread every
// 0.03 s. Without a sound server (or at a rate other than 1) the player runs on the system
// clock without sound, and says so once.
//
// The player's methods, signals and the frame it shows belong to the GUI thread.

#include "composition/AudioRenderer.h"
#include "composition/FrameSource.h"
#include "platform/raster/RasterFrame.h"
#include "preview/PreviewCompositionBuilder.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace zavoro::preview {

// Composes the frame at composition time `t` from the source frames of the required tracks.
using FrameStep = std::function<core::Expected<platform::raster::Frame8, QString>(
    double t, const std::map<std::int32_t, platform::av::VideoFrame>&)>;

// The preview compositor's step for a build (renders on the calling worker).
preview::FrameStep compositorFrameStep(const PreviewBuildResult& build);

// A view of a frame as a QImage that keeps the frame's buffer alive.
QImage imageOf(const platform::raster::Frame8& frame);

class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    struct Statistics {
        std::int64_t delivered = 0; // frames handed over in time
        std::int64_t late = 0;      // frames skipped because they missed their time
    };

    explicit PreviewPlayer(QObject* parent = nullptr);
    ~PreviewPlayer() override;

    // Replaces what is played (paused, at `at`). `step` defaults to the preview compositor.
    void setBuild(PreviewBuildResult build, double at = 0, preview::FrameStep step = {});

    void play();
    void pause();
    // Frame-exact: the frame of the grid at or before `seconds`; outstanding work is dropped.
    void seek(double seconds);
    void setRate(double rate);
    // The gain of the sound, 0 (silent) … 1; kept across builds.
    void setVolume(double volume);
    double volume() const { return volume_; }

    bool isPlaying() const;
    double rate() const;
    double currentTime() const; // the clock, seconds of composition time
    double duration() const;
    bool hasSound() const;
    QImage currentFrame() const { return frame_; }
    double currentFrameTime() const { return frameTime_; }
    Statistics statistics() const;

signals:
    void playheadChanged(double seconds); // every 0.03 s while playing, after a seek and a pause
    void frameChanged(double seconds);    // a new frame is shown (currentFrame())
    void playbackEnded();
    void errorOccurred(const QString& message);
    void playingSilently(const QString& reason); // once per player

private:
    struct Engine;
    void stopEngine();
    void deliver(std::int64_t generation, double t, QImage image);
    void tick();

    std::unique_ptr<Engine> engine_;
    QTimer ticker_;
    QImage frame_;
    double frameTime_ = -1;
    bool toldSilent_ = false;
    float volume_ = 1.0f;
};

} // namespace zavoro::preview
