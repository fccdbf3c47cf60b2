#pragma once
// The state of one open editor: the project, its editable timeline, the selection, the undo
// history, playback and preview choices, look and enhancement settings, the zoom data and the
// handles of the work it starts, and the parts it owns, each an object of its own that reaches
// this state only through EditorPartHost.h and that the views showing it bind to: the export
// run, the zoom segments and their regeneration, subtitles from speech, the subtitle clips'
// editing, the selected clip's settings, the timeline's own edits, media brought in and the face
// analyses (EditorExport.h … EditorFaces.h, declared ahead here). Its own observable properties
// come in groups, one header each (EditorDocumentState.h, EditorPreviewState.h,
// EditorLookState.h, EditorZoomState.h); the panels' own are here.
//
// Threads: everything here lives on the GUI thread. Deferred steps (debounced saves,
// rebuilds) run through the injected scheduler and hold the object weakly; saves are
// written by one serial worker (ProjectSaver).

#include "core/ChoiceTypes.h"
#include "editing/Edit.h"
#include "editing/MediaImport.h"
#include "editing/OverlayText.h"
#include "editing/SubtitleFiles.h"
#include "editing/TrackOperations.h"
#include "editing/TrimClips.h"
#include "editor/Debounce.h"
#include "editor/EditorDocumentState.h"
#include "editor/EditorLookState.h"
#include "editor/EditorPreviewState.h"
#include "editor/EditorServices.h"
#include "editor/EditorTypes.h"
#include "editor/EditorZoomState.h"
#include "editor/FaceDetection.h"
#include "editor/Observable.h"
#include "editor/PreviewPlayback.h"
#include "export/VideoExportService.h"
#include "media/AudioCleanupService.h"
#include "platform/av/MediaSource.h"
#include "platform/av/MediaTime.h"
#include "project/Project.h"
#include "project/ZoomData.h"
#include "speech/SubtitleTranslation.h"
#include "speech/Transcription.h"
#include "timeline/BackgroundSettings.h"
#include "timeline/CropSettings.h"
#include "timeline/CursorRecording.h"
#include "timeline/Geometry.h"
#include "timeline/PlaybackState.h"
#include "timeline/TransformSettings.h"

#include <QPointer>
#include <QUuid>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::media {
class SilenceDetectorActor;
struct AnalysisError;
} // namespace zavoro::media

namespace zavoro::editor {

class EditorPartHost;
class ProjectSaver;
// The parts this state owns, each in a header of its own.
class EditorClipSettings;
class EditorExport;
class EditorZoomSegments;
class EditorZoomRegeneration;
class EditorSubtitles;
class EditorTimelineEditing;
class EditorSubtitleEditing;
class EditorMedia;
class EditorFaces;

class EditorViewModel final : public PropertyOwner,
                              public EditorDocumentState,
                              public EditorPreviewState,
                              public EditorLookState,
                              public EditorZoomState {
    Q_OBJECT

public:
    explicit EditorViewModel(EditorServices services = {}, QObject* parent = nullptr);
    ~EditorViewModel() override;

    static constexpr int maxUndoLevels = 30;
    static constexpr double snapThreshold = 0.2;
    static constexpr double projectSaveDelay = 1.0;
    static constexpr double rebuildDelay = 0.1;
    static constexpr double backgroundApplyDelay = 0.5;

    template <class T> using P = Property<T>;
    template <class T> using PA = Property<T, Notify::always>;

    // --- the fixed tooltip and the side panels (write activePanel through setActivePanel)
    P<std::optional<FixedTooltipState>> tooltipState{this, "tooltipState"};
    P<ActivePanel> activePanel{this, "activePanel", ActivePanel::none};
    P<std::optional<MagicZoomPanelSection>> magicZoomPanelSectionOverride{this,
                                                                          "magicZoomPanelSectionOverride"};
    P<bool> magicZoomPanelLockedFromClip{this, "magicZoomPanelLockedFromClip", false};

    // --- panels and selection
    void setActivePanel(ActivePanel panel);
    void openPanel(ActivePanel panel);
    void closePanel();
    // The panel (and zoom section) of a kind of track, for its header and for its clips alike.
    void openPanelForTrack(timeline::TrackType kind);
    std::optional<QUuid> selectedClipId() const;
    void setSelectedClipId(std::optional<QUuid> id);
    std::optional<timeline::EditorClip> selectedClip() const;
    void toggleClipSelection(const QUuid& id);
    void clearSelection();
    void selectClips(const std::vector<timeline::EditorClip>& clips);
    void selectTrackOfClip(const QUuid& id);
    double timelineDuration() const;
    double mainVideoDuration() const;
    void updateTimelineDuration();
    bool isVideoClipSelected() const;

    // --- analysis counter: isAnalyzing holds while any analysis runs
    void beginAnalysis();
    void endAnalysis();

    // --- undo, redo, closing
    void pushUndoState();
    // Ends the run of grouped edits (a slider's drag): the next edit takes its own undo step.
    void endUndoRun();
    void undo();
    void redo();
    // Ends the editing of the project, saving it first; fails with projectSaveError's text
    // when that save (or an earlier one still pending) could not be written.
    core::Expected<void, QString> cleanup();
    // Lets go of a project whose folder is being deleted: like cleanup(), but nothing pending
    // is saved and nothing is written any more.
    void discardProject();

    // --- preview choices
    void setPreviewResolution(core::PreviewResolution value);
    void setOutputAspectRatio(AspectRatio value);

    // --- loading (EditorLoading.cpp)
    void loadProject(const project::ProjectPtr& project, project::ProjectRepository* repository);
    // Stretches the clips that this load created as placeholders to the recording's length.
    void updateMainVideoClipDuration(double seconds);
    void updateAudioClipDuration(double seconds);

    // --- saving (EditorSaving.cpp)
    // "The project could not be saved: <reason>" while the last save failed; a failed save's
    // files are written again by the next save.
    P<std::optional<QString>> projectSaveError{this, "projectSaveError"};
    // Saves and waits for the disk; fails with projectSaveError's text.
    core::Expected<void, QString> saveProject();
    void saveProjectInBackground();
    void scheduleProjectSave();
    bool isProjectSavePending() const { return projectSave_.isPending(); }
    // The clock the deferred steps run on; views defer their own steps on it too.
    Scheduler& scheduler() { return scheduler_; }

    // --- the Vuzev Adaz segments and where they come from: parts of their own
    // (EditorZoomSegments.h, EditorZoomRegeneration.h) over the zoom data of the document
    EditorZoomSegments& zoomSegments() { return *zoomSegments_; }
    const EditorZoomSegments& zoomSegments() const { return *zoomSegments_; }
    EditorZoomRegeneration& zoomRegeneration() { return *zoomRegeneration_; }
    const EditorZoomRegeneration& zoomRegeneration() const { return *zoomRegeneration_; }

    // --- look (EditorLook.cpp)
    void loadBackgroundSettings();
    void loadCursorRecording();
    void applyBackgroundSettings();
    void scheduleBackgroundSettingsApply();
    void commitTransformSettings();
    // Switches and strengths in the order stabilization, denoise, auto-enhance, lens
    // correction, sharpen.
    void applyEnhancementSettings(const std::array<bool, 5>& enabled, std::array<double, 5> strengths);

    // --- audio (EditorAudio.cpp)
    void setAudioClipVolume(const QUuid& clipId, double volume);
    void setAudioFadeIn(const QUuid& clipId, double seconds);
    void setAudioFadeOut(const QUuid& clipId, double seconds);
    void updateAudioCleanup(bool enabled, media::AudioChannelMode mode, double echo, double noise);

    // --- silence (EditorAnalysis.cpp): cuts the main tracks at the recording's quiet stretches
    void cutSilence();
    // Reads the levels of an audio clip's source range in the background and stores them.
    void requestAudioClipWaveform(const timeline::EditorClip& clip);
    void applyAudioClipWaveform(const QUuid& clipId, std::vector<float> levels,
                                std::optional<timeline::WaveformSource> source);
    // The pictures of a video clip's cells in view at the current zoom that it lacks (or the
    // waveform of an audio clip's source range when its levels do not cover it).
    void requestClipThumbnails(const timeline::EditorClip& clip, double visibleStart, double visibleEnd);
    void applyClipThumbnails(const QUuid& clipId, std::vector<timeline::VideoThumbnail> pictures);

    // --- subtitles from speech: a part of its own (EditorSubtitles.h)
    EditorSubtitles& subtitles() { return *subtitles_; }
    const EditorSubtitles& subtitles() const { return *subtitles_; }
    EditorSubtitleEditing& subtitleEditing() { return *subtitleEditing_; }

    // --- committed edits (EditorEditing.cpp)
    // What the editing operations read: the timeline and the Vuzev Adaz data.
    editing::EditDocument editDocument() const;
    // Makes an operation's answer the editor state: a refusal changes nothing, warns through
    // the toasts and returns false; an edit without change does nothing; a change takes one
    // undo snapshot (one per run of edits in the same undo group), sets the document and the
    // selection, rebuilds the preview and saves now or debounced as the edit says.
    bool commitEdit(const editing::Edit& edit);
    // The selection as the operations read it.
    std::vector<QUuid> selectedClipIdList() const;
    // The main operations, each read from the current state and committed.
    bool addTextClipAtPlayhead(const QString& text, double length);
    // The tool strip's additions: the clip placed from `start`, selected, and its properties
    // panel opened.
    bool addTextClip(const QString& text, double start, double length);
    bool addSubtitleClip(const QString& text, double start, double length);
    bool addBlurClip(double start, double length);
    // The camera and zoom clips the side panels add, at the given time.
    bool addCameraPositionClip(int keypadPosition, bool scaleTransition, double time);
    bool addCameraZoomClip(double time, double scale);
    bool addMainVideoZoomClip(double time, double scale);
    bool addCameraOnlyClip(double start, double length);
    bool deleteSelectedClips();
    bool moveClip(const QUuid& clipId, double newStart);
    bool trimClipStart(const QUuid& clipId, double newStart);
    bool trimClipEnd(const QUuid& clipId, double newDuration);
    // Cuts the clip under the playhead on the selected clip's track, else on the selected track.
    bool splitAtPlayhead();
    // Puts the selection on the clipboard; false (with a warning) when it cannot be copied.
    bool copySelection();
    bool pasteClipboard();
    bool duplicateSelection();
    // The timeline's own edits of clips and tracks: a part of its own (EditorTimelineEditing.h).
    EditorTimelineEditing& timelineEditing() { return *timelineEditing_; }
    // The playhead 5 s back or on, within 0 … timelineDuration().
    void skipBackward();
    void skipForward();
    // `seconds` within 0 … timelineDuration(), the one bound of every playhead move.
    double clampToTimeline(double seconds) const;
    // timelineZoom and the zoom stored with the timeline, together.
    void setTimelineZoom(double zoom);

    // --- the selected clip's settings: a part of its own (EditorClipSettings.h), as are the
    // subtitle clips' setters and files (EditorSubtitleEditing.h)
    EditorClipSettings& clipSettings() { return *clipSettings_; }
    // A video clip's own look, edited through transformSettings by the video-settings panel.
    // Where the selected video clip is (the first track giving a video clip with the id).
    std::optional<editing::ClipPlace> selectedVideoClipLocation() const;
    // transformSettings shows the selected video clip's own look, else the project's, else the default.
    void loadVideoSettingsForSelection();
    // The look's main-video fields into transformSettings; camera and cursor stay.
    void applyVideoClipSettings(const timeline::VideoClipSettings& settings);
    // Stores transformSettings' main-video part on the selected video clip; false without one.
    bool saveVideoSettingsToSelectedClip();
    // --- preview (EditorPreview.cpp)
    void rebuildComposition(bool immediate = false);
    void play();
    void pause();
    void seek(double seconds);
    // The player's playhead report.
    void handlePlaybackTick(double seconds);

    // --- the export run (a part of its own, EditorExport.h), preview inputs, grouped undo
    // steps (EditorPreviewInputs.cpp)
    EditorExport& videoExport() { return *export_; }
    // What an export of the edit as it stands now renders (no main video without one).
    exporting::ExportContext exportContext() const;
    // The preview's render scale for a resolution choice.
    static double previewRenderScale(core::PreviewResolution resolution);
    // The look every preview build starts from: the live settings, with the main video's
    // position, scale, corners, colours, aspect, shadow and border from the project.
    timeline::TransformSettings previewTransformSettings() const;
    // What the preview asks of voice clean-up: none when the microphone file plays as it was
    // recorded (no project or microphone file, source channels and clean-up off or too weak
    // to matter).
    std::optional<media::CleanupRequest> previewMicrophoneCleanup() const;
    // The microphone file the preview plays, answered on the GUI thread: the cleaned copy
    // when one is needed (the recording itself when that fails), else the recording.
    void previewMicrophoneAudioURL(std::function<void(std::optional<QString>)> done);

private:
    // What the parts may use of this editor (EditorPartHost.h), made first and gone last.
    struct PartHost;
    std::unique_ptr<EditorPartHost> host_;

    // --- export run, preview inputs, grouped undo steps
    // One snapshot for a run of changes in the same group (the steps of a slider drag); a
    // change without a group always takes its own.
    void pushUndoStateInGroup(const std::optional<QString>& group);
    void buildPreview(std::uint64_t requestId, std::optional<QString> microphone);
    // The media services made here because none was handed in; declared before the export
    // run, whose service may still use the clean-up service while it stops.
    std::unique_ptr<media::AudioCleanupService> ownCleanup_;
    std::unique_ptr<media::FaceDetectionService> ownFaceDetection_;
    std::unique_ptr<media::SilenceDetectorActor> ownSilenceDetector_;
    std::unique_ptr<EditorExport> export_;
    std::unique_ptr<EditorZoomSegments> zoomSegments_;
    std::unique_ptr<EditorZoomRegeneration> zoomRegeneration_;
    std::unique_ptr<EditorSubtitles> subtitles_;
    std::unique_ptr<EditorSubtitleEditing> subtitleEditing_;
    std::unique_ptr<EditorClipSettings> clipSettings_;
    std::unique_ptr<EditorTimelineEditing> timelineEditing_;

    void applySnapshot(const EditorState& state);
    void runRebuild(std::uint64_t requestId);
    void applyRebuild(std::uint64_t requestId, const PreviewBuildOutcome& outcome, double resumeAt);
    void buildTracksFromProject();
    void writeBackgroundIntoProject(); // needs an open project
    void setAudioFade(const QUuid& clipId, double seconds, bool fadeIn);
    void stretchPlaceholders(timeline::TrackType kind, double seconds);
    void writeEditsIntoProject(bool includeStabilization);
    // What a save would write now counts as what the folder holds (EditorSaving.cpp).
    void rememberStoredDocuments();
    // Writes zooms.json through the save worker, behind the saves queued before.
    void writeStoredZooms(const QString& path, QByteArray document);
    core::Expected<void, QString> submitSave(bool wait); // the outcome only when it waits
    void saveFinished(std::uint64_t number, const std::optional<QString>& failure);
    void finishCutSilence(
        const core::Expected<std::vector<platform::av::MediaTimeRange>, media::AnalysisError>& result);
    void toast(const QString& message, int style);

    EditorServices services_;
    // Every preview build looks at the timeline's files again: while the editor is open, a
    // file unchanged since it was last looked at is answered from memory.
    platform::av::ProbeMemo probes_;
    std::unique_ptr<Scheduler> ownScheduler_;
    std::unique_ptr<ProjectSaver> ownSaver_;
    Scheduler& scheduler_;
    ProjectSaver& saver_;
    Debounced projectSave_;
    Debounced rebuild_;
    Debounced backgroundApply_;
    int analysisCount_ = 0;
    std::set<QUuid> placeholderClipIds_; // made by this load, stretched once
    bool playerReady_ = false;
    bool resumePlaying_ = false;           // playing when the current burst of rebuilds began
    std::optional<QString> openUndoGroup_; // the group whose first edit took the last snapshot
    std::uint64_t lastSaveReported_ = 0;   // the newest save whose outcome projectSaveError shows
    std::uint64_t lastSaveSubmitted_ = 0;
    // What project.json (its edit time aside) and zooms.json hold as far as this editor knows:
    // what it would have written right after opening (no record for a project.json without a
    // timeline yet), or what the worker wrote last. Only the save worker's jobs touch it.
    struct StoredDocuments;
    std::shared_ptr<StoredDocuments> stored_;
    bool storedFormOutdated_ = false; // the opened timeline held levels that no clip plays
    // The saves whose outcome the project has not taken yet, by number.
    struct SaveOutcome;
    std::map<std::uint64_t, std::shared_ptr<SaveOutcome>> unappliedSaves_;
    // The video clip whose own look transformSettings may hold; leaving it loads the look again.
    std::optional<QUuid> lookClipId_;
    void selectionChanged();

    // --- media import, camera replacement and face analyses: parts of their own
    // (EditorMedia.h, EditorFaces.h). These run their file and media work off the GUI thread
    // and commit on it; each answer is dropped when the editor has gone, closed its project or
    // opened another one.
public:
    EditorMedia& media() { return *media_; }
    EditorFaces& faces() { return *faces_; }
    const EditorFaces& faces() const { return *faces_; }
    // Drops the answers of every run under way.
    void cancelRuns();

private:
    std::shared_ptr<std::atomic<bool>> runsCancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<EditorMedia> media_;
    std::unique_ptr<EditorFaces> faces_;
};

} // namespace zavoro::editor
