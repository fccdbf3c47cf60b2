#include "recording/DeviceAudioExtraction.h"

#include "recording/RecordedMedia.h"
#include "recording/RecordingRules.h"

#include "core/Log.h"
#include "platform/av/AudioReader.h"
#include "platform/av/MediaSource.h"
#include "platform/av/MediaWriter.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace zavoro {

namespace {

RecordingError extractionError(int code) {
    static const char* const texts[] = {"No audio track found in iOS recording",
                                        "Failed to create AAC export session",
                                        "AAC audio export failed",
                                        "No source audio track for LPCM export",
                                        "Cannot add LPCM reader output",
                                        "Cannot add LPCM writer input",
                                        "Failed to start LPCM reader",
                                        "Failed to start LPCM writer",
                                        "Failed appending LPCM audio sample",
                                        "LPCM writer finished with failure"};
    return {QString::fromLatin1(recording_errors::deviceCoordinatorDomain), code,
            QString::fromLatin1(texts[-3001 - code])};
}

} // namespace

Expected<void, RecordingError> extractAudioTrack(const QString& source, const QString& output, bool lpcm,
                                                 std::int64_t audioBitrate) {
    auto info = av::probeMedia(source);
    if (!info || !info->firstAudio()) return unexpected(extractionError(-3001));
    const av::AudioFormat format{48000, 2, lpcm ? av::SampleFormat::s16 : av::SampleFormat::f32};
    auto reader = av::AudioReader::open(source, format);
    if (!reader) return unexpected(extractionError(lpcm ? -3007 : -3002));
    av::AudioEncoderSettings a;
    a.codec = lpcm ? av::AudioCodec::pcmS16 : av::AudioCodec::aac;
    a.bitRate = audioBitrate;
    auto writer = av::MediaWriter::create(
        {output, lpcm ? av::ContainerFormat::caf : av::ContainerFormat::m4a, false, std::nullopt, a});
    if (!writer) return unexpected(extractionError(lpcm ? -3006 : -3002));
    const int failedCopy = lpcm ? -3009 : -3003;
    double reached = 0;
    bool first = true;
    for (;;) {
        auto chunk = reader->next();
        if (!chunk) return unexpected(extractionError(failedCopy)); // the writer removes its partial file
        if (!chunk->has_value()) break;
        const av::AudioChunk& c = **chunk;
        if (!writer->writeAudio(c.data.constData(), c.frames, c.format, first ? c.time : av::MediaTime()))
            return unexpected(extractionError(failedCopy));
        first = false;
        reached = c.time.seconds() + double(c.frames) / c.format.sampleRate;
    }
    // A track that stops well before the length its index states was cut short.
    const auto& stream = reader->stream();
    if (stream.duration.isValid() && reached + 0.25 < stream.startTime.seconds() + stream.duration.seconds())
        return unexpected(extractionError(failedCopy));
    if (!writer->finish()) return unexpected(extractionError(lpcm ? -3010 : -3003));
    return {};
}

QFuture<std::optional<QString>> extractDeviceAudio(const QString& source, const QString& projectFolder,
                                                   bool lpcm, std::int64_t audioBitrate) {
    return QtConcurrent::run(&recorded_media::checkPool(), [=]() -> std::optional<QString> {
        const QString name = recording_rules::microphoneFileName(lpcm);
        auto done = extractAudioTrack(source, QDir(projectFolder).filePath(name), lpcm, audioBitrate);
        if (!done) {
            logLine(QStringLiteral("[IOSRecording] Failed to extract iOS device audio: ") +
                    done.error().message);
            return std::nullopt;
        }
        logLine(QStringLiteral("[IOSRecording] Extracted iOS device audio to ") + name);
        return name;
    });
}

} // namespace zavoro
