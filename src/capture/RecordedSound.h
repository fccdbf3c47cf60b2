#pragma once
// The sound of one recording on its way into its file, buffer by buffer as its source gives
// them (see RecordingTimeline for where a capture time goes): sound captured before the start
// instant is cut off, so the track starts on time; sound captured once a pause began is left
// out, also when it comes later; and at the stop, silence carries a track whose source is still
// there on to the stop instant, so it ends with the picture. Not locked: the recorder that owns
// it guards it.

#include "capture/RecordingTimeline.h"
#include "platform/av/AudioFormat.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace zavoro::capture {

class RecordedSound {
public:
    struct Piece {
        QByteArray pcm;
        std::int64_t fileNs = 0; // where its first frame goes
    };

    void begin() { *this = RecordedSound{}; }
    // What of `samples` (captured from `firstFrameNs` on) goes into the file, and where; none
    // when nothing does.
    std::optional<Piece> take(QByteArray samples, platform::av::AudioFormat format, std::int64_t firstFrameNs,
                              const RecordingTimeline& timeline);
    // The silence from the end of the sound so far to the file time `fileNs`; none when the
    // sound reaches it or none came at all.
    std::optional<Piece> silenceUntil(std::int64_t fileNs) const;

    bool started() const { return started_; }
    std::int64_t endNs() const { return endNs_; } // the file time the sound so far reaches
    platform::av::AudioFormat format() const { return format_; }

private:
    bool started_ = false;
    std::int64_t endNs_ = 0;
    platform::av::AudioFormat format_{};
};

} // namespace zavoro::capture
