/*
 * Checks a picked file in stages and turns the first failure into a sentence for the user. The
 * file system tests come first, so a missing or empty file gets its own message before any media
 * or picture reader sees the content. Videos and sounds then go on to a probe whose stream info is
 * handed back on success, while pictures only get a reason or none. No state is kept between
 * calls.
 */
#include "media/ImportCheck.h"

#include "platform/av/MediaSource.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace zavoro::media {

namespace {

QString quoted(const QString& path) {
    return QStringLiteral("\u201C%1\u201D").arg(QFileInfo(path).fileName());
}

} // namespace

std::optional<QString> unreadableFileText(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("%1 cannot be found").arg(quoted(path));
    if (!info.isFile()) return QStringLiteral("%1 is not a file").arg(quoted(path));
    if (info.size() == 0) return QStringLiteral("%1 is empty").arg(quoted(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError)
            return QStringLiteral("You are not allowed to read %1").arg(quoted(path));
        // Giving both texts in one arg call fills the places in a single pass, so a file name that
        // contains "%2" is not mistaken for a place marker.
        return QStringLiteral("%1 cannot be read: %2").arg(quoted(path), file.errorString());
    }
    return std::nullopt;
}

QString notReadableText(const QString& path, ImportKind kind) {
    QString what;
    switch (kind) {
    case ImportKind::video:
        what = QStringLiteral("a video");
        break;
    case ImportKind::sound:
        what = QStringLiteral("a sound file");
        break;
    case ImportKind::picture:
        what = QStringLiteral("a picture");
        break;
    }
    return QStringLiteral("%1 is not %2 Zavoro can read").arg(quoted(path), what);
}

core::Expected<platform::av::MediaInfo, QString> probeForImport(const QString& path, ImportKind kind) {
    if (auto why = unreadableFileText(path)) return core::unexpected(*why);
    auto info = platform::av::probeMedia(path);
    if (!info) return core::unexpected(notReadableText(path, kind));
    if (kind == ImportKind::video && !info->firstVideo()) {
        if (info->firstAudio())
            return core::unexpected(
                QStringLiteral("%1 has no picture: add its sound to a project with Import Audio in "
                               "the editor")
                    .arg(quoted(path)));
        return core::unexpected(notReadableText(path, kind));
    }
    if (kind == ImportKind::sound && !info->firstAudio() && !info->firstVideo())
        return core::unexpected(notReadableText(path, kind));
    // Moves the info out of the local result; returning *info alone would copy it.
    return std::move(*info);
}

std::optional<QString> pictureRefusal(const QString& path) {
    if (auto why = unreadableFileText(path)) return why;
    QImageReader reader(path);
    if (!reader.canRead()) return notReadableText(path, ImportKind::picture);
    return std::nullopt;
}

QStringList readablePictureTypes() {
    QStringList out;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        // Lower-casing comes before the duplicate test, so names that differ only in case end up
        // as one entry. Qt's order is kept.
        const QString type = QString::fromLatin1(format).toLower();
        if (!out.contains(type)) out << type;
    }
    return out;
}

} // namespace zavoro::media
