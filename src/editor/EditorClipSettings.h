#pragma once
// The settings of the selected clip, a part of the editor state: the property panels' setters
// of the zoom, camera-position, blur, face-blur and text clips, a clip's length and speed, and
// a video clip's transition into the next. Each setter edits the first selected clip (the
// blur region's also a clip named by id) through the state's commitPropertyEdit
// (EditorPartHost.h): a run of calls of one setter on one clip is one undo step, the preview is
// rebuilt and the project saved at once (text) or debounced (the rest); a setter that finds
// nothing selected, no clip or a clip of another kind ends silently (EditorClipSettings.cpp).

#include "timeline/Color.h"
#include "timeline/EditorClip.h"
#include "timeline/FaceBlurClipData.h"
#include "timeline/RegionClipData.h"
#include "timeline/TextClipData.h"
#include "timeline/Transitions.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace zavoro::editor {

class EditorPartHost;

class EditorClipSettings {
public:
    explicit EditorClipSettings(EditorPartHost& state) : state_(state) {}
    EditorClipSettings(const EditorClipSettings&) = delete;
    EditorClipSettings& operator=(const EditorClipSettings&) = delete;

    // zoom and camera-position clips
    void setSelectedZoomClipScale(double scale);
    void setSelectedZoomClipDuration(double seconds);
    void setSelectedCameraPosition(int keypadPosition);
    void setSelectedCameraPositionEasing(timeline::CameraPositionClipData::CameraPositionEasing easing);
    void setSelectedCameraPositionDuration(double seconds);
    void
    setSelectedCameraPositionTransition(timeline::CameraPositionClipData::CameraPositionTransitionType type);
    // blur and face-blur clips
    void setSelectedBlurRadius(double value);
    void setSelectedBlurCornerRadius(double value);
    void moveSelectedBlurRegion(double x, double y);
    void resizeSelectedBlurRegion(const std::function<void(timeline::BlurClipData&)>& change);
    // The same for the blur clip `clipId`, selected or not (a drag on the preview that ends
    // after the selection moved on).
    void moveBlurRegion(const QUuid& clipId, double x, double y);
    void resizeBlurRegion(const QUuid& clipId, const std::function<void(timeline::BlurClipData&)>& change);
    void setSelectedFaceBlurMode(timeline::FaceBlurClipData::FaceBlurMode mode);
    void setSelectedFaceBlurRadius(double value);
    void setSelectedFaceBlurMosaicSize(double value);
    void setSelectedFaceBlurShape(timeline::FaceBlurClipData::FaceBlurShape shape);
    // length and speed
    void setSelectedClipDuration(double seconds);
    // The longest the selected blur or face-blur clip may last; none for other clips.
    std::optional<double> selectedClipLengthLimit() const;
    void setSelectedClipSpeed(double speed);
    void setSelectedClipSpeedAppliesToCamera(bool on);
    // text clips
    void setSelectedTextContent(const QString& text);
    void setSelectedTextFontSize(double value);
    void setSelectedTextColor(timeline::Color color);
    void setSelectedTextBackgroundColor(timeline::Color color);
    void clearSelectedTextBackground();
    void setSelectedTextAlignment(timeline::TextAlignment alignment);
    void setSelectedTextVerticalPosition(double y);
    void setSelectedTextShadowColor(timeline::Color color);
    void setSelectedTextShadowRadius(double value);
    void setSelectedTextEffect(timeline::TextEffect effect);
    void setSelectedTextEffectColor(timeline::Color color);
    void setSelectedTextEffectIntensity(double value);
    void setSelectedTextAnimation(timeline::TextAnimationType type);
    void setSelectedTextAnimationDuration(double seconds);
    // A video clip's transition into the next clip on its track, committed as an edit.
    bool applyTransition(timeline::TransitionType type, const QUuid& clipId, double duration);
    bool removeTransition(const QUuid& clipId);
    // The clip after it in time on its video track, and the longest transition into it that
    // applyTransition stores (0 without a next clip).
    std::optional<timeline::EditorClip> nextClipForTransition(const QUuid& clipId) const;
    double maxTransitionDuration(const QUuid& clipId) const;
    // Ends a gesture of the panels (a slider released, a field left): the next change is a new
    // undo step.
    void endUndoRun();

private:
    EditorPartHost& state_;
};

} // namespace zavoro::editor
