#include "ui/editor/CompletionSound.h"

#include "core/Files.h"
#include "platform/av/AudioReader.h"
#include "platform/pulse/AudioOutput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <thread>

namespace zavoro::ui {

namespace {
constexpr int kRate = 48000;
constexpr int kChannels = 2;

// The generation of the sound playing; a newer one stops the older at its next chunk.
std::atomic<std::uint64_t> current{0};

void beepOnGuiThread() {
    if (!qApp) return;
    QMetaObject::invokeMethod(
        qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

void play(const QString& file, std::uint64_t generation) {
    auto reader = av::AudioReader::open(file, av::AudioFormat{kRate, kChannels, av::SampleFormat::f32});
    if (!reader) {
        beepOnGuiThread();
        return;
    }
    QString error;
    std::unique_ptr<platform::pulse::AudioOutput> out =
        platform::pulse::openPlaybackStream(kRate, kChannels, &error);
    if (!out) {
        beepOnGuiThread();
        return;
    }
    while (current.load() == generation) {
        auto chunk = reader->next();
        if (!chunk || !*chunk) break;
        const auto& c = **chunk;
        if (!out->write(reinterpret_cast<const float*>(c.data.constData()), c.frames)) break;
    }
}
} // namespace

QString completionSoundFile() {
    static std::mutex lock;
    const std::lock_guard guard(lock);
    const auto folder = files::privateScratchFolder();
    if (!folder) return {};
    const QString path = QDir(*folder).filePath(QStringLiteral("plop.mp3"));
    if (files::isRegularFile(path)) return path;
    QFile resource(QStringLiteral(":/editor/sounds/plop.mp3"));
    if (!resource.open(QIODevice::ReadOnly)) return {};
    if (!files::writeAtomically(path, resource.readAll())) return {};
    return path;
}

void playCompletionSound() {
    const QString file = completionSoundFile();
    if (file.isEmpty()) {
        QApplication::beep();
        return;
    }
    const std::uint64_t generation = ++current;
    std::thread([file, generation] { play(file, generation); }).detach();
}

} // namespace zavoro::ui
