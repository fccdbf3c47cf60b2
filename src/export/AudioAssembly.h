#pragma once
// Gives the rendered picture its sound without encoding the picture again. The timeline's
// audio reaches the output by the first way that applies:
//   1. one untouched audio clip in the whole timeline, from its file's start at the timeline's
//      start: its packets are copied and cut (when they are already in the chosen codec, in
//      stereo, sound from the file's start and the container can hold them; else it is mixed
//      like any other);
//   2. otherwise the audio tracks are mixed (placement, speed, base volume, fades and volume
//      automation, paired with their track by ID) into "mixed_audio_<uuid>.m4a" (AAC) or
//      ".caf" (PCM), encoded as chosen, and joined;
//   3. a timeline without any audio track gets the export's own audio source whole: copied
//      when it could be copied as the one clip above, else encoded as chosen.
// So the sound track starts with the picture, silent up to the first clip, in stereo.
// Copied AAC keeps the bit rate it was recorded with.
// A clip whose file is missing, unreadable or silent is skipped and named in the result;
// a timeline whose audio is all muted or skipped gives a picture without sound. Blocking:
// runs on the export's worker thread. What the files hold is read from the export's
// descriptions (ExportSources), which probe a file the first time it is asked for.

#include "composition/AudioMix.h"
#include "composition/Composition.h"
#include "export/ExportConfiguration.h"
#include "export/ExportContext.h"
#include "export/ExportError.h"
#include "export/ExportSources.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace zavoro::exporting {

// The timeline's mix rendered while the picture is (mixTimelineAudioAhead), up to `until`
// seconds: the join takes it in place of mixing again when it reaches the picture's end.
struct MixedAhead {
    QString path;
    double until = 0;
};

struct AudioJoinInputs {
    QString videoPath;                 // the rendered picture
    std::optional<QString> sourcePath; // the export's own audio source (microphone or main recording)
    QString outputPath;
    platform::av::ContainerFormat container = platform::av::ContainerFormat::mp4;
    const ExportContext* context = nullptr;
    std::optional<QString> microphone, preparedMicrophone;
    QString tempFolder; // the export's private folder
    platform::av::AudioEncoderSettings
        audio; // the chosen encoding (ExportConfiguration::audioEncoderSettings)
    std::optional<MixedAhead> mixedAhead;
};

struct AudioJoinResult {
    bool hasAudio = false;    // false: the output holds the picture alone
    QStringList skippedClips; // names of the audio clips that could not be heard
};

// The file a clip reads: the prepared microphone in place of the recorded one.
QString audioSourceFor(const QString& clipFile, const std::optional<QString>& microphone,
                       const std::optional<QString>& prepared);

// The untouched single clip from its file's start at the timeline's start: its file and
// placement (source start, length, insertion), cut to the video's length; none when the
// timeline's audio is anything else.
struct SingleClipSource {
    QString path;
    double sourceStart = 0, length = 0, at = 0;
};
core::Expected<std::optional<SingleClipSource>, ExportError>
singleAudioClipSource(ExportSources& sources, const ExportContext& context, double videoDuration,
                      const std::optional<QString>& microphone, const std::optional<QString>& prepared);

// The audio tracks as a composition and their volume envelopes, paired by track ID (the
// first entry is track 3, the later ones 100, 101, ... counted over all entries); clips that cannot be heard
// are listed. `stretchCutClips`: a clip cut short by the end of its file still fills its whole duration (else
// it keeps its speed and ends early).
struct TimelineAudio {
    composition::Composition composition;
    composition::AudioMix mix;
    bool anyPlaced = false;
    QStringList skippedClips;
};
TimelineAudio buildTimelineAudio(ExportSources& sources, const std::vector<std::vector<EditorClip>>& tracks,
                                 const std::optional<QString>& microphone,
                                 const std::optional<QString>& prepared, bool stretchCutClips);

// Renders the tracks into "mixed_audio_<uuid>.m4a" (AAC) or ".caf" (PCM) in `folder`, cut
// at `until` seconds, encoded with `encoding`'s codec and bit rate. Nothing is left when it fails
// or `cancelled` says so.
core::Expected<QString, ExportError> mixAudioTracks(const TimelineAudio& audio, const QString& folder,
                                                    double until,
                                                    const platform::av::AudioEncoderSettings& encoding = {},
                                                    const std::function<bool()>& cancelled = {});
// Whether the first audio stream of a file is already in `encoding`'s codec (AAC, or any
// linear PCM), so that its packets can be copied as they are.
bool isInChosenCodec(const platform::av::MediaInfo& file, const platform::av::AudioEncoderSettings& encoding);

core::Expected<AudioJoinResult, ExportError> muxVideoWithTimelineAudio(const AudioJoinInputs& in,
                                                                       ExportSources& sources);
// The mix the join of `in` would render for a picture of `until` seconds, rendered now (in the
// export's folder), so that it need not wait for the picture: none when the sound is copied,
// when there is nothing to mix, or when it fails or is cancelled (the join then mixes and says
// what failed).
std::optional<MixedAhead> mixTimelineAudioAhead(const AudioJoinInputs& in, ExportSources& sources,
                                                double until, const std::function<bool()>& cancelled);
// The rendered video with the source's audio from 0, cut at the video's end.
core::Expected<void, ExportError> muxVideoWithAudioTrack(const QString& videoPath, const QString& audioPath,
                                                         const QString& outputPath,
                                                         platform::av::ContainerFormat container);

} // namespace zavoro::exporting
