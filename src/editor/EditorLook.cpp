// The look of the edit in the Project: background (with the copy of a custom picture),
// transform and camera switches, the recorded cursor, and the enhancement switches.

#include "editor/EditorViewModel.h"

#include "editor/EditorPartHost.h"

#include "core/Files.h"
#include "editor/ProjectSaver.h"
#include "project/ProjectLook.h"
#include "services/AnalyticsService.h"

#include <QFileInfo>

#include <array>
#include <cmath>
#include <filesystem>

namespace zavoro::editor {

using timeline::BackgroundSettings;
using timeline::Color;

namespace {

// "transparent" and "Transparent" alike: each word's first letter upper case.
QString capitalised(const QString& text) {
    QString out = text.toLower();
    // True at the beginning of the text and right after whitespace. Any other character clears it,
    // so a word that opens with a digit stays lower case: "3d LOOK" becomes "3d Look".
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

// Asks the file system whether both paths lead to one file, so different spellings or a symbolic
// link still match. The error overload does not throw for a missing file; the answer is then
// false.
bool sameFile(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(a.toStdString(), b.toStdString(), error) && !error;
}

} // namespace

// Works on a copy of the current settings and publishes it once at the end, so observers never see
// a half-loaded background. A type that cannot be read leaves the current one in place.
void EditorViewModel::loadBackgroundSettings() {
    if (!project()) return;
    const project::Project& p = *project();
    BackgroundSettings b = backgroundSettings();
    // writeBackgroundIntoProject stores the type in lower case, so the capitals are put back
    // before the lookup.
    if (auto type = timeline::backgroundTypeFromRawValue(capitalised(p.backgroundType()).toStdString()))
        b.type = *type;
    b.presetImageName = timeline::presetImageNameFromStored(p.backgroundPresetImageName());
    b.solidColor = timeline::colorFromHex(p.backgroundSolidColorHex().toStdString()).value_or(Color::black());
    std::vector<Color> gradient;
    // Empty and unreadable pieces are dropped one by one, so one bad colour does not cost the
    // others. The two default colours step in when none is left.
    for (const QString& piece : p.backgroundGradientColorsHex().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (auto c = timeline::colorFromHex(piece.toStdString())) gradient.push_back(*c);
    b.gradientColors = gradient.empty()
                           ? std::vector{Color::standardPurple(), BackgroundSettings::standardBlue()}
                           : gradient;
    b.blurEnabled = p.backgroundBlurEnabled();
    b.blurRadius = p.backgroundBlurRadius();
    // The stored value is resolved inside the project's folder and taken only when it names a
    // regular file.
    if (const auto& stored = p.backgroundCustomImagePath())
        if (auto path = core::files::resolveEntryInside(p.folder(), *stored);
            path && QFileInfo(*path).isFile())
            b.customImageURL = *path;
    backgroundSettings.set(std::move(b));
}

void EditorViewModel::loadCursorRecording() {
    if (!project()) return;
    if (const auto url = project()->cursorDataURL()) {
        const auto bytes = core::files::readAll(*url);
        // A failed read is turned into the same error form as a failed decode, so both end as an
        // empty cursorRecording below.
        auto decoded = bytes ? timeline::decodeCursorRecording(*bytes) : core::unexpected(QString());
        cursorRecording.set(decoded ? std::optional(std::move(*decoded)) : std::nullopt);
    }
    // The project's own cursor switch holds: a recording with moves does not turn it back on.
    cursorImagesFolder.set(project()->cursorImagesDirectoryURL());
}

// The Project's fields are set now, so the save that follows stores them; only the copy of
// a custom picture runs on the save worker, ahead of any later save.
void EditorViewModel::applyBackgroundSettings() {
    if (!project()) return;
    writeBackgroundIntoProject();
    rebuildComposition(false);
    scheduleProjectSave();
}

// The caller has checked that a project is open; it is dereferenced here without another test.
void EditorViewModel::writeBackgroundIntoProject() {
    project::Project& p = *project();
    const BackgroundSettings& b = backgroundSettings();
    // Stays empty without a custom picture, or when the name does not resolve inside the folder;
    // the last setter then clears the stored path.
    std::optional<QString> storedName;
    if (b.customImageURL) {
        // Only the last suffix is kept: "beach.final.png" becomes "custom_background.png".
        const QString name = QStringLiteral("custom_background.") + QFileInfo(*b.customImageURL).suffix();
        if (auto destination = core::files::resolveEntryInside(p.folder(), name)) {
            // The bare name is stored, not the full path, and loadBackgroundSettings resolves it
            // against the folder again. It is set before the copy has run.
            storedName = name;
            const QString source = *b.customImageURL;
            // A picture loaded from this project already is the destination, so copying it would
            // be needless. The task holds its own copies of both paths, since the settings may
            // change before the worker reaches it.
            if (!sameFile(source, *destination))
                saver_.submitTask([source, target = *destination] {
                    // Written whole under a temporary name and renamed: the old copy goes
                    // only once the new one is complete.
                    if (const auto bytes = core::files::readAll(source))
                        (void)core::files::writeAtomically(target, *bytes);
                });
        }
    }
    QStringList gradient;
    for (const Color& c : b.gradientColors)
        gradient << QString::fromStdString(timeline::hexString(c));
    p.setBackgroundType(QString::fromUtf8(timeline::rawValue(b.type).data()).toLower());
    p.setBackgroundPresetImageName(b.presetImageName);
    p.setBackgroundSolidColorHex(QString::fromStdString(timeline::hexString(b.solidColor)));
    p.setBackgroundGradientColorsHex(gradient.join(QLatin1Char(',')));
    p.setBackgroundBlurEnabled(b.blurEnabled);
    p.setBackgroundBlurRadius(b.blurRadius);
    p.setBackgroundCustomImagePath(storedName);
}

void EditorViewModel::scheduleBackgroundSettingsApply() {
    // The settings are read when the callback runs, not when it is scheduled, so it applies the
    // values of that moment.
    backgroundApply_.schedule(backgroundApplyDelay, [this] { applyBackgroundSettings(); });
}

void EditorViewModel::commitTransformSettings() {
    if (!project()) return;
    project::Project& p = *project();
    // The order of this condition matters: the second call commits the look to the selected clip,
    // and must run only while the video settings panel is active. When it answers true, only the
    // two camera switches go to the project.
    if (activePanel() == ActivePanel::videoSettings && saveVideoSettingsToSelectedClip()) {
        p.setCameraOverlayEnabled(showCameraOverlay());
        p.setCameraAudioEnabled(cameraAudioEnabled());
        rebuildComposition(false);
        scheduleProjectSave();
        return;
    }
    // With a video clip selected, transformSettings may hold that clip's own look
    // (loadVideoSettingsForSelection). Writing it whole would give the project the look of one
    // clip.
    if (isVideoClipSelected())
        writeCameraToProject(transformSettings(), p);
    else
        writeToProject(transformSettings(), p);
    p.setCameraOverlayEnabled(showCameraOverlay());
    p.setCameraAudioEnabled(cameraAudioEnabled());
    rebuildComposition(false);
    scheduleProjectSave();
}

void EditorViewModel::applyEnhancementSettings(const std::array<bool, 5>& enabled,
                                               std::array<double, 5> strengths) {
    if (!project()) return;
    project::Project& p = *project();
    // Clamping alone would let NaN through, hence the finite test: 1.7 becomes 1.0, -0.2 becomes
    // 0.0 and NaN becomes 0.0.
    for (double& s : strengths)
        s = std::isfinite(s) ? std::clamp(s, 0.0, 1.0) : 0.0;
    // All the arrays here share one order: stabilization, denoise, auto enhance, lens correction,
    // sharpen. The numbered setters below rely on it too, so a new order must be made everywhere
    // at once. These are copies, so they still hold the old values after the setters have run.
    const std::array<bool, 5> stored{p.stabilizationEnabled(), p.denoiseEnabled(), p.autoEnhanceEnabled(),
                                     p.lensCorrectionEnabled(), p.sharpenEnabled()};
    const std::array<double, 5> storedStrengths{p.stabilizationStrength(), p.denoiseStrength(),
                                                p.autoEnhanceStrength(), p.lensCorrectionStrength(),
                                                p.sharpenStrength()};
    // A strength counts as changed only beyond 0.001: from 0.5 to 0.5004 is no change, to 0.502 is
    // one.
    bool changed = enabled != stored;
    for (int i = 0; i < 5 && !changed; ++i)
        changed = std::fabs(strengths[i] - storedStrengths[i]) > 0.001;

    const std::array<Property<bool>*, 5> flags{&stabilizationEnabled, &denoiseEnabled, &autoEnhanceEnabled,
                                               &lensCorrectionEnabled, &sharpenEnabled};
    const std::array<Property<double>*, 5> levels{&stabilizationStrength, &denoiseStrength,
                                                  &autoEnhanceStrength, &lensCorrectionStrength,
                                                  &sharpenStrength};
    // Runs before the early return, so the editor's properties take the clamped values even when
    // the project needs no write.
    for (int i = 0; i < 5; ++i) {
        flags[i]->set(enabled[i]);
        levels[i]->set(strengths[i]);
    }
    if (!changed) return;
    static constexpr std::array kinds{services::AnalyticsService::Enhancement::stabilization,
                                      services::AnalyticsService::Enhancement::denoise,
                                      services::AnalyticsService::Enhancement::autoEnhance,
                                      services::AnalyticsService::Enhancement::lensCorrection,
                                      services::AnalyticsService::Enhancement::sharpen};
    // Reports only switches that flipped; a moved strength alone sends nothing.
    for (int i = 0; i < 5; ++i)
        if (enabled[i] != stored[i] && services_.analytics)
            services_.analytics->enhancementToggled(kinds[i], enabled[i]);
    p.setStabilizationEnabled(enabled[0]);
    p.setDenoiseEnabled(enabled[1]);
    p.setAutoEnhanceEnabled(enabled[2]);
    p.setLensCorrectionEnabled(enabled[3]);
    p.setSharpenEnabled(enabled[4]);
    p.setStabilizationStrength(strengths[0]);
    p.setDenoiseStrength(strengths[1]);
    p.setAutoEnhanceStrength(strengths[2]);
    p.setLensCorrectionStrength(strengths[3]);
    p.setSharpenStrength(strengths[4]);
    scheduleProjectSave();
    // The analysing state shows for one turn of the event loop, then the preview follows the
    // new values. Through the counter: another analysis that runs keeps the flag set.
    beginAnalysis();
    // The callback can outlive the view model. The weak pointer is null by then, and otherwise
    // endAnalysis balances the beginAnalysis above.
    QPointer<EditorViewModel> weak(this);
    scheduler_.schedule(0.0, [weak] {
        if (!weak) return;
        weak->endAnalysis();
        weak->rebuildComposition(false);
    });
}

// --- the video clip's own look ------------------------------------------------------------

std::optional<editing::ClipPlace> EditorViewModel::selectedVideoClipLocation() const {
    const std::optional<QUuid> id = selectedClipId();
    if (!id) return std::nullopt;
    const auto& tracks = timeline().tracks;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const auto& clips = tracks[t].clips;
        const auto clip =
            std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c.id == *id; });
        // An id that belongs to another kind of clip does not match, so the search ends without a
        // place. The returned indices hold only until the timeline's tracks or clips change.
        if (clip != clips.end() && clip->clipData.type() == timeline::ClipType::video)
            return editing::ClipPlace{t, static_cast<std::size_t>(clip - clips.begin())};
    }
    return std::nullopt;
}

// The look comes from the first source there is: the clip's own override, then the project, then
// the defaults. A clip without an override therefore shows the project's look.
void EditorViewModel::loadVideoSettingsForSelection() {
    if (const auto place = selectedVideoClipLocation()) {
        const auto& clip = timeline().tracks[place->track].clips[place->clip];
        if (clip.videoSettingsOverride) {
            applyVideoClipSettings(*clip.videoSettingsOverride);
            return;
        }
    }
    if (project()) {
        const timeline::TransformSettings projectLook =
            transformSettingsFromProject(*project(), project::CameraFallbacks{});
        applyVideoClipSettings(timeline::VideoClipSettings::fromTransformSettings(projectLook));
        return;
    }
    applyVideoClipSettings(timeline::VideoClipSettings::defaultSettings());
}

void EditorViewModel::applyVideoClipSettings(const timeline::VideoClipSettings& settings) {
    timeline::TransformSettings look = transformSettings();
    // The qualifier is needed, as this method hides the free function of the same name. Fields the
    // call leaves untouched keep their current values, because it works on a copy of the present
    // transform.
    timeline::applyVideoClipSettings(look, settings);
    transformSettings.set(std::move(look));
}

// A video clip on a locked track keeps its look (the refusal is told) and the project's look
// is left alone too, so the answer is true whenever a video clip is selected.
bool EditorViewModel::saveVideoSettingsToSelectedClip() {
    if (!selectedVideoClipLocation()) return false;
    host_->commitPropertyEdit(editing::saveVideoSettingsToSelectedClip(
        editDocument(), selectedClipIdList(),
        timeline::VideoClipSettings::fromTransformSettings(transformSettings())));
    // commitTransformSettings takes this as handled and skips its own write of the look to the
    // project.
    return true;
}

} // namespace zavoro::editor
