/*
 * Plays the export sound from a copy on disk, made from the built-in resource when it is not there
 * yet. The beep covers both ways to fail: no file to play, and a failure the player reports later.
 */
#include "ui/editor/CompletionSound.h"

#include "core/Files.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <mutex>

namespace zavoro::ui::editor {

CompletionSound::CompletionSound(QObject* parent) : QObject(parent) {
    // The player reports from its own thread; the beep sounds on this one.
    connect(
        &player_, &media::SoundPlayer::failed, this, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

void CompletionSound::play() {
    const QString file = completionSoundFile();
    if (file.isEmpty()) {
        QApplication::beep();
        return;
    }
    player_.play(file);
}

QString completionSoundFile() {
    static std::mutex lock;
    // One caller at a time, so two threads cannot both find the copy missing and write it.
    const std::lock_guard guard(lock);
    const auto folder = core::files::privateScratchFolder();
    if (!folder) return {};
    const QString path = QDir(*folder).filePath(QStringLiteral("plop.mp3"));
    // An existing copy is reused without comparing its contents.
    if (core::files::isRegularFile(path)) return path;
    QFile resource(QStringLiteral(":/editor/sounds/plop.mp3"));
    if (!resource.open(QIODevice::ReadOnly)) return {};
    if (!core::files::writeAtomically(path, resource.readAll())) return {};
    return path;
}

} // namespace zavoro::ui::editor
