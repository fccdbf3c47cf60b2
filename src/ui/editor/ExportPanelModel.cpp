/*
 * Holds the choices of an export and turns them into an export request, while some of them also
 * live in the editor state. The first call of shown() copies the aspect ratio and fill from the
 * editor and derives the colour mode from the project; after that the choices here lead, and
 * aspect and fill are written back on change. A setter that accepts a value emits changed(), which
 * tells listeners to read the getters again. request() gathers the choices together with the
 * editor's enhancement settings, and configuration() builds on it by adding the source's rates and
 * the output path.
 */
#include "ui/editor/ExportPanelModel.h"

#include "core/RawValue.h"
#include "editor/EditorViewModel.h"
#include "services/AppSettingsStore.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::editor {

namespace {
constexpr std::int64_t kDefaultAudioBitrate = 256000;

// Converts by number, as toEditor does in reverse, so both enums must keep the same cases with the
// same values. A case added or moved in one alone would still compile and pick the wrong ratio.
exporting::AspectRatio toExport(zavoro::editor::AspectRatio r) {
    return static_cast<exporting::AspectRatio>(static_cast<int>(r));
}
zavoro::editor::AspectRatio toEditor(exporting::AspectRatio r) {
    return static_cast<zavoro::editor::AspectRatio>(static_cast<int>(r));
}

// A new option needs a row here, an entry in kAllBitrateOptions and a case in chooseBitrate.
constexpr std::array<core::RawCase<BitrateOption, QStringView>, 4> kBitrateLabels{{
    {BitrateOption::sameAsSource, u"Same as source"},
    {BitrateOption::performance, u"Performance"},
    {BitrateOption::normal, u"Normal"},
    {BitrateOption::ultra, u"Ultra"},
}};
} // namespace

QString label(BitrateOption option) {
    return rawValueIn(kBitrateLabels, option, {}).toString();
}

QString label(FrameRateOption option) {
    if (!option.rate) return QStringLiteral("Same as source");
    return QString::number(toRaw(*option.rate)) + QStringLiteral(" fps");
}

// Only the exact preference "mov" changes the format; any other text, or no store, leaves MP4. The
// store and the editor state are held without ownership, so both must outlive the model.
ExportPanelModel::ExportPanelModel(zavoro::editor::EditorViewModel& viewModel,
                                   const services::AppSettingsStore* settings, QObject* parent)
    : QObject(parent), vm_(viewModel), settings_(settings) {
    if (settings_ && settings_->recordingFormat() == QLatin1String("mov")) format_ = core::VideoFormat::mov;
}

// Without a project this is false, so HDR cannot be chosen then.
bool ExportPanelModel::sourceIsHDR() const {
    return vm_.project() && vm_.project()->recordedColorMode() == QLatin1String("hdr");
}

// Each starting value is taken once, so showing the panel again does not overwrite what the user
// has chosen since.
void ExportPanelModel::shown() {
    if (!didInitializeFromViewModel_) {
        didInitializeFromViewModel_ = true;
        aspect_ = toExport(vm_.outputAspectRatio());
        setFillToScreen(vm_.fillScreen());
    }
    // Has a flag of its own because the project may arrive after the first showing; a later call
    // then still picks up the colour mode.
    if (!didInitializeColorMode_ && vm_.project()) {
        didInitializeColorMode_ = true;
        setColorMode(sourceIsHDR() ? core::VideoColorMode::hdr : core::VideoColorMode::sdr);
    }
    emit changed();
}

// Does not check the recording itself: shown() and chooseColorMode() do that before calling. Going
// back to SDR leaves the codec alone, so H.264, then HDR, then SDR ends with H.265.
void ExportPanelModel::setColorMode(core::VideoColorMode mode) {
    colorMode_ = mode;
    if (mode == core::VideoColorMode::hdr) codec_ = core::VideoCodec::h265;
    emit changed();
}

void ExportPanelModel::setFormat(core::VideoFormat format) {
    format_ = format;
    emit changed();
}

void ExportPanelModel::setQuality(exporting::ExportQuality quality) {
    quality_ = quality;
    emit changed();
}

// A refused choice changes nothing and emits no signal.
void ExportPanelModel::chooseColorMode(core::VideoColorMode mode) {
    if (mode == core::VideoColorMode::hdr && !sourceIsHDR()) return;
    setColorMode(mode);
}

bool ExportPanelModel::isCodecEnabled(core::VideoCodec codec) const {
    return !(codec == core::VideoCodec::h264 && colorMode_ == core::VideoColorMode::hdr);
}

void ExportPanelModel::chooseCodec(core::VideoCodec codec) {
    if (!isCodecEnabled(codec)) return;
    codec_ = codec;
    emit changed();
}

// "Same as source" leaves bitrate_ at the last level: after Ultra, bitrate() still returns ultra,
// and only bitrateOption_ tells that the source decides.
void ExportPanelModel::chooseBitrate(BitrateOption option) {
    bitrateOption_ = option;
    switch (option) {
    case BitrateOption::sameAsSource:
        break;
    case BitrateOption::performance:
        bitrate_ = core::VideoBitrate::performance;
        break;
    case BitrateOption::normal:
        bitrate_ = core::VideoBitrate::normal;
        break;
    case BitrateOption::ultra:
        bitrate_ = core::VideoBitrate::ultra;
        break;
    }
    emit changed();
}

// Without a rate, frameRate_ keeps its last number, 30 at first; request() marks that case with
// frameRateFromSource.
void ExportPanelModel::chooseFrameRate(FrameRateOption option) {
    frameRateOption_ = option;
    if (option.rate) frameRate_ = int(toRaw(*option.rate));
    emit changed();
}

void ExportPanelModel::setIncludeAudio(bool on) {
    includeAudio_ = on;
    emit changed();
}

void ExportPanelModel::chooseAspectRatio(exporting::AspectRatio ratio) {
    aspect_ = ratio;
    vm_.setOutputAspectRatio(toEditor(ratio));
    emit changed();
}

// The early return spares a rebuild of the composition when nothing changes. It compares with
// fill_, not with the editor's value. The editor's value is set before the rebuild is asked for,
// so that the rebuild can see it.
void ExportPanelModel::setFillToScreen(bool on) {
    if (on == fill_) return;
    fill_ = on;
    vm_.fillScreen.set(on);
    vm_.rebuildComposition(false);
    emit changed();
}

QString ExportPanelModel::colorRangeMessage() const {
    if (!sourceIsHDR()) return QStringLiteral("HDR requires recording in HDR mode");
    return colorMode_ == core::VideoColorMode::hdr ? QStringLiteral("High Dynamic Range (Rec. 2020 HLG)")
                                                   : QStringLiteral("Standard Dynamic Range (Rec. 709)");
}

QString ExportPanelModel::codecNote() const {
    return colorMode_ == core::VideoColorMode::hdr ? QStringLiteral("HDR export requires H.265 (HEVC).")
                                                   : QString();
}

// Progress that is not finite counts as 0, and the rest is held within 0 to 1. Truncating keeps
// "100%" for a run that has reached 1: 0.999 gives "99%".
QString ExportPanelModel::percentText(double progress) {
    const int percent =
        int(std::trunc(std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0) * 100.0));
    return QStringLiteral("%1%").arg(percent);
}

QString ExportPanelModel::cancelTitle(double progress) {
    return QStringLiteral("Cancel Export (%1)").arg(percentText(progress));
}

QString ExportPanelModel::timeLeftText(std::optional<double> seconds, bool compact) {
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0) return {};
    if (*seconds < 60) return compact ? QStringLiteral("<1 min") : QStringLiteral("Less than a minute left");
    // The small subtraction keeps a quotient that rounding left a hair above a whole minute from
    // gaining another one. So 480 s gives 8 and 481 s gives 9, while 3541 s gives 60 and is worded
    // as 1 h below.
    const long long minutes = static_cast<long long>(std::ceil(*seconds / 60.0 - 1e-9));
    if (minutes < 60)
        return compact ? QStringLiteral("%1 min").arg(minutes)
                       : QStringLiteral("About %1 min left").arg(minutes);
    // For 3900 s there are 65 minutes, so hours is 1 and rest is 5: "About 1 h 5 min left", or "1
    // h 5" when compact.
    const long long hours = minutes / 60, rest = minutes % 60;
    if (compact)
        return rest == 0 ? QStringLiteral("%1 h").arg(hours) : QStringLiteral("%1 h %2").arg(hours).arg(rest);
    return rest == 0 ? QStringLiteral("About %1 h left").arg(hours)
                     : QStringLiteral("About %1 h %2 min left").arg(hours).arg(rest);
}

exporting::ExportConfiguration
ExportPanelModel::configuration(const QString& outputPath, const exporting::SourceMeasure& sources) const {
    exporting::ExportConfiguration c = exporting::delivery::withSourceRates(request(), sources);
    c.outputURL = outputPath;
    return c;
}

// Leaves the output path unset and passes the chosen level and rate along even when the flags say
// that the source decides.
exporting::delivery::ExportRequest ExportPanelModel::request() const {
    exporting::delivery::ExportRequest request;
    request.bitrateFromSource = bitrateOption_ == BitrateOption::sameAsSource;
    request.frameRateFromSource = !frameRateOption_.rate;
    request.extension = format_ == core::VideoFormat::mov ? QStringLiteral("mov") : QStringLiteral("mp4");
    exporting::ExportConfiguration& c = request.configuration;
    c.format = format_;
    c.codec = codec_;
    c.bitrateLevel = bitrate_;
    c.frameRate = frameRate_;
    c.includeAudio = includeAudio_;
    c.audioBitrate = int(settings_ ? settings_->audioBitrate() : kDefaultAudioBitrate);
    c.audioCodec = core::AudioCodec::aac;
    c.aspectRatio = aspect_;
    c.quality = quality_;
    c.fillToScreen = fill_;
    // The enhancements are read from the editor at each call, not kept here, so a request made
    // earlier does not follow later edits.
    c.stabilizationEnabled = vm_.stabilizationEnabled();
    c.denoiseEnabled = vm_.denoiseEnabled();
    c.autoEnhanceEnabled = vm_.autoEnhanceEnabled();
    c.lensCorrectionEnabled = vm_.lensCorrectionEnabled();
    c.sharpenEnabled = vm_.sharpenEnabled();
    c.stabilizationStrength = vm_.stabilizationStrength();
    c.denoiseStrength = vm_.denoiseStrength();
    c.autoEnhanceStrength = vm_.autoEnhanceStrength();
    c.lensCorrectionStrength = vm_.lensCorrectionStrength();
    c.sharpenStrength = vm_.sharpenStrength();
    c.audioCleanupEnabled = vm_.audioCleanupEnabled();
    c.audioChannelMode = vm_.audioChannelMode();
    c.audioEchoReduction = vm_.audioEchoReduction();
    c.audioNoiseReduction = vm_.audioNoiseReduction();
    c.colorMode = colorMode_;
    return request;
}

} // namespace zavoro::ui::editor
