#pragma once
// The editing of subtitle clips, a part of the editor state: the subtitle panel's setters,
// each for the selected subtitle clip (renamed after its text) or for all of them, and the
// exchange of a subtitle track with an SRT or WebVTT file chosen through the application's
// file chooser. Each change is committed to the document of the state that owns this part
// as one of its property edits (EditorSubtitleEditing.cpp).

#include "timeline/EditorTimeline.h"
#include "timeline/SubtitleClipData.h"
#include "timeline/TextClipData.h"

#include <QString>

namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing

namespace zavoro::editor {

class EditorPartHost;

class EditorSubtitleEditing {
public:
    explicit EditorSubtitleEditing(EditorPartHost& state) : state_(state) {}
    EditorSubtitleEditing(const EditorSubtitleEditing&) = delete;
    EditorSubtitleEditing& operator=(const EditorSubtitleEditing&) = delete;

    using SubtitleAnimationType = timeline::SubtitleClipData::SubtitleAnimationType;
    using SubtitlePosition = timeline::SubtitleClipData::SubtitlePosition;
    using SubtitleStyle = timeline::SubtitleClipData::SubtitleStyle;
    void setSelectedSubtitleText(const QString& text);
    void setSelectedSubtitleAnimationType(SubtitleAnimationType type);
    void setAllSubtitlesAnimationType(SubtitleAnimationType type);
    void setSelectedSubtitleFontSize(double value);
    void setAllSubtitlesFontSize(double value);
    void setSelectedSubtitleBackgroundOpacity(double value);
    void setAllSubtitlesBackgroundOpacity(double value);
    void setSelectedSubtitleShadowRadius(double value);
    void setAllSubtitlesShadowRadius(double value);
    void setSelectedSubtitleShadowOffsetY(double value);
    void setAllSubtitlesShadowOffsetY(double value);
    void setSelectedSubtitlePosition(SubtitlePosition position);
    void setAllSubtitlesPosition(SubtitlePosition position);
    void setSelectedSubtitleTextColor(timeline::Color color);
    void setAllSubtitlesTextColor(timeline::Color color);
    void setSelectedSubtitleHighlightColor(timeline::Color color);
    void setAllSubtitlesHighlightColor(timeline::Color color);
    void setSelectedSubtitleBackgroundColor(timeline::Color color);
    void setAllSubtitlesBackgroundColor(timeline::Color color);
    void setSelectedSubtitleShadowColor(timeline::Color color);
    void setAllSubtitlesShadowColor(timeline::Color color);
    void applySubtitleStyleToSelected(SubtitleStyle style);
    void applySubtitleStyleToAll(SubtitleStyle style);
    // Subtitle files: the chooser is the file dialog in the application.
    void exportSubtitles(const timeline::EditorTrack& track, editing::FileChooser& chooser);
    void importSubtitles(const timeline::EditorTrack& track, editing::FileChooser& chooser);

private:
    EditorPartHost& state_;
};

} // namespace zavoro::editor
