/*
 * Moves sound between media files and memory for speech recognition. Both readers pull chunks from
 * an AudioReader until it gives an empty one: extractAudioFile() feeds them to an AAC writer,
 * decodeSpeechAudio() joins them into one sample vector. writeWavFile() goes the other way and
 * builds a complete WAV image in memory before it touches the disk. Media errors pass through
 * fromAv(), which singles out a missing audio stream.
 */
#include "speech/SpeechAudio.h"

#include "core/JsonCoding.h"
#include "platform/av/AudioReader.h"
#include "platform/av/MediaWriter.h"

#include <QFile>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace zavoro::speech {

namespace {

SpeechFailure fromAv(const platform::av::AvError& error) {
    if (error.code == platform::av::AvErrorCode::noStream)
        return SpeechFailure::of(TranscriptionError::noAudioTrack);
    return SpeechFailure::other(error.description());
}

// WAV fields are little-endian, so values are converted before their bytes are copied, whatever
// the host's byte order.
template <class T> void appendLE(QByteArray& out, T value) {
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof(T));
}

} // namespace

core::Expected<QString, SpeechFailure> extractAudioFile(const QString& videoPath, const QString& folder) {
    // Opened once just to learn the channel count, then again with a fixed output format. The
    // clamp keeps mono as mono and brings six channels down to two.
    auto probe = platform::av::AudioReader::open(videoPath, {});
    if (!probe) return core::unexpected(fromAv(probe.error()));
    const int channels = std::clamp(probe->outputFormat().channels, 1, 2);
    probe = platform::av::AudioReader::open(videoPath, {48000, channels, platform::av::SampleFormat::f32});
    if (!probe) return core::unexpected(fromAv(probe.error()));
    platform::av::AudioReader& reader = *probe;

    const QString path = folder + QStringLiteral("/transcription_audio_") +
                         core::json::uuidQText(QUuid::createUuid()) + QStringLiteral(".m4a");
    QFile::remove(path);
    platform::av::WriterSettings settings;
    settings.path = path;
    settings.container = platform::av::ContainerFormat::m4a;
    // Rate and channel count must match what the reader was asked for above, since its chunks go
    // to the writer as they are.
    settings.audio =
        platform::av::AudioEncoderSettings{platform::av::AudioCodec::aac, 48000, channels, 128000};
    auto writer = platform::av::MediaWriter::create(settings);
    if (!writer) return core::unexpected(SpeechFailure::of(TranscriptionError::exportFailed));
    bool first = true;
    while (true) {
        // Three outcomes: an error, an empty value at the end of the stream, or a chunk.
        auto chunk = reader.next();
        if (!chunk) return core::unexpected(fromAv(chunk.error())); // the writer drops its file
        if (!*chunk) break;
        const platform::av::AudioChunk& c = **chunk;
        // The first chunk is placed at zero whatever its own time, so the file starts with sound;
        // later chunks keep their times.
        if (!writer->writeAudio(c.data.constData(), c.frames, c.format,
                                first ? platform::av::MediaTime::zero() : c.time))
            return core::unexpected(SpeechFailure::of(TranscriptionError::exportFailed));
        first = false;
    }
    if (!writer->finish()) return core::unexpected(SpeechFailure::of(TranscriptionError::exportFailed));
    return path;
}

core::Expected<std::vector<std::int16_t>, SpeechFailure> decodeSpeechAudio(const QString& path) {
    auto reader =
        platform::av::AudioReader::open(path, {speechSampleRate, 1, platform::av::SampleFormat::s16});
    if (!reader) return core::unexpected(fromAv(reader.error()));
    std::vector<std::int16_t> samples;
    while (true) {
        auto chunk = reader->next();
        if (!chunk) return core::unexpected(fromAv(chunk.error()));
        if (!*chunk) break;
        const auto& data = (*chunk)->data;
        // The chunk size is in bytes; 3200 bytes are 1600 samples.
        const std::size_t n = static_cast<std::size_t>(data.size()) / sizeof(std::int16_t);
        const std::size_t at = samples.size();
        samples.resize(at + n);
        std::memcpy(samples.data() + at, data.constData(), n * sizeof(std::int16_t));
    }
    return samples;
}

core::Expected<void, QString> writeWavFile(const QString& path, const std::vector<std::int16_t>& samples,
                                           int sampleRate) {
    // One second at 16000 Hz is 32000 data bytes.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    QByteArray out;
    out.reserve(static_cast<qsizetype>(44 + dataBytes));
    out.append("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 32000 data
    // bytes give 32036 here and a file of 32044.
    appendLE<std::uint32_t>(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    appendLE<std::uint32_t>(out, 16);
    appendLE<std::uint16_t>(out, 1); // PCM
    appendLE<std::uint16_t>(out, 1); // mono
    appendLE<std::uint32_t>(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: two per sample in mono, so 32000 at 16000 Hz. The next two fields are the
    // bytes per frame and the bits per sample.
    appendLE<std::uint32_t>(out, static_cast<std::uint32_t>(sampleRate) * 2);
    appendLE<std::uint16_t>(out, 2);
    appendLE<std::uint16_t>(out, 16);
    out.append("data");
    appendLE<std::uint32_t>(out, dataBytes);
    for (std::int16_t s : samples)
        appendLE<std::int16_t>(out, s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return core::unexpected(QStringLiteral("The audio file for transcription could not be created"));
    // The flush brings out errors still held in the buffer. Removing the file is right here
    // because NewOnly means this call created it.
    if (file.write(out) != out.size() || !file.flush()) {
        file.close();
        file.remove();
        return core::unexpected(QStringLiteral("The audio file for transcription could not be written"));
    }
    return {};
}

} // namespace zavoro::speech
