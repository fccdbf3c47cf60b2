// The property setters of the selected text clip and of subtitle clips, and the exchange of a
// subtitle track with an SRT or WebVTT file.

#include "editor/EditorViewModel.h"

#include "editing/OverlayText.h"
#include "editing/SubtitleFiles.h"
#include "services/ToastManager.h"

namespace zavoro::editor {

using timeline::Color;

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

// --- subtitle clips -----------------------------------------------------------------------

namespace {

// One member of each pair: the change goes to the selected subtitle clip or to all of them.
struct SubtitleSetter {
    EditorViewModel& editor;
    const char* group;

    void selected(const editing::SubtitleChange& change) const {
        editor.commitPropertyEdit(editing::updateSelectedSubtitleClip(
            editor.editDocument(), editor.selectedClipIdList(), group, change));
    }
    void all(const editing::SubtitleChange& change) const {
        editor.commitPropertyEdit(editing::updateAllSubtitleClips(editor.editDocument(), group, change));
    }
};

} // namespace

void EditorViewModel::setSelectedSubtitleText(const QString& text) {
    commitPropertyEdit(
        editing::setSelectedSubtitleText(editDocument(), selectedClipIdList(), text.toStdString()));
}

void EditorViewModel::setSelectedSubtitleAnimationType(SubtitleAnimationType type) {
    SubtitleSetter{*this, "subtitleAnimation"}.selected(editing::subtitleAnimationType(type));
}
void EditorViewModel::setAllSubtitlesAnimationType(SubtitleAnimationType type) {
    SubtitleSetter{*this, "subtitleAnimation"}.all(editing::subtitleAnimationType(type));
}

void EditorViewModel::setSelectedSubtitleFontSize(double value) {
    SubtitleSetter{*this, "subtitleFontSize"}.selected(editing::subtitleFontSize(value));
}
void EditorViewModel::setAllSubtitlesFontSize(double value) {
    SubtitleSetter{*this, "subtitleFontSize"}.all(editing::subtitleFontSize(value));
}

void EditorViewModel::setSelectedSubtitleBackgroundOpacity(double value) {
    SubtitleSetter{*this, "subtitleBackgroundOpacity"}.selected(editing::subtitleBackgroundOpacity(value));
}
void EditorViewModel::setAllSubtitlesBackgroundOpacity(double value) {
    SubtitleSetter{*this, "subtitleBackgroundOpacity"}.all(editing::subtitleBackgroundOpacity(value));
}

void EditorViewModel::setSelectedSubtitleShadowRadius(double value) {
    SubtitleSetter{*this, "subtitleShadowRadius"}.selected(editing::subtitleShadowRadius(value));
}
void EditorViewModel::setAllSubtitlesShadowRadius(double value) {
    SubtitleSetter{*this, "subtitleShadowRadius"}.all(editing::subtitleShadowRadius(value));
}

void EditorViewModel::setSelectedSubtitleShadowOffsetY(double value) {
    SubtitleSetter{*this, "subtitleShadowOffsetY"}.selected(editing::subtitleShadowOffsetY(value));
}
void EditorViewModel::setAllSubtitlesShadowOffsetY(double value) {
    SubtitleSetter{*this, "subtitleShadowOffsetY"}.all(editing::subtitleShadowOffsetY(value));
}

void EditorViewModel::setSelectedSubtitlePosition(SubtitlePosition position) {
    SubtitleSetter{*this, "subtitlePosition"}.selected(editing::subtitlePosition(position));
}
void EditorViewModel::setAllSubtitlesPosition(SubtitlePosition position) {
    SubtitleSetter{*this, "subtitlePosition"}.all(editing::subtitlePosition(position));
}

void EditorViewModel::setSelectedSubtitleTextColor(Color color) {
    SubtitleSetter{*this, "subtitleTextColor"}.selected(editing::subtitleTextColor(color));
}
void EditorViewModel::setAllSubtitlesTextColor(Color color) {
    SubtitleSetter{*this, "subtitleTextColor"}.all(editing::subtitleTextColor(color));
}

void EditorViewModel::setSelectedSubtitleHighlightColor(Color color) {
    SubtitleSetter{*this, "subtitleHighlightColor"}.selected(editing::subtitleHighlightColor(color));
}
void EditorViewModel::setAllSubtitlesHighlightColor(Color color) {
    SubtitleSetter{*this, "subtitleHighlightColor"}.all(editing::subtitleHighlightColor(color));
}

void EditorViewModel::setSelectedSubtitleBackgroundColor(Color color) {
    SubtitleSetter{*this, "subtitleBackgroundColor"}.selected(editing::subtitleBackgroundColor(color));
}
void EditorViewModel::setAllSubtitlesBackgroundColor(Color color) {
    SubtitleSetter{*this, "subtitleBackgroundColor"}.all(editing::subtitleBackgroundColor(color));
}

void EditorViewModel::setSelectedSubtitleShadowColor(Color color) {
    SubtitleSetter{*this, "subtitleShadowColor"}.selected(editing::subtitleShadowColor(color));
}
void EditorViewModel::setAllSubtitlesShadowColor(Color color) {
    SubtitleSetter{*this, "subtitleShadowColor"}.all(editing::subtitleShadowColor(color));
}

void EditorViewModel::applySubtitleStyleToSelected(SubtitleStyle style) {
    SubtitleSetter{*this, "subtitleStyle"}.selected(editing::subtitleStyle(style));
}
void EditorViewModel::applySubtitleStyleToAll(SubtitleStyle style) {
    SubtitleSetter{*this, "subtitleStyle"}.all(editing::subtitleStyle(style));
}

// --- subtitle files -----------------------------------------------------------------------

namespace {

ToastManager::ToastStyle toastStyle(editing::Notice::Style style) {
    switch (style) {
    case editing::Notice::Style::info:
        return ToastManager::ToastStyle::info;
    case editing::Notice::Style::success:
        return ToastManager::ToastStyle::success;
    case editing::Notice::Style::warning:
        return ToastManager::ToastStyle::warning;
    case editing::Notice::Style::error:
        return ToastManager::ToastStyle::error;
    }
    return ToastManager::ToastStyle::info;
}

} // namespace

void EditorViewModel::exportSubtitles(const timeline::EditorTrack& track, editing::FileChooser& chooser) {
    const QString projectName = project() ? project()->name() : QString();
    if (const auto notice = editing::exportSubtitles(track, projectName, chooser))
        toast(notice->text, static_cast<int>(toastStyle(notice->style)));
}

void EditorViewModel::importSubtitles(const timeline::EditorTrack& track, editing::FileChooser& chooser) {
    if (track.type != timeline::TrackType::subtitle) return;
    const editing::SubtitleImport result = editing::importSubtitles(editDocument(), track.id, chooser);
    if (result.edit.refusal == editing::Refusal::trackNotFound) return;
    commitEdit(result.edit);
    if (result.notice) toast(result.notice->text, static_cast<int>(toastStyle(result.notice->style)));
}

} // namespace zavoro::editor
