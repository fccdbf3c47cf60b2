#pragma once
// Where the Vuzev Adaz data of an open project comes from, a part of the editor state: the
// stored zooms.json, else the project's older zoom data, else segments generated once from
// the recorded clicks (or the clicks of the cursor recording) and written back; the rules
// that make triggers of clicks and join segments; zooms.json's document; and the remembered
// default zoom effect. The recorded mouse events are kept here exactly as recorded; the data
// the edit works on lives in the state's document (EditorZoomState) (EditorZoomRegeneration.cpp).

#include "project/ZoomData.h"
#include "timeline/CursorRecording.h"
#include "timeline/Geometry.h"
#include "timeline/MagicZoomClipData.h"
#include "timeline/MagicZoomSegment.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace zavoro::editor {

class EditorPartHost;

class EditorZoomRegeneration {
public:
    explicit EditorZoomRegeneration(EditorPartHost& state) : state_(state) {}
    EditorZoomRegeneration(const EditorZoomRegeneration&) = delete;
    EditorZoomRegeneration& operator=(const EditorZoomRegeneration&) = delete;

    // Fills the zoom triggers, face samples and segments from the open project (once per load).
    void loadMagicZoomSegments();
    // Segments generated from the click triggers (or the cursor recording's clicks).
    void regenerateMagicZoomSegments();
    // Replaces zooms.json: the recorded events as recorded, the triggers beside them.
    void writeZoomsFile(bool didResolveCursorToSegments);
    // What zooms.json holds for the state's zoom data now.
    QByteArray zoomsDocument(bool didResolveCursorToSegments) const;
    static std::vector<timeline::EditorZoomEvent>
    zoomEventsFromRecordedEvents(const std::vector<project::MagicZoomEvent>& events);
    static std::vector<timeline::EditorZoomEvent>
    zoomEventsFromCursorClicks(const std::vector<timeline::CursorRecordingClick>& clicks,
                               const std::vector<timeline::CursorRecordingMove>& moves);
    double magicZoomRegenerationDuration(const std::vector<timeline::EditorZoomEvent>& events) const;
    static std::vector<timeline::MagicZoomSegment>
    mergeCloseMagicZoomSegments(const std::vector<timeline::MagicZoomSegment>& segments, double maxGap);
    // One segment spanning the group; none for an empty list.
    static std::optional<timeline::MagicZoomSegment>
    mergeMagicZoomSegments(const std::vector<timeline::MagicZoomSegment>& segments);
    // The first zoomed keyframe's centre, else the first keyframe's, else the picture centre.
    static timeline::Point magicZoomFocusCenter(const timeline::MagicZoomSegment& segment);
    timeline::MagicZoomEffect defaultMagicZoomEffect() const;
    void storeDefaultMagicZoomEffect(timeline::MagicZoomEffect effect);

private:
    EditorPartHost& state_;
    std::vector<project::MagicZoomEvent> recordedZoomEvents_; // as zooms.json holds them
};

} // namespace zavoro::editor
