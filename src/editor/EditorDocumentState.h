#pragma once
// The editor's document as its views see it: the project and its media, the editable timeline
// with its selection, clipboard and undo history, how the timeline view shows it, and whether
// it is loading or being analysed. A part of EditorViewModel, which loads it
// (EditorLoading.cpp), edits it (EditorEditing.cpp) and keeps its selection and undo history
// (EditorViewModel.cpp).

#include "editor/EditorTypes.h"
#include "editor/Observable.h"
#include "project/Project.h"
#include "timeline/CursorRecording.h"
#include "timeline/EditorTimeline.h"
#include "timeline/Geometry.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <set>
#include <vector>

namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project

namespace zavoro::editor {

struct ProjectIdEqual {
    bool operator()(const project::ProjectPtr& a, const project::ProjectPtr& b) const {
        if (!a || !b) return !a && !b;
        return a->id() == b->id();
    }
};

class EditorDocumentState : protected PropertyGroup {
public:
    using Ids = std::set<QUuid>;

    // --- undo and redo
    PA<std::vector<EditorState>> undoStack{owner_, "undoStack"};
    PA<std::vector<EditorState>> redoStack{owner_, "redoStack"};
    // --- project and media
    Property<project::ProjectPtr, Notify::onChange, ProjectIdEqual> project{owner_, "project"};
    PA<project::ProjectRepository*> repository{owner_, "repository", nullptr};
    P<std::optional<QString>> mainVideoURL{owner_, "mainVideoURL"};
    P<std::optional<QString>> cameraVideoURL{owner_, "cameraVideoURL"};
    PA<std::optional<timeline::CursorRecording>> cursorRecording{owner_, "cursorRecording"};
    P<std::optional<QString>> cursorImagesFolder{owner_, "cursorImagesFolder"};
    // --- timeline, selection, clipboard
    PA<timeline::EditorTimeline> timeline{owner_, "timeline"};
    P<std::optional<QUuid>> selectedTrackId{owner_, "selectedTrackId"};
    P<Ids> selectedClipIds{owner_, "selectedClipIds"};
    PA<std::optional<TimelineClipboardItem>> timelineClipboardItem{owner_, "timelineClipboardItem"};
    P<Ids> pendingThumbnailClipIds{owner_, "pendingThumbnailClipIds"};
    P<Ids> pendingWaveformClipIds{owner_, "pendingWaveformClipIds"};
    // --- timeline view state
    P<double> timelineZoom{owner_, "timelineZoom", 1.0};
    P<bool> autoSnapEnabled{owner_, "autoSnapEnabled", true};
    P<bool> razorModeEnabled{owner_, "razorModeEnabled", false};
    P<std::optional<QUuid>> draggingClipId{owner_, "draggingClipId"};
    P<timeline::Point> multiDragOffset{owner_, "multiDragOffset", timeline::Point{0, 0}};
    // --- loading and analysis
    P<bool> isLoadingProject{owner_, "isLoadingProject", false};
    P<bool> isAnalyzing{owner_, "isAnalyzing", false}; // beginAnalysis() / endAnalysis()

protected:
    using PropertyGroup::PropertyGroup;
};

} // namespace zavoro::editor
