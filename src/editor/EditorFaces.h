#pragma once
// The face analyses of the edit, a part of the editor state: face-blur clips from the faces
// found in a video clip, kept on the faces after every edit by detecting them again, and the
// face-centre track of camera-only recordings. Detections run in the face detector (the face
// detection service's own worker); results are committed on the GUI thread to the document
// of the state that owns this part, while it still shows the project they started for
// (EditorFaces.cpp).

#include "editor/FaceDetection.h"

#include <QUuid>

#include <memory>
#include <set>
#include <vector>

namespace zavoro::editor {

class EditorPartHost;

class EditorFaces {
public:
    explicit EditorFaces(EditorPartHost& state) : state_(state) {}
    EditorFaces(const EditorFaces&) = delete;
    EditorFaces& operator=(const EditorFaces&) = delete;

    // Where face detections come from (the editor's face detection service when none is set).
    void setFaceDetector(FaceDetector* detector) { faceDetector_ = detector; }
    // Adds a face-blur clip over the selected video clip with the faces found in it.
    void detectFacesForFaceBlur();
    // Finds the faces of the video now under the face-blur clip again; when every pass
    // fails the old faces stay and the user is warned. While one runs for the clip, another
    // follows it once it ends.
    void redetectFacesForFaceBlurClip(const QUuid& clipId);
    bool hasFaceCenterTrack() const;
    // Face centring of camera-only recordings: the face-centre track and its analysis.
    void enableFaceCenter();
    void disableFaceCenter();
    void analyzeFaceCenter();

    // The state's edits that moved face-blur clips off their faces (not those adding the
    // faces just found).
    void redetectAfterEdit(const std::vector<QUuid>& faceBlurClipIds);
    // The runs under way were dropped: none is waited for any more.
    void forgetRuns();

private:
    FaceDetector& faceDetector();
    struct FaceRedetection;
    void continueRedetection(const std::shared_ptr<FaceRedetection>& job);
    void finishRedetection(const FaceRedetection& job);
    void endRedetection(const QUuid& clipId);

    EditorPartHost& state_;
    FaceDetector* faceDetector_ = nullptr;
    std::unique_ptr<FaceDetector> serviceFaceDetector_; // over the state's face detection service
    bool committingDetectedFaces_ = false;              // a new face-blur clip needs no re-detection
    // One re-detection per face-blur clip at a time; edits meanwhile ask for one more
    // afterwards, so a slider drag costs two runs, not one a step.
    std::set<QUuid> redetecting_;
    std::set<QUuid> redetectAgain_;
};

} // namespace zavoro::editor
