#pragma once
// The Vuzev Adaz segments of the edit and their track, a part of the editor state: the zoom
// panel's additions and changes, the preview's zoom box (centre and scale), the timeline's
// merge of zoom clips, and the segments kept in step with their clips. The segments are the
// truth; the track shows one clip per segment, each carrying its segment's id. They live in
// the state's document (EditorZoomState), which its undo snapshots and edits take, so this
// part reads and edits them through the state that owns it (EditorZoomSegments.cpp).

#include "timeline/EditorClip.h"
#include "timeline/Geometry.h"
#include "timeline/MagicZoomClipData.h"
#include "timeline/MagicZoomSegment.h"

#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace zavoro::editor {

class EditorPartHost;

class EditorZoomSegments {
public:
    explicit EditorZoomSegments(EditorPartHost& state) : state_(state) {}
    EditorZoomSegments(const EditorZoomSegments&) = delete;
    EditorZoomSegments& operator=(const EditorZoomSegments&) = delete;

    // Rebuilds the Vuzev Adaz track from the segments (saved in the background when any).
    void syncMagicZoomTrackClips();
    std::optional<int> selectedMagicZoomSegmentIndex() const;
    // Adds a zoom of `length` at `start` where no other zoom lies (see freePlaceForZoom); a
    // toast, and nothing added, when zooms leave no room.
    void addMagicZoomSegment(std::optional<timeline::MagicZoomEffect> effect, double start, double scale,
                             double length);
    // Where a new zoom asked for at `start` with `length` goes among `segments` in an edit of
    // `duration` (0: no end): its start and length in the free stretch at `start`, shortened to
    // it; when that holds less than 0.2 s, the next free stretch after it, else the last one
    // before it. None when no free stretch holds 0.2 s.
    static std::optional<std::pair<double, double>>
    freePlaceForZoom(const std::vector<timeline::MagicZoomSegment>& segments, double start, double length,
                     double duration);
    void setSelectedMagicZoomScale(double scale);
    void deleteSelectedMagicZoomSegment();
    void setSelectedMagicZoomDuration(double length);
    void setSelectedMagicZoomRampDuration(double ramp);
    void setSelectedMagicZoomEffect(timeline::MagicZoomEffect effect);
    void shiftMagicZoomSegmentsForMovedClips(int clipIndex, double shift);
    void syncMagicZoomSegmentForTrimmedClip(int clipIndex, double change);
    static double magicZoomRampDuration(const timeline::MagicZoomSegment& segment);
    static timeline::MagicZoomSegment rebuildMagicZoomKeyframes(const timeline::MagicZoomSegment& segment,
                                                                std::optional<double> ramp, double length);
    // The first segment starting less than 0.1 s from `time`.
    std::optional<int> findMagicZoomSegmentIndex(double time) const;
    // Moves the whole camera path of a segment so that it passes through `center` now; one
    // undo step per drag.
    bool setMagicZoomSegmentCenter(int index, timeline::Point center);
    // The zoomed part of a segment (and the triggers inside it) at `scale`; one undo step per drag.
    bool setMagicZoomSegmentScale(int index, double scale);
    // The selected Vuzev Adaz clips, by start time.
    std::vector<timeline::EditorClip> canMergeMagicZoomClips() const;
    // The selected Vuzev Adaz clips' segments joined into one, selected afterwards.
    bool mergeMagicZoomClips();

private:
    double magicZoomLengthLimit() const;
    std::optional<int> magicZoomSegmentIndexOf(const QUuid& id) const;
    std::optional<int> segmentIndexOfZoomClip(int clipIndex, double moved = 0.0) const;
    std::optional<int> segmentIndexOfClip(const timeline::EditorClip& clip) const;
    bool editSelectedSegment(const std::function<void(timeline::MagicZoomSegment&)>& change,
                             const char* slider = nullptr);

    EditorPartHost& state_;
};

} // namespace zavoro::editor
