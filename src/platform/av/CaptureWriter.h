#pragma once
// A writer fed from capture threads: pictures and sound are handed over without blocking and
// encoded by the writer's own thread. Both queues have a fixed size; what does not fit is dropped
// and counted (a capture thread never waits for the encoder). With the video settings'
// `fasterFallback`, the encoder changes to its faster configuration while the pictures queue up (a
// third of the queue waiting) and back once the queue has stayed empty for a while, so pictures are
// dropped only when even the faster one cannot keep up; with `leanFallback` as well, to the one
// that holds at most one picture back whenever a picture held the encoder over 300 ms (a machine
// that busy would keep seconds of pictures off the disk). The first write error stops the writing;
// it is kept and reported by finish(). A recording's file (`keepOnFailure`) then keeps what
// reached the disk at once (MediaWriter::keepWritten()), so the space a cut-off fragment held
// is free again for what the rest of the recording still writes.

#include "core/Expected.h"
#include "platform/av/MediaWriter.h"

#include <QByteArray>
#include <QImage>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zavoro::platform::av {

struct CaptureWriterLimits {
    int videoFrames = 8;   // pictures waiting for the encoder
    int audioChunks = 256; // sound buffers waiting for the encoder
    // A picture that waited this long is dropped when a newer one waits behind it (0: no
    // limit), so a slow encoder's backlog stays short in time as well. At the fastest of
    // several encoder levels, all but the newest once the oldest waited it. Not before the
    // encoder has once emptied the queue after its first picture (its start).
    int videoWaitMs = 0;
    // A full queue gives up a waiting picture for a new one (false: the new one is dropped),
    // so a writer far behind goes on with the newest picture; which one gives way: see
    // pictureGivingWayToANewOne().
    bool keepNewestVideo = false;
};

// Which waiting picture a full queue gives up for a new one: the one whose going leaves the
// shortest step between the pictures either side of it (the last one the encoder took before
// the first, the new one after the last), the oldest of equal ones. An encoder that falls
// behind for a moment (its start, a busy second) so loses every second picture, then every
// third, ..., never a run of them. `times` are the waiting pictures' times, oldest first;
// without a `taken` one the first waiting picture starts the file and stays.
std::size_t pictureGivingWayToANewOne(const std::deque<double>& times, std::optional<double> taken,
                                      double incoming);

// How many of the waiting pictures (the times they were queued, oldest first) give way at
// `now` before the next one is encoded, by `videoWaitMs` above (`fastest`: the encoder is at
// the fastest of its levels).
int picturesGivingWay(const std::deque<std::chrono::steady_clock::time_point>& queuedAt,
                      std::chrono::steady_clock::time_point now, int waitMs, bool fastest);

// The encoder level a capture writer asks for before each picture (levels: see MediaWriter).
// Faster while a third of the queue waits (or pictures give way for waiting too long); the one
// that holds at most one picture back whenever a picture held the encoder over 300 ms while
// others waited (frame threads would keep seconds off the disk), and from there the faster one
// again when pictures keep waiting although none took over 100 ms for a second (more frame
// threads for the pace, each picture they hold on disk within a few tenths of a second; a slow
// picture there within five seconds sends it back and doubles that second for the next try, up
// to eight, as it gives up the pictures the faster one holds and costs two key frames); a level
// back after two queue lengths of pictures in a row that found the queue empty (a calm second or
// so), so the encoder does not flip at every passing delay. Each level back that gives way to a
// faster one within five seconds doubles the calm the next one waits for (up to eight times): a
// machine too busy for the better level does not pay a key frame and an encoder opened again
// every other second. One that held longer starts it over.
class EncoderLevelRule {
public:
    EncoderLevelRule(int queueLength, int level, std::chrono::steady_clock::time_point now);
    // `level` of `levels` is the encoder's now, `waiting` the pictures queued behind this one,
    // `aged` whether pictures gave way since the last one, `lastPicture` how long the last one
    // held the encoder.
    int next(int level, int levels, int waiting, bool aged, std::chrono::milliseconds lastPicture,
             std::chrono::steady_clock::time_point now);

private:
    int queueLength_;
    int wanted_;
    int calm_ = 0; // pictures in a row that found the queue empty
    int calmFactor_ = 1;
    bool wentBack_ = false; // the last change was a level back, at `lastBack_`
    bool leftLean_ = false; // the last change left the leanest level for the pace, at `leftLeanAt_`
    int paceFactor_ = 1;    // seconds without a slow picture before it does so
    int seen_;              // the encoder's level, and since when it holds
    std::chrono::steady_clock::time_point seenSince_, lastBusy_, lastBack_, leftLeanAt_;
};

class CaptureWriter {
public:
    // Called once, on the writer's thread, at the first write error, after what was written
    // is kept (see above); it takes nothing more from then on.
    using FailureCallback = std::function<void(const AvError&)>;

    // Creates the file (see MediaWriter) and starts the writer thread.
    static core::Expected<std::unique_ptr<CaptureWriter>, AvError>
    start(const WriterSettings& settings, CaptureWriterLimits limits = {}, FailureCallback onFailure = {});
    ~CaptureWriter(); // cancels an unfinished file
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    QSize videoSize() const;
    // The encoder's own picture format and colours (see MediaWriter): frames pushed in them
    // are encoded without a conversion on the writer's thread.
    QString videoPixelFormat() const;
    ColorTags videoColors() const;

    // Any thread. False when the picture was dropped: the queue was full (see
    // `keepNewestVideo`), the writer has failed or is finishing. Times must increase.
    bool pushVideo(QImage image, MediaTime time);
    bool pushVideo(VideoFrame frame, MediaTime time);
    // Interleaved PCM captured at `time`. Each buffer lands at its own time: silence fills
    // where buffers were lost (also those dropped here), an overlap is cut from the later
    // buffer's start (see AudioPlacement).
    bool pushAudio(QByteArray pcm, AudioFormat format, MediaTime time);

    std::int64_t droppedVideoFrames() const;
    std::int64_t droppedAudioChunks() const;
    std::int64_t writtenVideoFrames() const;
    std::int64_t fasterVideoFrames() const; // written with the faster configuration
    bool hasFailed() const;

    // Writes what is queued, completes the file and moves it into place. The first error
    // of any write (or of finishing) is returned; keptWritten() then tells whether the file
    // at the target is what was written up to it.
    core::Expected<void, AvError> finish();
    bool keptWritten() const;
    // Drops the queue and the unfinished file.
    void cancel();

private:
    struct Impl;
    explicit CaptureWriter(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::av
