#pragma once
// Face centring of camera-only recordings: a face-centre track whose clips follow the main
// face of the main video. The detection runs in the face detection service; these functions
// make the track and turn what it found into clips.

#include "editing/Edit.h"
#include "media/FaceTracker.h"

namespace zavoro::editing {

// Adds the face-centre track (after the first video track) with one placeholder clip over the
// main video, selected. Refused unless the project is a camera-only recording; no second track.
Edit enableFaceCenter(const EditDocument& document, bool isCameraOnlyRecording);
// Removes every face-centre track.
Edit disableFaceCenter(const EditDocument& document);

// The sequence with the largest mean box area × duration; the first wins ties.
double faceSequenceScore(const media::DetectedFaceSequence& sequence);
const media::DetectedFaceSequence*
pickPrimaryFaceSequence(const std::vector<media::DetectedFaceSequence>& sequences);
// The clips following one face over a main video of `mainVideoLength` seconds: smoothed
// offsets cut into steady segments, with neutral clips over long stretches without the face.
std::vector<EditorClip> buildFaceCenterClips(const media::DetectedFaceSequence& sequence,
                                             double mainVideoLength);
// The clips of the face-centre track (found again by kind) replaced by those of the primary
// face; refused when nothing was found or the track is gone.
Edit applyFaceCenterResult(const EditDocument& document,
                           const std::vector<media::DetectedFaceSequence>& sequences);

} // namespace zavoro::editing
