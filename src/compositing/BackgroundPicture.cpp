#include "compositing/BackgroundPicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <array>

namespace zavoro::compositing {

namespace {
// The presets the application ships; a name maps only onto one of these resources.
constexpr std::array<const char*, 4> presetNames{"bg-1", "bg-2", "bg-3", "bg-4"};

std::optional<QImage> readWithLimit(const QString& path) {
    QImageReader reader(path);
    reader.setAllocationLimit(backgroundPictureAllocationLimitMB);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

std::optional<QImage> readPictureFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || info.isSymLink() || !info.isFile()) return std::nullopt;
    return readWithLimit(info.absoluteFilePath());
}

std::optional<QImage> presetBackgroundPicture(const QString& name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) ||
        name.contains(QLatin1String("..")))
        return std::nullopt;
    QString key = name;
    key.remove(QLatin1String(".webp"));
    for (const char* preset : presetNames)
        if (key == QLatin1String(preset)) return readWithLimit(QStringLiteral(":/backgrounds/%1.png").arg(key));
    return std::nullopt;
}

std::optional<QImage> loadBackgroundPicture(const timeline::BackgroundSettings& s) {
    if (s.customImageURL) {
        // stored as a path or as a file URL
        const QString& stored = *s.customImageURL;
        const QString path = stored.startsWith(QLatin1String("file:")) ? QUrl(stored).toLocalFile() : stored;
        if (auto picture = readPictureFile(path)) return picture;
    }
    return presetBackgroundPicture(s.presetImageName);
}

} // namespace zavoro::compositing
