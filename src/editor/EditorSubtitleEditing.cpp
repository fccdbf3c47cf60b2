// The property setters of subtitle clips, and the exchange of a subtitle track with an SRT or
// WebVTT file.

#include "editor/EditorSubtitleEditing.h"

#include "editor/EditorPartHost.h"

#include "editing/OverlayText.h"
#include "editing/SubtitleFiles.h"
#include "services/ToastManager.h"

namespace zavoro::editor {

using timeline::Color;

// --- subtitle clips -----------------------------------------------------------------------

namespace {

// One member of each pair: the change goes to the selected subtitle clip or to all of them.
struct SubtitleSetter {
    // Both forms build one edit from the current document and commit it once. For example, a font
    // size of 32 for all clips becomes `editing::subtitleFontSize(32)`, goes through
    // `updateAllSubtitleClips` under "subtitleFontSize" and ends in a single `commitPropertyEdit`.
    // The struct keeps only a reference and a pointer, so the setters use it as a temporary within
    // one statement.
    EditorPartHost& editor;
    // Names the property being changed. The selected and the all form of a property pass the same
    // text, so keep the two in step when adding or renaming one. It is not copied here; the
    // setters pass string literals, which outlive the call.
    const char* group;

    // The selection is read at the moment of the call, so the change goes by what is selected
    // then, not by what was selected when a control was opened.
    void selected(const editing::SubtitleChange& change) const {
        editor.commitPropertyEdit(editing::updateSelectedSubtitleClip(
            editor.editDocument(), editor.selectedClipIdList(), group, change));
    }
    // Never reads the selection, so it works the same with no clip selected.
    void all(const editing::SubtitleChange& change) const {
        editor.commitPropertyEdit(editing::updateAllSubtitleClips(editor.editDocument(), group, change));
    }
};

} // namespace

// Text has no form for all clips and no group name, so it bypasses `SubtitleSetter`. `toStdString`
// hands the text on as UTF-8; an empty text is passed along like any other.
void EditorSubtitleEditing::setSelectedSubtitleText(const QString& text) {
    state_.commitPropertyEdit(editing::setSelectedSubtitleText(
        state_.editDocument(), state_.selectedClipIdList(), text.toStdString()));
}

void EditorSubtitleEditing::setSelectedSubtitleAnimationType(SubtitleAnimationType type) {
    SubtitleSetter{state_, "subtitleAnimation"}.selected(editing::subtitleAnimationType(type));
}
void EditorSubtitleEditing::setAllSubtitlesAnimationType(SubtitleAnimationType type) {
    SubtitleSetter{state_, "subtitleAnimation"}.all(editing::subtitleAnimationType(type));
}

// The number is passed on as given, here and in the other numeric setters; this class applies no
// range of its own.
void EditorSubtitleEditing::setSelectedSubtitleFontSize(double value) {
    SubtitleSetter{state_, "subtitleFontSize"}.selected(editing::subtitleFontSize(value));
}
void EditorSubtitleEditing::setAllSubtitlesFontSize(double value) {
    SubtitleSetter{state_, "subtitleFontSize"}.all(editing::subtitleFontSize(value));
}

// Opacity travels as a change of its own, under a different group from the background colour, so
// setting one does not send a value for the other.
void EditorSubtitleEditing::setSelectedSubtitleBackgroundOpacity(double value) {
    SubtitleSetter{state_, "subtitleBackgroundOpacity"}.selected(editing::subtitleBackgroundOpacity(value));
}
void EditorSubtitleEditing::setAllSubtitlesBackgroundOpacity(double value) {
    SubtitleSetter{state_, "subtitleBackgroundOpacity"}.all(editing::subtitleBackgroundOpacity(value));
}

void EditorSubtitleEditing::setSelectedSubtitleShadowRadius(double value) {
    SubtitleSetter{state_, "subtitleShadowRadius"}.selected(editing::subtitleShadowRadius(value));
}
void EditorSubtitleEditing::setAllSubtitlesShadowRadius(double value) {
    SubtitleSetter{state_, "subtitleShadowRadius"}.all(editing::subtitleShadowRadius(value));
}

void EditorSubtitleEditing::setSelectedSubtitleShadowOffsetY(double value) {
    SubtitleSetter{state_, "subtitleShadowOffsetY"}.selected(editing::subtitleShadowOffsetY(value));
}
void EditorSubtitleEditing::setAllSubtitlesShadowOffsetY(double value) {
    SubtitleSetter{state_, "subtitleShadowOffsetY"}.all(editing::subtitleShadowOffsetY(value));
}

void EditorSubtitleEditing::setSelectedSubtitlePosition(SubtitlePosition position) {
    SubtitleSetter{state_, "subtitlePosition"}.selected(editing::subtitlePosition(position));
}
void EditorSubtitleEditing::setAllSubtitlesPosition(SubtitlePosition position) {
    SubtitleSetter{state_, "subtitlePosition"}.all(editing::subtitlePosition(position));
}

void EditorSubtitleEditing::setSelectedSubtitleTextColor(Color color) {
    SubtitleSetter{state_, "subtitleTextColor"}.selected(editing::subtitleTextColor(color));
}
void EditorSubtitleEditing::setAllSubtitlesTextColor(Color color) {
    SubtitleSetter{state_, "subtitleTextColor"}.all(editing::subtitleTextColor(color));
}

void EditorSubtitleEditing::setSelectedSubtitleHighlightColor(Color color) {
    SubtitleSetter{state_, "subtitleHighlightColor"}.selected(editing::subtitleHighlightColor(color));
}
void EditorSubtitleEditing::setAllSubtitlesHighlightColor(Color color) {
    SubtitleSetter{state_, "subtitleHighlightColor"}.all(editing::subtitleHighlightColor(color));
}

void EditorSubtitleEditing::setSelectedSubtitleBackgroundColor(Color color) {
    SubtitleSetter{state_, "subtitleBackgroundColor"}.selected(editing::subtitleBackgroundColor(color));
}
void EditorSubtitleEditing::setAllSubtitlesBackgroundColor(Color color) {
    SubtitleSetter{state_, "subtitleBackgroundColor"}.all(editing::subtitleBackgroundColor(color));
}

void EditorSubtitleEditing::setSelectedSubtitleShadowColor(Color color) {
    SubtitleSetter{state_, "subtitleShadowColor"}.selected(editing::subtitleShadowColor(color));
}
void EditorSubtitleEditing::setAllSubtitlesShadowColor(Color color) {
    SubtitleSetter{state_, "subtitleShadowColor"}.all(editing::subtitleShadowColor(color));
}

// A whole style takes the same path as a single property: one change, one group and one commit.
void EditorSubtitleEditing::applySubtitleStyleToSelected(SubtitleStyle style) {
    SubtitleSetter{state_, "subtitleStyle"}.selected(editing::subtitleStyle(style));
}
void EditorSubtitleEditing::applySubtitleStyleToAll(SubtitleStyle style) {
    SubtitleSetter{state_, "subtitleStyle"}.all(editing::subtitleStyle(style));
}

// --- subtitle files -----------------------------------------------------------------------

namespace {

// Maps by name instead of casting the number, so the two enums need not list their values in the
// same order.
services::ToastManager::ToastStyle toastStyle(editing::Notice::Style style) {
    switch (style) {
    case editing::Notice::Style::info:
        return services::ToastManager::ToastStyle::info;
    case editing::Notice::Style::success:
        return services::ToastManager::ToastStyle::success;
    case editing::Notice::Style::warning:
        return services::ToastManager::ToastStyle::warning;
    case editing::Notice::Style::error:
        return services::ToastManager::ToastStyle::error;
    }
    // Reached only by a value outside the four cases. With no `default`, a compiler can warn when
    // a new style is left out of the switch.
    return services::ToastManager::ToastStyle::info;
}

} // namespace

// Commits nothing to the document; the only effect on the editor is a possible toast.
void EditorSubtitleEditing::exportSubtitles(const timeline::EditorTrack& track,
                                            editing::FileChooser& chooser) {
    // Without an open project the name is empty, and the export still goes ahead.
    const QString projectName = state_.document().project() ? state_.document().project()->name() : QString();
    // No notice means no toast. The style crosses `toast` as an int, so it must be converted to
    // the toast enum first.
    if (const auto notice = editing::exportSubtitles(track, projectName, chooser))
        state_.toast(notice->text, static_cast<int>(toastStyle(notice->style)));
}

void EditorSubtitleEditing::importSubtitles(const timeline::EditorTrack& track,
                                            editing::FileChooser& chooser) {
    // Leaves before the chooser is used, so another kind of track gets neither an edit nor a
    // message.
    if (track.type != timeline::TrackType::subtitle) return;
    const editing::SubtitleImport result = editing::importSubtitles(state_.editDocument(), track.id, chooser);
    // A track that is no longer in the document ends the import silently, dropping any notice too.
    // Other refusals carry on to the commit and the toast below.
    if (result.edit.refusal == editing::Refusal::trackNotFound) return;
    // Uses `commitEdit`, unlike the setters, which go through `commitPropertyEdit`. `track` is not
    // read after this point; keep it so, since a reference into the edited timeline might not
    // survive the commit.
    state_.commitEdit(result.edit);
    if (result.notice) state_.toast(result.notice->text, static_cast<int>(toastStyle(result.notice->style)));
}

} // namespace zavoro::editor
