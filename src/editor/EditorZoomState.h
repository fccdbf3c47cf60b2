#pragma once
// The Vuzev Adaz data: the zoom triggers, the face samples and the segments made from them. A
// part of EditorViewModel (EditorZoomRegeneration.cpp, EditorZoomSegments.cpp).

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
    PA<std::vector<FaceTrackingEvent>> faceEvents{owner_, "faceEvents"};
    PA<std::vector<timeline::MagicZoomSegment>> magicZoomSegments{owner_, "magicZoomSegments"};

protected:
    using PropertyGroup::PropertyGroup;
};

} // namespace zavoro::editor
