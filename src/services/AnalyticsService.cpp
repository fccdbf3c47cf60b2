/*
 * Turns what happens in the application into named events for the sink, as long as the gate
 * function agrees. The methods for single events go through send(), which asks the gate and only
 * then builds the parameters; logEvent() takes parameters that are ready. Failure descriptions run
 * through errorText(), which puts placeholders for private parts and shortens the rest, and
 * durations through wholeSeconds(). startUp() belongs before the other calls, since it gives the
 * sink its collection setting ahead of the first event.
 */
#include "services/AnalyticsService.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <cmath>
#include <limits>

namespace zavoro::services {

// The gate must hold a callable, as an empty std::function throws when called. It is asked anew
// for each event, so a changed answer counts from the next one.
AnalyticsService::AnalyticsService(AnalyticsSink& sink, std::function<bool()> gate)
    : sink_(sink), gate_(std::move(gate)) {}

void AnalyticsService::startUp() {
    setCollectionEnabled(gate_());
    appLaunched();
}

void AnalyticsService::setCollectionEnabled(bool enabled) {
    sink_.setCollectionEnabled(enabled);
}

void AnalyticsService::logEvent(const QString& name, std::optional<AnalyticsParameters> parameters) {
    if (!gate_()) return;
    // An error text handed in directly is cleaned like the per-event operations clean theirs.
    if (parameters) {
        auto error = parameters->find(QStringLiteral("error"));
        if (error != parameters->end())
            if (auto* text = std::get_if<QString>(&error->second)) *text = errorText(*text);
    }
    sink_.logEvent({name, std::move(parameters)});
}

// The builder runs before this call returns, which is why callers may capture their arguments by
// reference. An empty builder sends no parameters at all rather than an empty set.
void AnalyticsService::send(const QString& name, const std::function<AnalyticsParameters()>& build) {
    if (!gate_()) return; // dropped before its parameters are built
    sink_.logEvent({name, build ? std::optional<AnalyticsParameters>(build()) : std::nullopt});
}

QString AnalyticsService::errorText(const QString& description) {
    // The name stays and its value goes, up to the next white space. The names with an underscore
    // are listed in full because \b finds no word boundary before the token in access_token.
    static const QRegularExpression secret(
        QStringLiteral(R"re(\b(access_token|refresh_token|token|api_?key|apikey|key|password|secret)=\S+)re"),
        QRegularExpression::CaseInsensitiveOption);
    // Bearer credentials and bare JSON web tokens (three Base64url parts, the first "eyJ").
    static const QRegularExpression token(
        QStringLiteral(R"re(\b(?:Bearer\s+\S+|eyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*))re"));
    static const QRegularExpression address(QStringLiteral(R"re(\b[A-Za-z][A-Za-z0-9+.-]*://\S+)re"));
    // Plain single quotes count only where no letter, digit or underscore touches them from
    // outside, so the apostrophe in can't opens nothing, while a name quoted after it is still
    // replaced.
    static const QRegularExpression quoted(QStringLiteral(
        "\"[^\"\\n]*\"|\u201C[^\u201D\\n]*\u201D|\u2018[^\u2019\\n]*\u2019|\u00AB[^\u00BB\\n]*\u00BB|"
        R"re((?<![\w'])'[^'\n]*'(?![\w']))re"));
    // A path starts at "/" or "~/" after a boundary and runs on through following words
    // that still hold a "/" (folder names with spaces).
    static const QRegularExpression path(
        QStringLiteral(R"re((?<![\w.<>])(?:~|\.{1,2})?/[^\s,;:()"]*(?:\s+[^\s,;:()"]*/[^\s,;:()"]*)*)re"));

    // The order matters: were paths replaced before addresses, a web address would lose only the
    // part from its slashes on and keep its scheme. In "open /data/My Videos/a.mp4 failed" the
    // path runs on through Videos/a.mp4, which holds a slash, and stops before failed.
    QString text = description;
    text.replace(secret, QStringLiteral("\\1=<redacted>"));
    text.replace(token, QStringLiteral("<redacted>"));
    text.replace(address, QStringLiteral("<address>"));
    text.replace(quoted, QStringLiteral("<text>"));
    text.replace(path, QStringLiteral("<path>"));

    constexpr int limit = 100;
    // Counted in graphemes, so an emoji made of several code units is not split. The cut comes
    // after the replacements, as a quoted text that lost its closing quote would no longer match.
    // A text of up to 100 graphemes returns whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == limit) return text.left(graphemes.position());
    }
    return text;
}

// Drops the fraction towards zero: 12.9 gives 12 and -0.5 gives 0. NaN counts as 0, and the
// infinities end at the limits of qint64.
qint64 AnalyticsService::wholeSeconds(double seconds) {
    if (std::isnan(seconds)) return 0;
    constexpr double top = 9'223'372'036'854'775'807.0; // rounds to 2^63
    // Equality is included because 2^63 is one above the largest qint64, and casting a double that
    // is out of range is undefined.
    if (seconds >= top) return std::numeric_limits<qint64>::max();
    if (seconds <= -top) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(seconds));
}

void AnalyticsService::appLaunched() {
    send(QStringLiteral("app_launched"), {});
}

void AnalyticsService::recordingStarted(RecordingKind kind) {
    send(QStringLiteral("recording_started"), [kind] {
        // Any kind other than display and window is reported as area.
        const char* type = kind == RecordingKind::display  ? "display"
                           : kind == RecordingKind::window ? "window"
                                                           : "area";
        return AnalyticsParameters{{QStringLiteral("type"), QString::fromLatin1(type)}};
    });
}

void AnalyticsService::recordingFailed(const QString& errorDescription) {
    send(QStringLiteral("recording_failed"), [&] {
        return AnalyticsParameters{{QStringLiteral("error"), errorText(errorDescription)}};
    });
}

void AnalyticsService::recordingStopped(double durationSeconds) {
    send(QStringLiteral("recording_stopped"), [&] {
        return AnalyticsParameters{{QStringLiteral("duration_seconds"), wholeSeconds(durationSeconds)}};
    });
}

void AnalyticsService::projectCreated() {
    send(QStringLiteral("project_created"), {});
}
void AnalyticsService::projectOpened() {
    send(QStringLiteral("project_opened"), {});
}

void AnalyticsService::panelOpened(const QString& panel) {
    send(QStringLiteral("panel_opened"), [&] {
        return AnalyticsParameters{{QStringLiteral("panel"), panel}};
    });
}

void AnalyticsService::aspectRatioChanged(AspectRatio ratio) {
    send(QStringLiteral("aspect_ratio_changed"), [ratio] {
        // Stands for a value outside the cases below, so the event still carries a ratio.
        const char* text = "16:9";
        switch (ratio) {
        case AspectRatio::landscape16x9:
            text = "16:9";
            break;
        case AspectRatio::portrait9x16:
            text = "9:16";
            break;
        case AspectRatio::square1x1:
            text = "1:1";
            break;
        case AspectRatio::classic4x3:
            text = "4:3";
            break;
        }
        return AnalyticsParameters{{QStringLiteral("ratio"), QString::fromLatin1(text)}};
    });
}

void AnalyticsService::enhancementToggled(Enhancement type, bool enabled) {
    send(QStringLiteral("enhancement_toggled"), [type, enabled] {
        // Unlike the ratio above, a value outside the cases is sent as an empty text.
        const char* text = "";
        switch (type) {
        case Enhancement::audioFadeIn:
            text = "audio_fade_in";
            break;
        case Enhancement::audioFadeOut:
            text = "audio_fade_out";
            break;
        case Enhancement::stabilization:
            text = "stabilization";
            break;
        case Enhancement::denoise:
            text = "denoise";
            break;
        case Enhancement::autoEnhance:
            text = "auto_enhance";
            break;
        case Enhancement::lensCorrection:
            text = "lens_correction";
            break;
        case Enhancement::sharpen:
            text = "sharpen";
            break;
        }
        return AnalyticsParameters{{QStringLiteral("type"), QString::fromLatin1(text)},
                                   {QStringLiteral("enabled"), enabled}};
    });
}

void AnalyticsService::transcriptionStarted() {
    send(QStringLiteral("transcription_started"), {});
}

void AnalyticsService::transcriptionCompleted(qint64 segmentCount) {
    send(QStringLiteral("transcription_completed"), [segmentCount] {
        return AnalyticsParameters{{QStringLiteral("segment_count"), segmentCount}};
    });
}

void AnalyticsService::transcriptionFailed() {
    send(QStringLiteral("transcription_failed"), {});
}

void AnalyticsService::clipAdded(ClipKind kind) {
    send(QStringLiteral("clip_added"), [kind] {
        const char* type = kind == ClipKind::text ? "text" : kind == ClipKind::subtitle ? "subtitle" : "blur";
        return AnalyticsParameters{{QStringLiteral("type"), QString::fromLatin1(type)}};
    });
}

void AnalyticsService::clipDeleted() {
    send(QStringLiteral("clip_deleted"), {});
}
void AnalyticsService::clipSplit() {
    send(QStringLiteral("clip_split"), {});
}

void AnalyticsService::transitionApplied(const QString& transitionType) {
    send(QStringLiteral("transition_applied"), [&] {
        return AnalyticsParameters{{QStringLiteral("type"), transitionType}};
    });
}

void AnalyticsService::exportStarted(core::VideoFormat format, ExportQuality quality) {
    send(QStringLiteral("export_started"), [format, quality] {
        const char* q = quality == ExportQuality::p720    ? "720p"
                        : quality == ExportQuality::p1080 ? "1080p"
                                                          : "4K";
        // The raw name is passed with its length, so it need not end in a zero byte.
        return AnalyticsParameters{
            {QStringLiteral("format"),
             QString::fromLatin1(toRaw(format).data(), static_cast<qsizetype>(toRaw(format).size()))},
            {QStringLiteral("quality"), QString::fromLatin1(q)}};
    });
}

void AnalyticsService::exportCompleted(double durationSeconds, qint64 fileSizeBytes) {
    send(QStringLiteral("export_completed"), [&] {
        // An export of 61.8 s is reported as 61; the size goes out as given.
        return AnalyticsParameters{{QStringLiteral("duration_seconds"), wholeSeconds(durationSeconds)},
                                   {QStringLiteral("file_size_bytes"), fileSizeBytes}};
    });
}

void AnalyticsService::exportFailed(const QString& errorDescription) {
    send(QStringLiteral("export_failed"), [&] {
        return AnalyticsParameters{{QStringLiteral("error"), errorText(errorDescription)}};
    });
}

} // namespace zavoro::services
