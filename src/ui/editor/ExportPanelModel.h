#pragma once
// The export panel's choices without any widget: their starting values, the rules that keep
// them consistent (HDR only for a recording made in HDR, and HDR always with HEVC), the texts
// the panel shows for them, and the export settings they make. The aspect ratio and the fill
// setting are written straight to the editor state, so the preview follows them.

#include "core/ChoiceTypes.h"
#include "export/ExportConfiguration.h"
#include "export/ExportDelivery.h"
#include "export/SourceProbe.h"

#include <QObject>
#include <QString>

#include <optional>
#include <variant>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::editor {

enum class BitrateOption { sameAsSource, performance, normal, ultra };
inline constexpr std::array kAllBitrateOptions = {BitrateOption::sameAsSource, BitrateOption::performance,
                                                  BitrateOption::normal, BitrateOption::ultra};
QString label(BitrateOption option);

// A frame rate of the menu, or "Same as source".
struct FrameRateOption {
    std::optional<core::VideoFrameRate> rate; // none: same as source
    bool operator==(const FrameRateOption&) const = default;
};
QString label(FrameRateOption option);

class ExportPanelModel : public QObject {
    Q_OBJECT
public:
    // `settings` gives the recording-format preference and the audio bit rate (none: MP4 and
    // 256 kb/s).
    ExportPanelModel(zavoro::editor::EditorViewModel& viewModel, const services::AppSettingsStore* settings,
                     QObject* parent = nullptr);

    core::VideoFormat format() const { return format_; }
    core::VideoCodec codec() const { return codec_; }
    core::VideoBitrate bitrate() const { return bitrate_; }
    BitrateOption bitrateOption() const { return bitrateOption_; }
    exporting::ExportQuality quality() const { return quality_; }
    exporting::AspectRatio aspectRatio() const { return aspect_; }
    int frameRate() const { return frameRate_; }
    FrameRateOption frameRateOption() const { return frameRateOption_; }
    core::VideoColorMode colorMode() const { return colorMode_; }
    bool includeAudio() const { return includeAudio_; }
    bool fillToScreen() const { return fill_; }

    // The option list comes on screen: the first time the aspect ratio and fill are taken from
    // the editor, and the colour range from the recording once there is a project.
    void shown();
    bool sourceIsHDR() const;

    void setFormat(core::VideoFormat format);
    void setQuality(exporting::ExportQuality quality);
    // "SDR" always; "HDR" only for an HDR recording, and then with HEVC.
    void chooseColorMode(core::VideoColorMode mode);
    // H.264 is refused while HDR is chosen.
    void chooseCodec(core::VideoCodec codec);
    bool isCodecEnabled(core::VideoCodec codec) const;
    void chooseBitrate(BitrateOption option);
    void chooseFrameRate(FrameRateOption option);
    void setIncludeAudio(bool on);
    // Written to the editor at once (the preview follows).
    void chooseAspectRatio(exporting::AspectRatio ratio);
    void setFillToScreen(bool on);

    // The texts under the Color Range and Codec chips.
    QString colorRangeMessage() const;
    QString codecNote() const;
    // "Cancel Export (37%)": the progress truncated to a whole percent.
    static QString cancelTitle(double progress);
    // "37%": the progress as the cancel title counts it.
    static QString percentText(double progress);
    // The time a run still takes, rounded up to whole minutes: "About 8 min left", "About 1 h
    // 5 min left", "Less than a minute left"; empty while it is not known. `compact` gives the
    // tool strip's narrow form: "8 min", "1 h 5", "<1 min".
    static QString timeLeftText(std::optional<double> seconds, bool compact = false);

    // The export settings of these choices for `outputPath`, with the sources' measure for
    // "Same as source"; the enhancements come from the editor.
    exporting::ExportConfiguration configuration(const QString& outputPath,
                                                 const exporting::SourceMeasure& sources) const;
    // The same choices as the delivery takes them: the source's rates and the output are
    // filled in when it prepares the run.
    exporting::delivery::ExportRequest request() const;

signals:
    void changed();

private:
    void setColorMode(core::VideoColorMode mode);

    zavoro::editor::EditorViewModel& vm_;
    const services::AppSettingsStore* settings_;
    core::VideoFormat format_ = core::VideoFormat::mp4;
    core::VideoCodec codec_ = core::VideoCodec::h265;
    core::VideoBitrate bitrate_ = core::VideoBitrate::performance;
    BitrateOption bitrateOption_ = BitrateOption::performance;
    exporting::ExportQuality quality_ = exporting::ExportQuality::hd1080p;
    exporting::AspectRatio aspect_ = exporting::AspectRatio::landscape16x9;
    int frameRate_ = 30;
    FrameRateOption frameRateOption_{};
    core::VideoColorMode colorMode_ = core::VideoColorMode::sdr;
    bool didInitializeFromViewModel_ = false;
    bool didInitializeColorMode_ = false;
    bool includeAudio_ = true;
    bool fill_ = false;
};

} // namespace zavoro::ui::editor
