// The property setters of the selected zoom, camera-position, blur, face-blur and text clip,
// its length and speed, and the video clip's own look as the video-settings panel edits it.

#include "editor/EditorViewModel.h"

#include "editing/ClipSettings.h"
#include "editing/OverlayText.h"
#include "project/ProjectLook.h"

#include <algorithm>

namespace zavoro::editor {

using timeline::Color;

using timeline::CameraPositionClipData;
using timeline::FaceBlurClipData;

bool EditorViewModel::commitPropertyEdit(const editing::Edit& edit) {
    using editing::Refusal;
    if (edit.refusal == Refusal::nothingSelected || edit.refusal == Refusal::clipNotFound ||
        edit.refusal == Refusal::wrongKind)
        return false;
    return commitEdit(edit);
}

// --- zoom and camera position -------------------------------------------------------------

void EditorViewModel::setSelectedZoomClipScale(double scale) {
    commitPropertyEdit(editing::setSelectedZoomClipScale(editDocument(), selectedClipIdList(), scale));
}

void EditorViewModel::setSelectedZoomClipDuration(double seconds) {
    commitPropertyEdit(editing::setSelectedZoomClipDuration(editDocument(), selectedClipIdList(), seconds));
}

void EditorViewModel::setSelectedCameraPosition(int keypadPosition) {
    commitPropertyEdit(
        editing::setSelectedCameraPosition(editDocument(), selectedClipIdList(), keypadPosition));
}

void EditorViewModel::setSelectedCameraPositionEasing(CameraPositionClipData::CameraPositionEasing easing) {
    commitPropertyEdit(
        editing::setSelectedCameraPositionEasing(editDocument(), selectedClipIdList(), easing));
}

void EditorViewModel::setSelectedCameraPositionDuration(double seconds) {
    commitPropertyEdit(
        editing::setSelectedCameraPositionDuration(editDocument(), selectedClipIdList(), seconds));
}

void EditorViewModel::setSelectedCameraPositionTransition(
    CameraPositionClipData::CameraPositionTransitionType type) {
    commitPropertyEdit(
        editing::setSelectedCameraPositionTransition(editDocument(), selectedClipIdList(), type));
}

// --- blur and face blur -------------------------------------------------------------------

void EditorViewModel::setSelectedBlurRadius(double value) {
    commitPropertyEdit(editing::setSelectedBlurRadius(editDocument(), selectedClipIdList(), value));
}

void EditorViewModel::setSelectedBlurCornerRadius(double value) {
    commitPropertyEdit(editing::setSelectedBlurCornerRadius(editDocument(), selectedClipIdList(), value));
}

void EditorViewModel::moveSelectedBlurRegion(double x, double y) {
    commitPropertyEdit(editing::moveSelectedBlurRegion(editDocument(), selectedClipIdList(), x, y));
}

void EditorViewModel::resizeSelectedBlurRegion(const std::function<void(timeline::BlurClipData&)>& change) {
    commitPropertyEdit(editing::resizeSelectedBlurRegion(editDocument(), selectedClipIdList(), change));
}

void EditorViewModel::moveBlurRegion(const QUuid& clipId, double x, double y) {
    commitPropertyEdit(editing::moveSelectedBlurRegion(editDocument(), {clipId}, x, y));
}

void EditorViewModel::resizeBlurRegion(const QUuid& clipId,
                                       const std::function<void(timeline::BlurClipData&)>& change) {
    commitPropertyEdit(editing::resizeSelectedBlurRegion(editDocument(), {clipId}, change));
}

void EditorViewModel::setSelectedFaceBlurMode(FaceBlurClipData::FaceBlurMode mode) {
    commitPropertyEdit(editing::setSelectedFaceBlurMode(editDocument(), selectedClipIdList(), mode));
}

void EditorViewModel::setSelectedFaceBlurRadius(double value) {
    commitPropertyEdit(editing::setSelectedFaceBlurRadius(editDocument(), selectedClipIdList(), value));
}

void EditorViewModel::setSelectedFaceBlurMosaicSize(double value) {
    commitPropertyEdit(editing::setSelectedFaceBlurMosaicSize(editDocument(), selectedClipIdList(), value));
}

void EditorViewModel::setSelectedFaceBlurShape(FaceBlurClipData::FaceBlurShape shape) {
    commitPropertyEdit(editing::setSelectedFaceBlurShape(editDocument(), selectedClipIdList(), shape));
}

// --- length and speed ---------------------------------------------------------------------

void EditorViewModel::setSelectedClipDuration(double seconds) {
    commitPropertyEdit(editing::setSelectedClipDuration(editDocument(), selectedClipIdList(), seconds));
}

std::optional<double> EditorViewModel::selectedClipLengthLimit() const {
    const std::optional<QUuid> id = selectedClipId();
    if (!id) return std::nullopt;
    return editing::overlayClipLengthLimit(timeline(), *id);
}

void EditorViewModel::setSelectedClipSpeed(double speed) {
    commitPropertyEdit(editing::setSelectedClipSpeed(editDocument(), selectedClipIdList(), speed));
}

void EditorViewModel::setSelectedClipSpeedAppliesToCamera(bool on) {
    commitPropertyEdit(
        editing::setSelectedClipSpeedAppliesToCamera(editDocument(), selectedClipIdList(), on));
}

// --- the video clip's own look ------------------------------------------------------------

std::optional<editing::ClipPlace> EditorViewModel::selectedVideoClipLocation() const {
    const std::optional<QUuid> id = selectedClipId();
    if (!id) return std::nullopt;
    const auto& tracks = timeline().tracks;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const auto& clips = tracks[t].clips;
        const auto clip =
            std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c.id == *id; });
        if (clip != clips.end() && clip->clipData.type() == timeline::ClipType::video)
            return editing::ClipPlace{t, static_cast<std::size_t>(clip - clips.begin())};
    }
    return std::nullopt;
}

void EditorViewModel::loadVideoSettingsForSelection() {
    if (const auto place = selectedVideoClipLocation()) {
        const auto& clip = timeline().tracks[place->track].clips[place->clip];
        if (clip.videoSettingsOverride) {
            applyVideoClipSettings(*clip.videoSettingsOverride);
            return;
        }
    }
    if (project()) {
        const timeline::TransformSettings projectLook =
            transformSettingsFromProject(*project(), project::CameraFallbacks{});
        applyVideoClipSettings(timeline::VideoClipSettings::fromTransformSettings(projectLook));
        return;
    }
    applyVideoClipSettings(timeline::VideoClipSettings::defaultSettings());
}

void EditorViewModel::applyVideoClipSettings(const timeline::VideoClipSettings& settings) {
    timeline::TransformSettings look = transformSettings();
    timeline::applyVideoClipSettings(look, settings);
    transformSettings.set(std::move(look));
}

// A video clip on a locked track keeps its look (the refusal is told) and the project's look
// is left alone too, so the answer is true whenever a video clip is selected.
bool EditorViewModel::saveVideoSettingsToSelectedClip() {
    if (!selectedVideoClipLocation()) return false;
    commitPropertyEdit(editing::saveVideoSettingsToSelectedClip(
        editDocument(), selectedClipIdList(),
        timeline::VideoClipSettings::fromTransformSettings(transformSettings())));
    return true;
}

// --- text clips ---------------------------------------------------------------------------

void EditorViewModel::setSelectedTextContent(const QString& text) {
    commitPropertyEdit(
        editing::setSelectedTextContent(editDocument(), selectedClipIdList(), text.toStdString()));
}

void EditorViewModel::setSelectedTextFontSize(double value) {
    commitPropertyEdit(editing::setSelectedTextFontSize(editDocument(), selectedClipIdList(), value));
}

void EditorViewModel::setSelectedTextColor(Color color) {
    commitPropertyEdit(editing::setSelectedTextColor(editDocument(), selectedClipIdList(), color));
}

void EditorViewModel::setSelectedTextBackgroundColor(Color color) {
    commitPropertyEdit(editing::setSelectedTextBackgroundColor(editDocument(), selectedClipIdList(), color));
}

void EditorViewModel::clearSelectedTextBackground() {
    commitPropertyEdit(editing::clearSelectedTextBackground(editDocument(), selectedClipIdList()));
}

void EditorViewModel::setSelectedTextAlignment(timeline::TextAlignment alignment) {
    commitPropertyEdit(editing::setSelectedTextAlignment(editDocument(), selectedClipIdList(), alignment));
}

void EditorViewModel::setSelectedTextVerticalPosition(double y) {
    commitPropertyEdit(editing::setSelectedTextVerticalPosition(editDocument(), selectedClipIdList(), y));
}

void EditorViewModel::setSelectedTextShadowColor(Color color) {
    commitPropertyEdit(editing::setSelectedTextShadowColor(editDocument(), selectedClipIdList(), color));
}

void EditorViewModel::setSelectedTextShadowRadius(double value) {
    commitPropertyEdit(editing::setSelectedTextShadowRadius(editDocument(), selectedClipIdList(), value));
}

void EditorViewModel::setSelectedTextEffect(timeline::TextEffect effect) {
    commitPropertyEdit(editing::setSelectedTextEffect(editDocument(), selectedClipIdList(), effect));
}

void EditorViewModel::setSelectedTextEffectColor(Color color) {
    commitPropertyEdit(editing::setSelectedTextEffectColor(editDocument(), selectedClipIdList(), color));
}

void EditorViewModel::setSelectedTextEffectIntensity(double value) {
    commitPropertyEdit(editing::setSelectedTextEffectIntensity(editDocument(), selectedClipIdList(), value));
}

void EditorViewModel::setSelectedTextAnimation(timeline::TextAnimationType type) {
    commitPropertyEdit(editing::setSelectedTextAnimation(editDocument(), selectedClipIdList(), type));
}

void EditorViewModel::setSelectedTextAnimationDuration(double seconds) {
    commitPropertyEdit(
        editing::setSelectedTextAnimationDuration(editDocument(), selectedClipIdList(), seconds));
}

} // namespace zavoro::editor
