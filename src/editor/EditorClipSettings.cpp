// The property setters of the selected zoom, camera-position, blur, face-blur and text clip,
// its length and speed, and a video clip's transition.

#include "editor/EditorClipSettings.h"

#include "editing/ClipSettings.h"
#include "editing/OverlayText.h"
#include "editing/Transitions.h"
#include "editor/EditorPartHost.h"

#include <algorithm>

namespace zavoro::editor {

using timeline::Color;

using timeline::CameraPositionClipData;
using timeline::FaceBlurClipData;

// --- zoom and camera position -------------------------------------------------------------

void EditorClipSettings::setSelectedZoomClipScale(double scale) {
    // The pattern of the property setters here: take the host's current document, let an `editing`
    // function work out the change for the selected clips, and hand the result to
    // commitPropertyEdit. This class alters no document itself and checks no value, so limits on a
    // value have to be kept further down.
    state_.commitPropertyEdit(
        editing::setSelectedZoomClipScale(state_.editDocument(), state_.selectedClipIdList(), scale));
}

void EditorClipSettings::setSelectedZoomClipDuration(double seconds) {
    // The document and the selection are asked for anew in each call. Nothing is held in between,
    // so a later call works from whatever the host has by then.
    state_.commitPropertyEdit(
        editing::setSelectedZoomClipDuration(state_.editDocument(), state_.selectedClipIdList(), seconds));
}

void EditorClipSettings::setSelectedCameraPosition(int keypadPosition) {
    // The keypad number goes on as given; one that is off the keypad is not turned away at this
    // level.
    state_.commitPropertyEdit(editing::setSelectedCameraPosition(
        state_.editDocument(), state_.selectedClipIdList(), keypadPosition));
}

void EditorClipSettings::setSelectedCameraPositionEasing(
    CameraPositionClipData::CameraPositionEasing easing) {
    // The value is only passed through, so a new kind of easing needs no change in this method.
    state_.commitPropertyEdit(
        editing::setSelectedCameraPositionEasing(state_.editDocument(), state_.selectedClipIdList(), easing));
}

void EditorClipSettings::setSelectedCameraPositionDuration(double seconds) {
    // The zoom clip, the camera position and the selected clip in general each have a length
    // setter here, and each calls a different `editing` function. They are not to be swapped for
    // one another.
    state_.commitPropertyEdit(editing::setSelectedCameraPositionDuration(
        state_.editDocument(), state_.selectedClipIdList(), seconds));
}

void EditorClipSettings::setSelectedCameraPositionTransition(
    CameraPositionClipData::CameraPositionTransitionType type) {
    state_.commitPropertyEdit(editing::setSelectedCameraPositionTransition(
        state_.editDocument(), state_.selectedClipIdList(), type));
}

// --- blur and face blur -------------------------------------------------------------------

void EditorClipSettings::setSelectedBlurRadius(double value) {
    state_.commitPropertyEdit(
        editing::setSelectedBlurRadius(state_.editDocument(), state_.selectedClipIdList(), value));
}

void EditorClipSettings::setSelectedBlurCornerRadius(double value) {
    state_.commitPropertyEdit(
        editing::setSelectedBlurCornerRadius(state_.editDocument(), state_.selectedClipIdList(), value));
}

void EditorClipSettings::moveSelectedBlurRegion(double x, double y) {
    state_.commitPropertyEdit(
        editing::moveSelectedBlurRegion(state_.editDocument(), state_.selectedClipIdList(), x, y));
}

void EditorClipSettings::resizeSelectedBlurRegion(
    const std::function<void(timeline::BlurClipData&)>& change) {
    // The caller gives the resize as a function that alters the blur data in place, not as
    // numbers, so one method serves whatever side or corner is pulled. This class does not keep
    // the function after the call.
    state_.commitPropertyEdit(
        editing::resizeSelectedBlurRegion(state_.editDocument(), state_.selectedClipIdList(), change));
}

void EditorClipSettings::moveBlurRegion(const QUuid& clipId, double x, double y) {
    // A list holding just this id takes the place of the selection. The clip named is the one
    // asked for, whatever is selected, and it goes through the same `editing` function as a
    // selected region.
    state_.commitPropertyEdit(editing::moveSelectedBlurRegion(state_.editDocument(), {clipId}, x, y));
}

void EditorClipSettings::resizeBlurRegion(const QUuid& clipId,
                                          const std::function<void(timeline::BlurClipData&)>& change) {
    // As with moveBlurRegion, the id replaces the selection; a change to how selected regions
    // resize therefore applies here too.
    state_.commitPropertyEdit(editing::resizeSelectedBlurRegion(state_.editDocument(), {clipId}, change));
}

void EditorClipSettings::setSelectedFaceBlurMode(FaceBlurClipData::FaceBlurMode mode) {
    // Only the mode is passed. The radius and the mosaic size have their own setters, so a control
    // that changes mode and strength together makes two property edits.
    state_.commitPropertyEdit(
        editing::setSelectedFaceBlurMode(state_.editDocument(), state_.selectedClipIdList(), mode));
}

void EditorClipSettings::setSelectedFaceBlurRadius(double value) {
    state_.commitPropertyEdit(
        editing::setSelectedFaceBlurRadius(state_.editDocument(), state_.selectedClipIdList(), value));
}

void EditorClipSettings::setSelectedFaceBlurMosaicSize(double value) {
    state_.commitPropertyEdit(
        editing::setSelectedFaceBlurMosaicSize(state_.editDocument(), state_.selectedClipIdList(), value));
}

void EditorClipSettings::setSelectedFaceBlurShape(FaceBlurClipData::FaceBlurShape shape) {
    state_.commitPropertyEdit(
        editing::setSelectedFaceBlurShape(state_.editDocument(), state_.selectedClipIdList(), shape));
}

// --- length and speed ---------------------------------------------------------------------

void EditorClipSettings::setSelectedClipDuration(double seconds) {
    state_.commitPropertyEdit(
        editing::setSelectedClipDuration(state_.editDocument(), state_.selectedClipIdList(), seconds));
}

std::optional<double> EditorClipSettings::selectedClipLengthLimit() const {
    // The limit is that of the single clip the host names as selected, while
    // setSelectedClipDuration is given the whole list of selected ids. With several clips
    // selected, the limit speaks for that one only.
    const std::optional<QUuid> id = state_.selectedClipId();
    if (!id) return std::nullopt;
    return editing::overlayClipLengthLimit(state_.document().timeline(), *id);
}

void EditorClipSettings::setSelectedClipSpeed(double speed) {
    // Speed ties timeline time to source time: at speed 2, 3 s of a clip on the timeline play 6 s
    // of its source. Code that turns one into the other, such as the carrying of zooms, depends on
    // it.
    state_.commitPropertyEdit(
        editing::setSelectedClipSpeed(state_.editDocument(), state_.selectedClipIdList(), speed));
}

void EditorClipSettings::setSelectedClipSpeedAppliesToCamera(bool on) {
    // An edit apart from the speed itself: switching this passes no speed along, and
    // setSelectedClipSpeed does not pass this flag.
    state_.commitPropertyEdit(
        editing::setSelectedClipSpeedAppliesToCamera(state_.editDocument(), state_.selectedClipIdList(), on));
}

// --- text clips ---------------------------------------------------------------------------

void EditorClipSettings::setSelectedTextContent(const QString& text) {
    // The text is stored as UTF-8, so its length there is in bytes: "é" is one character in the
    // QString and two bytes in the clip.
    state_.commitPropertyEdit(editing::setSelectedTextContent(
        state_.editDocument(), state_.selectedClipIdList(), text.toStdString()));
}

void EditorClipSettings::setSelectedTextFontSize(double value) {
    state_.commitPropertyEdit(
        editing::setSelectedTextFontSize(state_.editDocument(), state_.selectedClipIdList(), value));
}

void EditorClipSettings::setSelectedTextColor(Color color) {
    state_.commitPropertyEdit(
        editing::setSelectedTextColor(state_.editDocument(), state_.selectedClipIdList(), color));
}

void EditorClipSettings::setSelectedTextBackgroundColor(Color color) {
    state_.commitPropertyEdit(
        editing::setSelectedTextBackgroundColor(state_.editDocument(), state_.selectedClipIdList(), color));
}

void EditorClipSettings::clearSelectedTextBackground() {
    // Having no background is a call of its own, because setSelectedTextBackgroundColor takes a
    // plain colour and has no way to say none.
    state_.commitPropertyEdit(
        editing::clearSelectedTextBackground(state_.editDocument(), state_.selectedClipIdList()));
}

void EditorClipSettings::setSelectedTextAlignment(timeline::TextAlignment alignment) {
    state_.commitPropertyEdit(
        editing::setSelectedTextAlignment(state_.editDocument(), state_.selectedClipIdList(), alignment));
}

void EditorClipSettings::setSelectedTextVerticalPosition(double y) {
    state_.commitPropertyEdit(
        editing::setSelectedTextVerticalPosition(state_.editDocument(), state_.selectedClipIdList(), y));
}

void EditorClipSettings::setSelectedTextShadowColor(Color color) {
    state_.commitPropertyEdit(
        editing::setSelectedTextShadowColor(state_.editDocument(), state_.selectedClipIdList(), color));
}

void EditorClipSettings::setSelectedTextShadowRadius(double value) {
    state_.commitPropertyEdit(
        editing::setSelectedTextShadowRadius(state_.editDocument(), state_.selectedClipIdList(), value));
}

void EditorClipSettings::setSelectedTextEffect(timeline::TextEffect effect) {
    // The effect, its colour and its intensity are three separate edits. Choosing an effect here
    // sends neither of the other two.
    state_.commitPropertyEdit(
        editing::setSelectedTextEffect(state_.editDocument(), state_.selectedClipIdList(), effect));
}

void EditorClipSettings::setSelectedTextEffectColor(Color color) {
    state_.commitPropertyEdit(
        editing::setSelectedTextEffectColor(state_.editDocument(), state_.selectedClipIdList(), color));
}

void EditorClipSettings::setSelectedTextEffectIntensity(double value) {
    state_.commitPropertyEdit(
        editing::setSelectedTextEffectIntensity(state_.editDocument(), state_.selectedClipIdList(), value));
}

void EditorClipSettings::setSelectedTextAnimation(timeline::TextAnimationType type) {
    state_.commitPropertyEdit(
        editing::setSelectedTextAnimation(state_.editDocument(), state_.selectedClipIdList(), type));
}

void EditorClipSettings::setSelectedTextAnimationDuration(double seconds) {
    // Sent without the animation type, which setSelectedTextAnimation sets on its own.
    state_.commitPropertyEdit(editing::setSelectedTextAnimationDuration(
        state_.editDocument(), state_.selectedClipIdList(), seconds));
}

void EditorClipSettings::endUndoRun() {
    // The undo run belongs to the host; this class keeps no state about it and only passes the
    // call on.
    state_.endUndoRun();
}

// --- transitions --------------------------------------------------------------------------

std::optional<timeline::EditorClip> EditorClipSettings::nextClipForTransition(const QUuid& clipId) const {
    // Gives a copy of the clip, not a view into the timeline: changing it alters nothing, and it
    // does not follow later edits.
    return editing::nextClipForTransition(state_.document().timeline(), clipId);
}

double EditorClipSettings::maxTransitionDuration(const QUuid& clipId) const {
    // Worked out from the timeline as it is now, so ask again after an edit instead of keeping the
    // number. applyTransition below does not compare its duration with this one itself.
    return editing::maxTransitionDuration(state_.document().timeline(), clipId);
}

bool EditorClipSettings::applyTransition(timeline::TransitionType type, const QUuid& clipId,
                                         double duration) {
    // Works on the clip named, not on the selection, and goes through commitEdit instead of
    // commitPropertyEdit. The result is returned, so the caller can tell how the commit went,
    // which the property setters above do not report.
    return state_.commitEdit(editing::applyTransition(state_.editDocument(), type, clipId, duration));
}

bool EditorClipSettings::removeTransition(const QUuid& clipId) {
    // Takes the same path as applyTransition, so its result reads the same way.
    return state_.commitEdit(editing::removeTransition(state_.editDocument(), clipId));
}

} // namespace zavoro::editor
