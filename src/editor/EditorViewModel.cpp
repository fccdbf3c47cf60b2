/*
 * Holds the editor's state together and carries out panels, selection, durations, undo and redo,
 * and the closing of a project. The feature parts do not know the editor itself; they reach its
 * document, services and commits through one host object that forwards to it. Changes of selection
 * come back through the property signal, so the methods that set it need no further call. A change
 * to the timeline is followed by a new duration, a rebuilt preview and a save, as applying an undo
 * snapshot shows. Closing first stops the runs and timers, then saves or discards, and only then
 * lets go of the project.
 */
#include "editor/EditorViewModel.h"

#include "editor/EditorClipSettings.h"
#include "editor/EditorExport.h"
#include "editor/EditorFaces.h"
#include "editor/EditorMedia.h"
#include "editor/EditorPartHost.h"
#include "editor/EditorSubtitleEditing.h"
#include "editor/EditorSubtitles.h"
#include "editor/EditorTimelineEditing.h"
#include "editor/EditorZoomRegeneration.h"
#include "editor/EditorZoomSegments.h"

#include "editing/FaceBlur.h"
#include "editor/ProjectSaver.h"
#include "media/SilenceDetectorActor.h"
#include "services/AnalyticsService.h"
#include "services/EditorCommands.h"
#include "services/ExportActivity.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace zavoro::editor {

using timeline::EditorClip;
using timeline::TrackType;

namespace {
// Returns the given scheduler, or creates one that own keeps alive. As this runs in the
// constructor's initializer list, the owning member must be declared before the reference it
// fills.
Scheduler* pickScheduler(Scheduler* given, std::unique_ptr<Scheduler>& own) {
    if (given) return given;
    own = std::make_unique<core::TimerScheduler>();
    return own.get();
}
ProjectSaver* pickSaver(ProjectSaver* given, std::unique_ptr<ProjectSaver>& own) {
    if (given) return given;
    own = std::make_unique<ProjectSaver>();
    return own.get();
}
// The same choice for any service that can be built without arguments; own stays empty when one is
// given.
template <class Service> Service* pickService(Service* given, std::unique_ptr<Service>& own) {
    if (given) return given;
    own = std::make_unique<Service>();
    return own.get();
}
} // namespace

// The parts' view of this editor: what EditorPartHost.h lists, and nothing more.
struct EditorViewModel::PartHost final : EditorPartHost {
    explicit PartHost(EditorViewModel& editor) : editor(editor) {}

    // The editor is itself the document, zoom and preview state, so the parts work on the live
    // properties and not on copies.
    EditorDocumentState& document() override { return editor; }
    EditorZoomState& zoomData() override { return editor; }
    const EditorPreviewState& playback() const override { return editor; }
    editing::EditDocument editDocument() const override { return editor.editDocument(); }
    std::optional<QUuid> selectedClipId() const override { return editor.selectedClipId(); }
    void setSelectedClipId(std::optional<QUuid> id) override { editor.setSelectedClipId(id); }
    std::vector<QUuid> selectedClipIdList() const override { return editor.selectedClipIdList(); }

    bool commitEdit(const editing::Edit& edit) override { return editor.commitEdit(edit); }
    // Drops three refusals without a word: nothing selected, clip not found and wrong kind. Any
    // other edit, refused or not, goes on to commitEdit.
    bool commitPropertyEdit(const editing::Edit& edit) override {
        using editing::Refusal;
        if (edit.refusal == Refusal::nothingSelected || edit.refusal == Refusal::clipNotFound ||
            edit.refusal == Refusal::wrongKind)
            return false;
        return editor.commitEdit(edit);
    }
    void pushUndoState(const std::optional<QString>& group) override { editor.pushUndoStateInGroup(group); }
    void updateTimelineDuration() override { editor.updateTimelineDuration(); }
    void rebuildComposition() override { editor.rebuildComposition(false); }
    void saveProjectInBackground() override { editor.saveProjectInBackground(); }
    void endUndoRun() override { editor.endUndoRun(); }

    void toast(const QString& message, int style) override { editor.toast(message, style); }
    void openPanel(ActivePanel panel) override { editor.openPanel(panel); }
    void beginAnalysis() override { editor.beginAnalysis(); }
    void endAnalysis() override { editor.endAnalysis(); }

    core::Scheduler& scheduler() override { return editor.scheduler_; }
    const EditorServices& services() const override { return editor.services_; }
    ProjectSaver& saver() override { return editor.saver_; }
    void writeStoredZooms(const QString& path, QByteArray document) override {
        editor.writeStoredZooms(path, std::move(document));
    }

    // Looked up when called, so a part must not ask for another part in its own constructor: that
    // one may not exist yet.
    EditorZoomSegments& zoomSegments() override { return *editor.zoomSegments_; }
    EditorZoomRegeneration& zoomRegeneration() override { return *editor.zoomRegeneration_; }

    QObject& lifetime() override { return editor; }
    // Hands out shared ownership, so a run can still read its flag after cancelRuns has replaced
    // it or the editor is gone.
    std::shared_ptr<std::atomic<bool>> runsCancelled() const override { return editor.runsCancelled_; }

    EditorViewModel& editor;
};

// The parts receive the host while the editor is still being built, so their constructors may keep
// the reference but must not use members that are initialized later.
EditorViewModel::EditorViewModel(EditorServices services, QObject* parent)
    : PropertyOwner(parent), EditorDocumentState(this), EditorPreviewState(this), EditorLookState(this),
      EditorZoomState(this), host_(std::make_unique<PartHost>(*this)),
      zoomSegments_(std::make_unique<EditorZoomSegments>(*host_)),
      zoomRegeneration_(std::make_unique<EditorZoomRegeneration>(*host_)),
      subtitles_(std::make_unique<EditorSubtitles>(*host_)),
      subtitleEditing_(std::make_unique<EditorSubtitleEditing>(*host_)),
      clipSettings_(std::make_unique<EditorClipSettings>(*host_)),
      timelineEditing_(std::make_unique<EditorTimelineEditing>(*host_)), services_(services),
      scheduler_(*pickScheduler(services.scheduler, ownScheduler_)),
      saver_(*pickSaver(services.saver, ownSaver_)), projectSave_(scheduler_), rebuild_(scheduler_),
      backgroundApply_(scheduler_), media_(std::make_unique<EditorMedia>(*host_)),
      faces_(std::make_unique<EditorFaces>(*host_)) {
    // From here on these three pointers are never null, either given or owned.
    services_.cleanup = pickService(services_.cleanup, ownCleanup_);
    services_.faceDetection = pickService(services_.faceDetection, ownFaceDetection_);
    services_.silenceDetector = pickService(services_.silenceDetector, ownSilenceDetector_);
    // Created in the body because it needs the cleanup service chosen just above.
    export_ = std::make_unique<EditorExport>(services_.cleanup, services_.exports);
    // The connections end with this object, so a command after teardown reaches nobody.
    if (services_.commands) {
        connect(services_.commands, &services::EditorCommands::undoEditor, this, &EditorViewModel::undo);
        connect(services_.commands, &services::EditorCommands::redoEditor, this, &EditorViewModel::redo);
    }
    // Catches changes to the selection wherever they are made, also by parts that write the
    // property through the host.
    connect(this, &PropertyOwner::propertyChanged, this, [this](const char* name) {
        if (name == selectedClipIds.name()) selectionChanged();
    });
    if (services_.preview) {
        QPointer<EditorViewModel> weak(this);
        services_.preview->setPlayheadHandler([weak](double t) {
            if (weak) weak->handlePlaybackTick(t);
        });
    }
}

EditorViewModel::~EditorViewModel() {
    // The preview is not owned here and may outlive the editor, so its handler is taken back.
    if (services_.preview) services_.preview->setPlayheadHandler({});
    // The export run, destroyed after this, stops and waits for a running export.
}

// --- panels -------------------------------------------------------------------------------

void EditorViewModel::setActivePanel(ActivePanel panel) {
    // The video panel edits the selected clip's own look in transformSettings; the other
    // panels commit transformSettings as the project's, so they start from the project's look.
    const bool leavesVideoPanel =
        activePanel() == ActivePanel::videoSettings && panel != ActivePanel::videoSettings;
    // The old panel had to be compared before this line overwrites it. The look is loaded
    // afterwards, when the new panel is already in force.
    activePanel.set(panel);
    if (leavesVideoPanel) loadVideoSettingsForSelection();
    if (activePanel() != ActivePanel::none && playbackState() == timeline::PlaybackState::playing) pause();
}

// Opening any panel but the zoom panel clears the zoom section and its lock; the zoom panel keeps
// what the caller has set. Opening none is not reported to analytics.
void EditorViewModel::openPanel(ActivePanel panel) {
    if (panel != ActivePanel::magicZoom) {
        magicZoomPanelSectionOverride.set(std::nullopt);
        magicZoomPanelLockedFromClip.set(false);
    }
    setActivePanel(panel);
    if (panel != ActivePanel::none && services_.analytics)
        services_.analytics->panelOpened(qtext(panelName(panel)));
}

void EditorViewModel::closePanel() {
    setActivePanel(ActivePanel::none);
    magicZoomPanelSectionOverride.set(std::nullopt);
    magicZoomPanelLockedFromClip.set(false);
}

namespace {
// The panel a clip of each kind opens, and the section of that panel, from the list of kinds.
struct KindPanel {
    ActivePanel panel = ActivePanel::none;
    std::optional<MagicZoomPanelSection> section;
};
namespace section {
// Named after the words used in the list of kinds, so the macro below can form section::magic and
// the like; none stands for a panel without a section.
constexpr std::optional<MagicZoomPanelSection> none = std::nullopt, magic = MagicZoomPanelSection::magic,
                                               camera = MagicZoomPanelSection::camera,
                                               mainVideo = MagicZoomPanelSection::mainVideo;
}
// Picks two columns from each row of the list and ignores the rest. A row with panel magicZoom and
// section camera would become KindPanel{ActivePanel::magicZoom, section::camera}. The parameters
// must follow the order of the list's columns.
#define ZAVORO_KIND_PANEL(name, trackName, dataKey, symbol, onLabel, Payload, color, layer, panel,           \
                          sectionName, ...)                                                                  \
    KindPanel{ActivePanel::panel, section::sectionName},
constexpr std::array kindPanels{ZAVORO_CLIP_KINDS(ZAVORO_KIND_PANEL)};
#undef ZAVORO_KIND_PANEL
// Catches a missing or extra row, but not a wrong order; the table is indexed by the track type's
// value.
static_assert(kindPanels.size() == timeline::clipKindCount);
} // namespace

// A kind without a panel leaves the open panel as it is.
void EditorViewModel::openPanelForTrack(TrackType kind) {
    const auto i = static_cast<std::size_t>(kind);
    if (i >= kindPanels.size() || kindPanels[i].panel == ActivePanel::none) return;
    const KindPanel& to = kindPanels[i];
    if (to.section) {
        // Set before openPanel, which keeps the section when it opens the zoom panel, so the panel
        // appears with the right one.
        if (magicZoomPanelSectionOverride() != to.section) magicZoomPanelSectionOverride.set(to.section);
        magicZoomPanelLockedFromClip.set(false);
    }
    openPanel(to.panel);
}

// --- selection ----------------------------------------------------------------------------

std::optional<QUuid> EditorViewModel::selectedClipId() const {
    // With several clips selected this is the first in the set's own order, not necessarily the
    // last one clicked.
    if (selectedClipIds().empty()) return std::nullopt;
    return *selectedClipIds().begin();
}

// Replaces the whole selection; the selected track is not changed.
void EditorViewModel::setSelectedClipId(std::optional<QUuid> id) {
    if (!id) {
        selectedClipIds.modify([](Ids& ids) { ids.clear(); });
        return;
    }
    selectedClipIds.set(Ids{*id});
}

// lookClipId_ remembers the single video clip whose look is being edited. Going from clip A to
// clip B or to no video clip reloads the settings; going from none to A only records A, and a
// change that keeps A first does nothing.
void EditorViewModel::selectionChanged() {
    const std::optional<QUuid> now = isVideoClipSelected() ? selectedClipId() : std::nullopt;
    const bool leftLookClip = lookClipId_ && lookClipId_ != now;
    lookClipId_ = now;
    if (leftLookClip) loadVideoSettingsForSelection();
}

// Returns a copy, so changes to it do not reach the timeline. A selected id whose clip no longer
// exists gives none.
std::optional<EditorClip> EditorViewModel::selectedClip() const {
    const auto id = selectedClipId();
    if (!id) return std::nullopt;
    for (const auto& track : timeline().tracks)
        for (const auto& clip : track.clips)
            if (clip.id == *id) return clip;
    return std::nullopt;
}

void EditorViewModel::toggleClipSelection(const QUuid& id) {
    selectedClipIds.modify([&](Ids& ids) {
        // erase returns how many ids it removed; zero means the clip was not selected, so it is
        // added.
        if (!ids.erase(id)) ids.insert(id);
    });
    // The track follows only when a clip was added; deselecting leaves the selected track alone.
    if (selectedClipIds().count(id)) selectTrackOfClip(id);
}

void EditorViewModel::clearSelection() {
    selectedClipIds.modify([](Ids& ids) { ids.clear(); });
}

// The new selection is set in one go, so listeners see a single change. The first clip of the list
// decides the selected track; an empty list leaves it as it was.
void EditorViewModel::selectClips(const std::vector<EditorClip>& clips) {
    if (clips.empty()) {
        selectedClipIds.set({});
        return;
    }
    Ids ids;
    for (const auto& clip : clips)
        ids.insert(clip.id);
    selectedClipIds.set(std::move(ids));
    selectTrackOfClip(clips.front().id);
}

// An id that is in no track changes nothing.
void EditorViewModel::selectTrackOfClip(const QUuid& id) {
    for (const auto& track : timeline().tracks)
        for (const auto& clip : track.clips)
            if (clip.id == id) {
                selectedTrackId.set(track.id);
                return;
            }
}

bool EditorViewModel::isVideoClipSelected() const {
    const auto clip = selectedClip();
    return clip && clip->clipData.type() == timeline::ClipType::video;
}

// --- durations ----------------------------------------------------------------------------

namespace {
// The latest clip end over all tracks, or over those of one type; 0 when there are no clips.
double latestEnd(const timeline::EditorTimeline& doc, std::optional<TrackType> only) {
    double end = 0.0;
    for (const auto& track : doc.tracks) {
        if (only && track.type != *only) continue;
        for (const auto& clip : track.clips)
            end = std::max(end, clip.startTime + clip.duration);
    }
    return end;
}
} // namespace

// Below 2 seconds of clips the stored duration counts if it is longer: with a duration of 8, clips
// ending at 1.5 give 8, while clips ending at 5 give 5.
double EditorViewModel::timelineDuration() const {
    const double end = latestEnd(timeline(), std::nullopt);
    return end >= 2.0 ? end : std::max(end, duration());
}

// Here any video clip is enough to set the length; the stored duration is used only when there is
// none.
double EditorViewModel::mainVideoDuration() const {
    const double end = latestEnd(timeline(), TrackType::video);
    return end > 0.0 ? end : duration();
}

// Keeps the document's duration and the editor's property equal. It must run after the clips have
// changed, and it stores the plain latest end, 0 for an empty timeline.
void EditorViewModel::updateTimelineDuration() {
    const double end = latestEnd(timeline(), std::nullopt);
    timeline.modify([&](timeline::EditorTimeline& doc) { doc.duration = end; });
    duration.set(end);
}

// Analyses may overlap, so they are counted: with two begun and one ended, isAnalyzing stays true.
// Each begin needs its own end.
void EditorViewModel::beginAnalysis() {
    ++analysisCount_;
    isAnalyzing.set(true);
}

void EditorViewModel::endAnalysis() {
    // A surplus end stops at zero and so cannot cancel out a later begin.
    analysisCount_ = std::max(0, analysisCount_ - 1);
    isAnalyzing.set(analysisCount_ > 0);
}

// --- undo and redo ------------------------------------------------------------------------

void EditorViewModel::pushUndoState() {
    // Ends the open group, so the next grouped edit takes a snapshot of its own.
    openUndoGroup_.reset();
    undoStack.modify([&](std::vector<EditorState>& stack) {
        // Stores the state as it is now, so this must be called before the edit it is meant to
        // undo.
        stack.push_back({timeline(), magicZoomSegments()});
        // Each push adds one state, so dropping the oldest one is enough to keep the limit.
        if (stack.size() > static_cast<std::size_t>(maxUndoLevels)) stack.erase(stack.begin());
    });
    // After a new edit the undone states no longer follow from the current one, so redo is
    // emptied.
    redoStack.set({});
}

void EditorViewModel::endUndoRun() {
    openUndoGroup_.reset();
}

void EditorViewModel::applySnapshot(const EditorState& state) {
    openUndoGroup_.reset();
    // A snapshot taken while a re-detection ran holds faces of the video before it.
    const std::vector<QUuid> staleFaces = editing::faceBlurClipsToRedetect(timeline(), state.timeline);
    // The stale faces were found by comparing the current timeline with the snapshot, so this
    // replacement must come after that.
    timeline.set(state.timeline);
    magicZoomSegments.set(state.magicZoomSegments);
    updateTimelineDuration();
    rebuildComposition(false);
    scheduleProjectSave();
    // Runs last, when the clips it is to look at are back in the timeline.
    faces_->redetectAfterEdit(staleFaces);
}

namespace {
// Takes the newest state off `from` and keeps `current` on `to`, the one step of an undo or
// a redo; the state taken.
template <class Stack> EditorState stepThroughHistory(Stack& from, Stack& to, EditorState current) {
    // Copied before the pop destroys it. The stack must not be empty; both callers check that
    // first.
    EditorState entry = from().back();
    from.modify([](std::vector<EditorState>& stack) { stack.pop_back(); });
    to.modify([&](std::vector<EditorState>& stack) { stack.push_back(std::move(current)); });
    return entry;
}
} // namespace

void EditorViewModel::undo() {
    if (undoStack().empty()) return;
    // The current state is gathered before anything changes. With A and B on the undo stack and C
    // showing, undo shows B, leaves A to undo and puts C on the redo stack.
    applySnapshot(stepThroughHistory(undoStack, redoStack, {timeline(), magicZoomSegments()}));
}

void EditorViewModel::redo() {
    if (redoStack().empty()) return;
    applySnapshot(stepThroughHistory(redoStack, undoStack, {timeline(), magicZoomSegments()}));
}

// Closes the project even when the save fails; the failure is only returned, so the caller has to
// act on it.
core::Expected<void, QString> EditorViewModel::cleanup() {
    cancelRuns();
    rebuild_.cancel();
    projectSave_.cancel();
    // The last background edit is applied now, so the closing save stores it.
    if (backgroundApply_.isPending()) {
        // Cancelled first, so the edit applied here is not applied again by the timer.
        backgroundApply_.cancel();
        applyBackgroundSettings();
    }
    // Must come before the project and repository are released below.
    auto saved = saveProject();
    if (services_.preview && playerReady_) services_.preview->pause();
    playerReady_ = false;
    playbackState.set(timeline::PlaybackState::stopped);
    pendingThumbnailClipIds.set({});
    pendingWaveformClipIds.set({});
    project.set(nullptr);
    repository.set(nullptr);
    return saved;
}

// The same closing as cleanup but without a save: a pending background edit is dropped with
// everything else not yet stored.
void EditorViewModel::discardProject() {
    cancelRuns();
    rebuild_.cancel();
    projectSave_.cancel();
    backgroundApply_.cancel();
    if (services_.preview && playerReady_) services_.preview->pause();
    playerReady_ = false;
    playbackState.set(timeline::PlaybackState::stopped);
    pendingThumbnailClipIds.set({});
    pendingWaveformClipIds.set({});
    project.set(nullptr);
    repository.set(nullptr);
}

// --- preview choices ----------------------------------------------------------------------

void EditorViewModel::setPreviewResolution(core::PreviewResolution value) {
    // Choosing the current value again costs no rebuild.
    if (previewResolution() == value) return;
    previewResolution.set(value);
    if (project()) project()->setPreviewResolutionRaw(qtext(toRaw(value)));
    rebuildComposition(false);
}

void EditorViewModel::setOutputAspectRatio(AspectRatio value) {
    if (outputAspectRatio() == value) return;
    outputAspectRatio.set(value);
    if (project()) project()->setOutputAspectRatio(qtext(rawValue(value)));
    // The value is passed on by number, so the analytics enum must list the ratios in the same
    // order as this one.
    if (services_.analytics)
        services_.analytics->aspectRatioChanged(
            static_cast<services::AnalyticsService::AspectRatio>(static_cast<int>(value)));
    rebuildComposition(false);
    if (project()) scheduleProjectSave();
}

void EditorViewModel::cancelRuns() {
    // The runs in progress hold this flag and see it turn true. It is then replaced, not reset:
    // setting it back to false would let the old runs go on, while new runs need a flag that is
    // still false.
    runsCancelled_->store(true);
    faces_->forgetRuns();
    runsCancelled_ = std::make_shared<std::atomic<bool>>(false);
}

} // namespace zavoro::editor
