/*
 * Decodes the sound of a recorded video and writes it again as a separate audio file, chunk by
 * chunk. The asynchronous entry picks the file name and runs the blocking copy on the check pool,
 * where it turns a failure into a log line and an empty result. The copy goes through probe,
 * reader, writer, loop, length check and finish in that order, and leaves with an error code at
 * the first step that fails.
 */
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

namespace zavoro::recording {

namespace {

// The texts stand in code order: -3001 gives index 0 and -3010 gives index 9. The codes must stay
// within that range without gaps, since the index is not checked.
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

core::Expected<void, RecordingError> extractAudioTrack(const QString& source, const QString& output,
                                                       bool lpcm, std::int64_t audioBitrate) {
    auto info = platform::av::probeMedia(source);
    if (!info || !info->firstAudio()) return core::unexpected(extractionError(-3001));
    // Both outputs ask the reader for 48 kHz stereo whatever the source holds; only the sample
    // type differs, 16-bit integers for PCM and floats for the AAC encoder.
    const platform::av::AudioFormat format{
        48000, 2, lpcm ? platform::av::SampleFormat::s16 : platform::av::SampleFormat::f32};
    auto reader = platform::av::AudioReader::open(source, format);
    if (!reader) return core::unexpected(extractionError(lpcm ? -3007 : -3002));
    platform::av::AudioEncoderSettings a;
    a.codec = lpcm ? platform::av::AudioCodec::pcmS16 : platform::av::AudioCodec::aac;
    a.bitRate = audioBitrate;
    auto writer = platform::av::MediaWriter::create(
        {output, lpcm ? platform::av::ContainerFormat::caf : platform::av::ContainerFormat::m4a, false,
         std::nullopt, a});
    if (!writer) return core::unexpected(extractionError(lpcm ? -3006 : -3002));
    const int failedCopy = lpcm ? -3009 : -3003;
    double reached = 0;
    bool first = true;
    for (;;) {
        auto chunk = reader->next();
        if (!chunk)
            return core::unexpected(extractionError(failedCopy)); // the writer removes its partial file
        // Two layers of result: a failed chunk was a read error, handled above, while a good
        // result with nothing in it is the end of the track.
        if (!chunk->has_value()) break;
        const platform::av::AudioChunk& c = **chunk;
        // Only the first chunk passes its time, so a track that begins at 0.5 s keeps that offset.
        // Later chunks pass an empty time.
        if (!writer->writeAudio(c.data.constData(), c.frames, c.format,
                                first ? c.time : platform::av::MediaTime()))
            return core::unexpected(extractionError(failedCopy));
        first = false;
        // The end of this chunk: one at 9.98 s with 960 frames at 48000 Hz reaches 10.0 s.
        reached = c.time.seconds() + double(c.frames) / c.format.sampleRate;
    }
    // A track that stops well before the length its index states was cut short.
    const auto& stream = reader->stream();
    // With a start of 0.5 s and a length of 10 s the track should end at 10.5 s: reaching 10.3 s
    // passes, 10.2 s fails. A stream without a stated length skips this test.
    if (stream.duration.isValid() && reached + 0.25 < stream.startTime.seconds() + stream.duration.seconds())
        return core::unexpected(extractionError(failedCopy));
    if (!writer->finish()) return core::unexpected(extractionError(lpcm ? -3010 : -3003));
    return {};
}

QFuture<std::optional<QString>> extractDeviceAudio(const QString& source, const QString& projectFolder,
                                                   bool lpcm, std::int64_t audioBitrate) {
    return QtConcurrent::run(&recorded_media::checkPool(), [=]() -> std::optional<QString> {
        const QString name = recording_rules::microphoneFileName(lpcm);
        auto done = extractAudioTrack(source, QDir(projectFolder).filePath(name), lpcm, audioBitrate);
        if (!done) {
            core::logLine(QStringLiteral("[IOSRecording] Failed to extract iOS device audio: ") +
                          done.error().message);
            return std::nullopt;
        }
        core::logLine(QStringLiteral("[IOSRecording] Extracted iOS device audio to ") + name);
        // The bare name, not the path, because the project stores its media relative to its
        // folder.
        return name;
    });
}

} // namespace zavoro::recording
