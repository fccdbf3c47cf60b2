/*
 * Finds the picture for an image background, from the user's own file or from the presets built
 * into the application. Both ways end in readWithLimit, which applies one allocation limit and
 * turns a failed read into an empty result. A preset name is first reduced to a key of the fixed
 * table, and only that key goes into a resource path.
 */
#include "compositing/BackgroundPicture.h"

#include "media/StillPicture.h"

#include <QFileInfo>
#include <QUrl>

#include <array>

namespace zavoro::compositing {

namespace {
// The presets the application ships; a name maps only onto one of these resources.
constexpr std::array<const char*, 8> presetNames{"bg-1", "bg-2", "bg-3", "bg-4",
                                                 "bg-5", "bg-6", "bg-7", "bg-8"};

std::optional<QImage> readWithLimit(const QString& path) {
    QImage image = media::readStill(path, {}, backgroundPictureAllocationLimitMB);
    if (image.isNull()) return std::nullopt;
    return image;
}
} // namespace

std::optional<QImage> readPictureFile(const QString& path) {
    const QFileInfo info(path);
    // The link test is needed beside isFile, which also accepts a link that leads to a file.
    if (path.isEmpty() || info.isSymLink() || !info.isFile()) return std::nullopt;
    return readWithLimit(info.absoluteFilePath());
}

namespace {
// The table's key of a preset name ("bg-3.webp" and "bg-3" give "bg-3"); none outside the table.
std::optional<QString> presetKey(const QString& name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) ||
        name.contains(QLatin1String("..")))
        return std::nullopt;
    QString key = name;
    key.remove(QLatin1String(".webp"));
    // The match is exact and case-sensitive: "bg-3" passes, "BG-3" and "bg-9" give nothing.
    for (const char* preset : presetNames)
        if (key == QLatin1String(preset)) return key;
    return std::nullopt;
}
} // namespace

const std::vector<QString>& presetBackgroundImageNames() {
    static const std::vector<QString> names = [] {
        std::vector<QString> out;
        for (const char* preset : presetNames)
            out.push_back(QLatin1String(preset) + QLatin1String(".webp"));
        return out;
    }();
    return names;
}

std::optional<QImage> presetBackgroundPicture(const QString& name) {
    const auto key = presetKey(name);
    if (!key) return std::nullopt;
    // Stored names end in .webp but the resources are PNG files, so "bg-3.webp" is read from
    // ":/backgrounds/bg-3.png".
    return readWithLimit(QStringLiteral(":/backgrounds/%1.png").arg(*key));
}

std::optional<QImage> presetBackgroundThumbnail(const QString& name) {
    const auto key = presetKey(name);
    if (!key) return std::nullopt;
    if (auto medium = readWithLimit(QStringLiteral(":/backgrounds/%1-md.png").arg(*key))) return medium;
    return presetBackgroundPicture(name);
}

std::optional<QImage> loadBackgroundPicture(const timeline::BackgroundSettings& s) {
    if (s.customImageURL) {
        // stored as a path or as a file URL
        const QString& stored = *s.customImageURL;
        // Only a URL is decoded: %20 becomes a space there, but stays as written in a plain path.
        const QString path = stored.startsWith(QLatin1String("file:")) ? QUrl(stored).toLocalFile() : stored;
        // A custom file that has gone or cannot be read falls through to the preset instead of
        // failing.
        if (auto picture = readPictureFile(path)) return picture;
    }
    return presetBackgroundPicture(s.presetImageName);
}

} // namespace zavoro::compositing
