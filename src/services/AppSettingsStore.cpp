/*
 * Mirrors the user's preferences in fields and writes every assignment straight through to the
 * UserDefaults store. Construction runs load(), which fills the fields without signals; from then
 * on the setters keep field and store in step. Most setters go through assign(), which stores and
 * then notifies on a real change. Two go through assignActing(), which also carries out an effect
 * on the system and falls back to the state that really holds if it fails. The encoder pace and
 * isAnalyticsEnabled() have no field and read the store on each call.
 */
#include "services/AppSettingsStore.h"

#include "core/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zavoro::services {

namespace {

// The fallback stands in whenever the store yields no bool for the key.
bool readBool(const core::UserDefaults& d, const char* key, bool fallback) {
    return d.boolValue(key).value_or(fallback);
}

// An integer setting takes a stored integer, or a real that converts to one without loss.
std::optional<qint64> integerSetting(const core::UserDefaults& d, const char* key) {
    // Integers are tried first so that large ones do not lose digits by passing through a double.
    if (auto i = d.integerValue(key)) return *i;
    if (auto v = d.value(key); v && v->is_number_float()) {
        const double r = v->get<double>();
        // 60.0 reads as 60, while 29.97 is refused and the caller's fallback applies. The bound
        // lies just under the 64-bit limit of about 9.22e18, beyond which the cast would be
        // undefined.
        if (std::isfinite(r) && r == std::trunc(r) && std::abs(r) < 9.2e18) return static_cast<qint64>(r);
    }
    return std::nullopt;
}

qint64 readInteger(const core::UserDefaults& d, const char* key, qint64 fallback) {
    return integerSetting(d, key).value_or(fallback);
}

// A real setting takes any stored number.
double readReal(const core::UserDefaults& d, const char* key, double fallback) {
    return d.realValue(key).value_or(fallback);
}

QString readText(const core::UserDefaults& d, const char* key, const QString& fallback) {
    if (auto s = d.stringValue(key)) return QString::fromStdString(*s);
    return fallback;
}

// Keeps "not set" distinct from a text, which readText() cannot do because it fills the gap with a
// fallback.
std::optional<QString> readOptionalText(const core::UserDefaults& d, const char* key) {
    if (auto s = d.stringValue(key)) return QString::fromStdString(*s);
    return std::nullopt;
}

// Old camera bit rates (2, 4, 8 and 16 Mbit/s) are raised by half, capped at 20 Mbit/s,
// and written back; none of the results is an old value, so this runs only once.
qint64 migratedCameraBitrate(core::UserDefaults& d) {
    const auto old = integerSetting(d, "cameraBitrate");
    // Without a stored rate the default is only returned, not written, so the key stays absent
    // until something sets it.
    if (!old) return 12'000'000;
    // The steps are 2 to 3, 4 to 6 and 8 to 12 Mbit/s; 16 would give 24 and is cut to 20. Other
    // rates pass through unchanged.
    if (*old == 2'000'000 || *old == 4'000'000 || *old == 8'000'000 || *old == 16'000'000) {
        const qint64 raised =
            std::min<qint64>(static_cast<qint64>(static_cast<double>(*old) * 1.5), 20'000'000);
        d.setInteger("cameraBitrate", raised);
        return raised;
    }
    return *old;
}

// assign() picks one of these overloads by the setting's type. A setting of another type needs its
// own overload: a plain int, for instance, converts equally well to bool, qint64 and double, and
// the call would not compile.
void writeBack(core::UserDefaults& d, const char* key, bool v) {
    d.setBool(key, v);
}
void writeBack(core::UserDefaults& d, const char* key, qint64 v) {
    d.setInteger(key, v);
}
void writeBack(core::UserDefaults& d, const char* key, double v) {
    d.setReal(key, v);
}
void writeBack(core::UserDefaults& d, const char* key, const QString& v) {
    d.setString(key, v.toStdString());
}

} // namespace

// The store is held by reference, so it has to outlive this object.
AppSettingsStore::AppSettingsStore(core::UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults) {
    load();
}

// Each field is passed as its own fallback, so a key the store cannot answer leaves the field's
// initial value in place. Numbers and texts are taken as stored, without a check against a range
// or a list of known names. Fields are set directly, so no signal is emitted and no side effect
// runs.
void AppSettingsStore::load() {
    // boolReading() takes no fallback, so here the field's initial value plays no part, unlike in
    // the readBool() lines.
    launchAtLogin_ = defaults_.boolReading("launchAtLogin");
    showInMenuBar_ = readBool(defaults_, "showInMenuBar", showInMenuBar_);
    autoUpdate_ = readBool(defaults_, "autoUpdate", autoUpdate_);
    recordingCountdown_ = readInteger(defaults_, "recordingCountdown", recordingCountdown_);
    useGraphicsAcceleration_ = readBool(defaults_, "useGraphicsAcceleration", useGraphicsAcceleration_);
    showTimelineThumbnails_ = readBool(defaults_, "showTimelineThumbnails", showTimelineThumbnails_);
    recordingFormat_ = readText(defaults_, "recordingFormat", recordingFormat_);
    recordingCodec_ = readText(defaults_, "recordingCodec", recordingCodec_);
    recordingBitrate_ = readText(defaults_, "recordingBitrate", recordingBitrate_);
    frameRate_ = readInteger(defaults_, "frameRate", frameRate_);
    magicZoomEnabled_ = defaults_.boolReading("magicZoomEnabled");
    // zoomMode has one case: whatever the key holds, it reads as magic.
    showCursor_ = readBool(defaults_, "showCursor", showCursor_);
    isCameraDisabled_ = readBool(defaults_, "isCameraDisabled", isCameraDisabled_);
    isCameraPreviewHidden_ = readBool(defaults_, "isCameraPreviewHidden", isCameraPreviewHidden_);
    cameraPosition_ = readInteger(defaults_, "cameraPosition", cameraPosition_);
    // The key differs from the field's name. setCameraShape() writes the same key, and changing
    // one without the other would lose the user's choice.
    cameraShape_ = readText(defaults_, "cameraAspectRatio", cameraShape_);
    cameraScale_ = readReal(defaults_, "cameraScale", cameraScale_);
    cameraRadius_ = readReal(defaults_, "cameraRadius", cameraRadius_);
    // The one line here that can also write to the store, when it meets an old rate.
    cameraBitrate_ = migratedCameraBitrate(defaults_);
    cameraResolution_ = readText(defaults_, "cameraResolution", cameraResolution_);
    cameraMirror_ = readBool(defaults_, "cameraMirror", cameraMirror_);
    recordSystemAudio_ = readBool(defaults_, "recordSystemAudio", recordSystemAudio_);
    micEnabled_ = readBool(defaults_, "micEnabled", micEnabled_);
    micAnimationEnabled_ = readBool(defaults_, "micAnimationEnabled", micAnimationEnabled_);
    micBoost_ = readReal(defaults_, "micBoost", micBoost_);
    audioBitrate_ = readInteger(defaults_, "audioBitrate", audioBitrate_);
    audioCodec_ = readText(defaults_, "audioCodec", audioCodec_);
    speechRecognitionLanguage_ = readText(defaults_, "speechRecognitionLanguage", speechRecognitionLanguage_);
    whisperModel_ = readText(defaults_, "whisperModel", whisperModel_);
    whisperModelPath_ = readOptionalText(defaults_, "whisperModelPath");
    // This copy serves the settings object itself; isAnalyticsEnabled() asks the store again
    // instead of using it.
    collectUsageData_ = readBool(defaults_, "collectUsageData", collectUsageData_);
    crashReports_ = readBool(defaults_, "crashReports", crashReports_);
    hideDock_ = defaults_.boolReading("hideDock");
    hideDesktopIcons_ = defaults_.boolReading("hideDesktopIcons");
    recordingColorMode_ = readText(defaults_, "recordingColorMode", recordingColorMode_);
    previewFPS_ = readInteger(defaults_, "previewFPS", previewFPS_);
    previewResolution_ = readText(defaults_, "previewResolution", previewResolution_);
    teleprompterFontSize_ = readReal(defaults_, "teleprompterFontSize", teleprompterFontSize_);
    teleprompterBackgroundOpacity_ =
        readReal(defaults_, "teleprompterBackgroundOpacity", teleprompterBackgroundOpacity_);
    teleprompterScrollSpeed_ = readReal(defaults_, "teleprompterScrollSpeed", teleprompterScrollSpeed_);
    teleprompterAutoScrollEnabled_ =
        readBool(defaults_, "teleprompterAutoScrollEnabled", teleprompterAutoScrollEnabled_);
}

// A pace counts only for the number of cores it was measured with. A missing, damaged or
// mismatched record gives no value, so the caller sees all of these as "not measured".
std::optional<double> AppSettingsStore::recordingEncoderPace(const QString& name, int cores) const {
    const auto kept = defaults_.value(preference_keys::recordingEncoderPace);
    if (!kept || !kept->is_object()) return std::nullopt;
    const auto c = kept->find("cores");
    // A record made with 8 cores answers nothing when asked for 16.
    if (c == kept->end() || !c->is_number_integer() || c->get<long long>() != cores) return std::nullopt;
    // Names share one object with "cores" and "measuredAt", so an encoder may not be called either
    // of these.
    const auto pace = kept->find(name.toStdString());
    if (pace == kept->end() || !pace->is_number()) return std::nullopt;
    const double v = pace->get<double>();
    // The setter stores what it is given, so a zero, negative or non-finite pace is filtered out
    // here on reading.
    if (!std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

// {"cores": n, "<name>": pictures a second, ..., "measuredAt": {"<name>": seconds since 1970}}
void AppSettingsStore::setRecordingEncoderPace(const QString& name, int cores, double picturesPerSecond,
                                               const QDateTime& at) {
    // Starts from an empty record and takes over the old one only if its core count matches. With
    // {"cores": 8, "a": 60} held, storing "b" for 16 cores drops "a", because one count applies to
    // every pace in the record.
    nlohmann::json kept = nlohmann::json::object();
    if (auto held = defaults_.value(preference_keys::recordingEncoderPace);
        held && held->is_object() && held->value("cores", -1) == cores)
        kept = *held;
    kept["cores"] = cores;
    kept[name.toStdString()] = picturesPerSecond;
    // A record without usable times gets an empty set, so the paces already in it stay and simply
    // have no time.
    if (!kept.contains("measuredAt") || !kept["measuredAt"].is_object())
        kept["measuredAt"] = nlohmann::json::object();
    kept["measuredAt"][name.toStdString()] = at.toSecsSinceEpoch();
    // Pace and time are written as one value, so a reader does not find the new pace with the old
    // time.
    defaults_.set(preference_keys::recordingEncoderPace, std::move(kept));
}

std::optional<QDateTime> AppSettingsStore::recordingEncoderPaceMeasuredAt(const QString& name,
                                                                          int cores) const {
    // Applies every check on the pace first, so a time is reported only for a pace that would be
    // reported too. It also establishes that the record exists and is an object, which is why it
    // is dereferenced below without a test.
    if (!recordingEncoderPace(name, cores)) return std::nullopt;
    const auto kept = defaults_.value(preference_keys::recordingEncoderPace);
    const auto times = kept->find("measuredAt");
    if (times == kept->end() || !times->is_object()) return std::nullopt;
    const auto at = times->find(name.toStdString());
    // A pace can be valid and still have no time, for instance when "measuredAt" lacks this name.
    if (at == times->end() || !at->is_number_integer()) return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(at->get<qint64>(), Qt::UTC);
}

// Reads the store rather than collectUsageData_, so a change made there by other code counts at
// once. Without a stored choice the answer is yes.
bool AppSettingsStore::isAnalyticsEnabled() const {
    return defaults_.boolValue(preference_keys::collectUsageData).value_or(true);
}

// The shared path of the plain setters. The comparison has to come before the field is
// overwritten, and the signal comes last so that a slot finds the new value in both field and
// store. The store is written even when nothing changed: setting a frame rate of 60 over a default
// of 60 emits nothing but makes the value an explicit choice.
template <class T>
void AppSettingsStore::assign(T& field, const T& value, const char* key,
                              void (AppSettingsStore::*changed)()) {
    // A NaN never equals anything, so assigning one always notifies.
    const bool same = field == value;
    field = value;
    writeBack(defaults_, key, field);
    if (!same) emit(this->*changed)();
}

// For settings that must also change something outside the store. If switching from false to true
// fails and false still holds, field and store go to true, then back to false, and both signals
// are emitted although the field ends where it began.
void AppSettingsStore::assignActing(bool& field, bool value, const char* key,
                                    void (AppSettingsStore::*changed)(),
                                    std::optional<SideEffectFailure> (PreferenceSideEffects::*effect)(bool)) {
    const bool old = field;
    field = value;
    defaults_.setBool(key, value);
    std::optional<SideEffectFailure> failure;
    // The effect runs on every assignment, also of an unchanged value. Without an effects object
    // the assignment counts as successful and is only stored.
    if (effects_) failure = (effects_->*effect)(value);
    if (failure) {
        // Keep what really holds, so the preference never claims what did not happen.
        field = failure->actualValue;
        defaults_.setBool(key, field);
    }
    // After a failure the views bound to the setting show the wanted value: tell them.
    if (field != old || failure) emit(this->*changed)();
    // Emitted after the change signal, so a listener showing the message already reads the
    // corrected value.
    if (failure) emit sideEffectFailed(QString::fromLatin1(key), failure->message);
}

void AppSettingsStore::setLaunchAtLogin(bool value) {
    assignActing(launchAtLogin_, value, "launchAtLogin", &AppSettingsStore::launchAtLoginChanged,
                 &PreferenceSideEffects::launchAtLoginAssigned);
}

void AppSettingsStore::setShowInMenuBar(bool value) {
    assignActing(showInMenuBar_, value, "showInMenuBar", &AppSettingsStore::showInMenuBarChanged,
                 &PreferenceSideEffects::showInMenuBarAssigned);
}

// Differs from assignActing() in that no failure is taken back. The store is written before the
// effect is told, so isAnalyticsEnabled() already gives the new answer if the effect asks for it.
void AppSettingsStore::setCollectUsageData(bool value) {
    const bool old = collectUsageData_;
    collectUsageData_ = value;
    defaults_.setBool(preference_keys::collectUsageData, value);
    if (effects_) effects_->collectUsageDataAssigned(value);
    if (old != value) emit collectUsageDataChanged();
}

// Only the raw text is stored; there is no field to update and no signal to emit, matching load(),
// which reads nothing for this key.
void AppSettingsStore::setZoomMode(core::ZoomMode value) {
    defaults_.setString("zoomMode", std::string(toRaw(value)));
}

// Handled apart from assign() because writeBack() has no form for an absent value. Clearing the
// path removes the key, so the next load() finds it unset again.
void AppSettingsStore::setWhisperModelPath(const std::optional<QString>& value) {
    const bool same = whisperModelPath_ == value;
    whisperModelPath_ = value;
    if (value)
        defaults_.setString("whisperModelPath", value->toStdString());
    else
        defaults_.remove("whisperModelPath");
    if (!same) emit whisperModelPathChanged();
}

// From here on the setters only name their field, key and signal. The key has to be the one load()
// reads, or the setting would not survive a restart.
void AppSettingsStore::setAutoUpdate(bool value) {
    assign(autoUpdate_, value, "autoUpdate", &AppSettingsStore::autoUpdateChanged);
}
void AppSettingsStore::setRecordingCountdown(qint64 value) {
    assign(recordingCountdown_, value, "recordingCountdown", &AppSettingsStore::recordingCountdownChanged);
}
void AppSettingsStore::setUseGraphicsAcceleration(bool value) {
    assign(useGraphicsAcceleration_, value, "useGraphicsAcceleration",
           &AppSettingsStore::useGraphicsAccelerationChanged);
}
void AppSettingsStore::setShowTimelineThumbnails(bool value) {
    assign(showTimelineThumbnails_, value, "showTimelineThumbnails",
           &AppSettingsStore::showTimelineThumbnailsChanged);
}
// Texts are compared exactly, so going from "mp4" to "MP4" counts as a change and notifies.
void AppSettingsStore::setRecordingFormat(const QString& value) {
    assign(recordingFormat_, value, "recordingFormat", &AppSettingsStore::recordingFormatChanged);
}
void AppSettingsStore::setRecordingCodec(const QString& value) {
    assign(recordingCodec_, value, "recordingCodec", &AppSettingsStore::recordingCodecChanged);
}
void AppSettingsStore::setRecordingBitrate(const QString& value) {
    assign(recordingBitrate_, value, "recordingBitrate", &AppSettingsStore::recordingBitrateChanged);
}
void AppSettingsStore::setFrameRate(qint64 value) {
    assign(frameRate_, value, "frameRate", &AppSettingsStore::frameRateChanged);
}
void AppSettingsStore::setShowCursor(bool value) {
    assign(showCursor_, value, "showCursor", &AppSettingsStore::showCursorChanged);
}
void AppSettingsStore::setMagicZoomEnabled(bool value) {
    assign(magicZoomEnabled_, value, "magicZoomEnabled", &AppSettingsStore::magicZoomEnabledChanged);
}
void AppSettingsStore::setIsCameraDisabled(bool value) {
    assign(isCameraDisabled_, value, "isCameraDisabled", &AppSettingsStore::isCameraDisabledChanged);
}
void AppSettingsStore::setIsCameraPreviewHidden(bool value) {
    assign(isCameraPreviewHidden_, value, "isCameraPreviewHidden",
           &AppSettingsStore::isCameraPreviewHiddenChanged);
}
void AppSettingsStore::setCameraPosition(qint64 value) {
    assign(cameraPosition_, value, "cameraPosition", &AppSettingsStore::cameraPositionChanged);
}
// Stored under "cameraAspectRatio", the key load() reads for this field.
void AppSettingsStore::setCameraShape(const QString& value) {
    assign(cameraShape_, value, "cameraAspectRatio", &AppSettingsStore::cameraShapeChanged);
}
// Reals are compared exactly: 0.1 + 0.2 assigned over 0.3 differs in the last digits and notifies.
void AppSettingsStore::setCameraScale(double value) {
    assign(cameraScale_, value, "cameraScale", &AppSettingsStore::cameraScaleChanged);
}
void AppSettingsStore::setCameraRadius(double value) {
    assign(cameraRadius_, value, "cameraRadius", &AppSettingsStore::cameraRadiusChanged);
}
void AppSettingsStore::setCameraBitrate(qint64 value) {
    assign(cameraBitrate_, value, "cameraBitrate", &AppSettingsStore::cameraBitrateChanged);
}
void AppSettingsStore::setCameraResolution(const QString& value) {
    assign(cameraResolution_, value, "cameraResolution", &AppSettingsStore::cameraResolutionChanged);
}
void AppSettingsStore::setCameraMirror(bool value) {
    assign(cameraMirror_, value, "cameraMirror", &AppSettingsStore::cameraMirrorChanged);
}
void AppSettingsStore::setRecordSystemAudio(bool value) {
    assign(recordSystemAudio_, value, "recordSystemAudio", &AppSettingsStore::recordSystemAudioChanged);
}
void AppSettingsStore::setMicEnabled(bool value) {
    assign(micEnabled_, value, "micEnabled", &AppSettingsStore::micEnabledChanged);
}
void AppSettingsStore::setMicAnimationEnabled(bool value) {
    assign(micAnimationEnabled_, value, "micAnimationEnabled", &AppSettingsStore::micAnimationEnabledChanged);
}
void AppSettingsStore::setMicBoost(double value) {
    assign(micBoost_, value, "micBoost", &AppSettingsStore::micBoostChanged);
}
void AppSettingsStore::setAudioBitrate(qint64 value) {
    assign(audioBitrate_, value, "audioBitrate", &AppSettingsStore::audioBitrateChanged);
}
void AppSettingsStore::setAudioCodec(const QString& value) {
    assign(audioCodec_, value, "audioCodec", &AppSettingsStore::audioCodecChanged);
}
void AppSettingsStore::setSpeechRecognitionLanguage(const QString& value) {
    assign(speechRecognitionLanguage_, value, "speechRecognitionLanguage",
           &AppSettingsStore::speechRecognitionLanguageChanged);
}
// Leaves the separately stored model path as it is; setWhisperModelPath() changes that one.
void AppSettingsStore::setWhisperModel(const QString& value) {
    assign(whisperModel_, value, "whisperModel", &AppSettingsStore::whisperModelChanged);
}
// Stores and notifies only. Unlike setCollectUsageData(), it calls no side effect, so whatever
// should follow a change has to listen for the signal.
void AppSettingsStore::setCrashReports(bool value) {
    assign(crashReports_, value, "crashReports", &AppSettingsStore::crashReportsChanged);
}
// Also without a side effect: the value is stored and announced, and nothing is hidden from here.
void AppSettingsStore::setHideDock(bool value) {
    assign(hideDock_, value, "hideDock", &AppSettingsStore::hideDockChanged);
}
void AppSettingsStore::setHideDesktopIcons(bool value) {
    assign(hideDesktopIcons_, value, "hideDesktopIcons", &AppSettingsStore::hideDesktopIconsChanged);
}
void AppSettingsStore::setRecordingColorMode(const QString& value) {
    assign(recordingColorMode_, value, "recordingColorMode", &AppSettingsStore::recordingColorModeChanged);
}
void AppSettingsStore::setPreviewFPS(qint64 value) {
    assign(previewFPS_, value, "previewFPS", &AppSettingsStore::previewFPSChanged);
}
void AppSettingsStore::setPreviewResolution(const QString& value) {
    assign(previewResolution_, value, "previewResolution", &AppSettingsStore::previewResolutionChanged);
}
void AppSettingsStore::setTeleprompterFontSize(double value) {
    assign(teleprompterFontSize_, value, "teleprompterFontSize",
           &AppSettingsStore::teleprompterFontSizeChanged);
}
// The value is stored as given; 1.5 is neither clamped nor refused, here or in load().
void AppSettingsStore::setTeleprompterBackgroundOpacity(double value) {
    assign(teleprompterBackgroundOpacity_, value, "teleprompterBackgroundOpacity",
           &AppSettingsStore::teleprompterBackgroundOpacityChanged);
}
void AppSettingsStore::setTeleprompterScrollSpeed(double value) {
    assign(teleprompterScrollSpeed_, value, "teleprompterScrollSpeed",
           &AppSettingsStore::teleprompterScrollSpeedChanged);
}
void AppSettingsStore::setTeleprompterAutoScrollEnabled(bool value) {
    assign(teleprompterAutoScrollEnabled_, value, "teleprompterAutoScrollEnabled",
           &AppSettingsStore::teleprompterAutoScrollEnabledChanged);
}

} // namespace zavoro::services
