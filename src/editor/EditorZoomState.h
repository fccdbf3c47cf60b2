#pragma once
// The Vuzev Adaz data of the document: the zoom triggers, the face samples and the segments made
// from them. A group of EditorViewModel's properties; its parts EditorZoomRegeneration and
// EditorZoomSegments load and edit them.

#include "editor/Observable.h"
#include "project/ZoomData.h"
#include "timeline/MagicZoomClipData.h"
#include "timeline/MagicZoomSegment.h"

#include <vector>

namespace zavoro::editor {

class EditorZoomState : protected PropertyGroup {
public:
    // --- zoom data
    PA<std::vector<timeline::EditorZoomEvent>> magicZoomEvents{owner_, "magicZoomEvents"};
    PA<std::vector<project::FaceTrackingEvent>> faceEvents{owner_, "faceEvents"};
    PA<std::vector<timeline::MagicZoomSegment>> magicZoomSegments{owner_, "magicZoomSegments"};

protected:
    using PropertyGroup::PropertyGroup;
};

} // namespace zavoro::editor
