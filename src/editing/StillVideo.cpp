/*
 * Turns a picture into a video of identical frames and, for an import, manages the files around
 * it. makeStillVideoForImport vets and copies the picture, has generateStillVideo encode that
 * copy, and deletes the results if encoding fails. The size functions supply the box the picture
 * is read into, so it is already reduced when it reaches the encoder.
 */
#include "editing/StillVideo.h"

#include "media/StillPicture.h"
#include "platform/av/EncoderRecipes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace zavoro::editing {
namespace {

constexpr int stillFrameRate = 30;
// Also serves as a marker: makeStillVideoForImport compares the error with it to tell an
// unreadable picture from a failed encoding.
constexpr QLatin1String loadFailure("Failed to load image");

// Rounds up, so 1 becomes 2 and 57 becomes 58.
int evenSide(int side) {
    side = std::max(side, 2);
    return side % 2 == 0 ? side : side + 1;
}

} // namespace

QSize stillVideoBound(QSize shown) {
    const QSize largest = largestStillVideoSize;
    return shown.height() > shown.width() ? largest.transposed() : largest;
}

QSize stillVideoSize(QSize shown) {
    const QSize bound = stillVideoBound(shown);
    // The leading 1.0 keeps small pictures from being enlarged, and the max calls avoid dividing
    // by zero. A picture of 4000 × 3000 gets the factor min(1, 0.96, 0.72) and becomes 2880 ×
    // 2160.
    const double k = std::min({1.0, double(bound.width()) / std::max(shown.width(), 1),
                               double(bound.height()) / std::max(shown.height(), 1)});
    return {evenSide(int(std::lround(shown.width() * k))), evenSide(int(std::lround(shown.height() * k)))};
}

core::Expected<void, QString> generateStillVideo(const QString& image, const QString& destination,
                                                 double duration, const StillVideoSettings& settings) {
    const QImage picture = media::readStill(image, stillVideoBound(media::shownStillSize(image)));
    if (picture.isNull()) return core::unexpected(QString(loadFailure));
    const int width = evenSide(picture.width());
    const int height = evenSide(picture.height());
    // The picture already has its final proportions. This only stretches it to the even sides, for
    // example from 101 × 57 to 102 × 58.
    const QImage frame = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const platform::av::VideoEncoderSettings video =
        platform::av::stillVideoEncoder(settings.codec, width, height, stillFrameRate,
                                        settings.bitRateFor ? settings.bitRateFor(width, height) : 0);
    platform::av::WriterSettings writerSettings;
    writerSettings.path = destination;
    writerSettings.container = platform::av::ContainerFormat::mp4;
    writerSettings.video = video;
    auto writer = platform::av::MediaWriter::create(writerSettings);
    if (!writer) return core::unexpected(QStringLiteral("Failed to add video input"));
    // Rounding up covers the whole duration: 0.51 s is 15.3 frames and becomes 16. A duration of 0
    // still gives one frame.
    const auto frames =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(duration * stillFrameRate)));
    for (std::int64_t i = 0; i < frames; ++i)
        if (!writer->writeVideo(frame, platform::av::MediaTime(i, stillFrameRate)))
            return core::unexpected(QStringLiteral("Failed to write still video"));
    if (!writer->finish()) return core::unexpected(QStringLiteral("Failed to write still video"));
    // What lies below shows through its transparent parts: the compositors draw it from its
    // picture with alpha, written beside it whole or not at all.
    if (const QString name = media::stillAlphaPictureName(destination);
        !name.isEmpty() && media::hasTransparency(frame)) {
        QSaveFile alpha(name);
        // QSaveFile puts the file in place only on commit, which is not reached if saving fails.
        // The finished video is then removed too, since it would show the picture without its
        // transparency.
        if (!alpha.open(QIODevice::WriteOnly) || !frame.save(&alpha, "PNG") || !alpha.commit()) {
            QFile::remove(destination);
            return core::unexpected(QStringLiteral("Failed to write still video"));
        }
    }
    return {};
}

core::Expected<ImportedCopy, QString> makeStillVideoForImport(const QString& pickedImage,
                                                              const std::optional<QString>& projectFolder,
                                                              double duration,
                                                              const StillVideoSettings& settings) {
    if (auto why = media::pictureRefusal(pickedImage)) return core::unexpected(*why);
    const auto folder = importFolder(projectFolder);
    if (!folder)
        return core::unexpected(QStringLiteral("Import failed: the import folder could not be made"));
    const auto copy = copyIntoImportFolder(pickedImage, *folder);
    if (!copy) return core::unexpected(QStringLiteral("Import failed: ") + copy.error());
    // std::max would hand a NaN duration straight through, so values that are not finite are
    // caught first and become 0.5.
    const double length = std::isfinite(duration) ? std::max(duration, 0.5) : 0.5;
    const QFileInfo copied(*copy);
    // Only the last suffix is dropped: "a.b.png" gives "a.b_still.mp4".
    const QString still = copied.dir().filePath(copied.completeBaseName() + QStringLiteral("_still.mp4"));
    if (const auto written = generateStillVideo(*copy, still, length, settings); !written) {
        // Nothing of a picture that could not be used stays in the project.
        QFile::remove(*copy);
        QFile::remove(still);
        QFile::remove(media::stillAlphaPictureName(still));
        if (written.error() == loadFailure)
            return core::unexpected(media::notReadableText(pickedImage, media::ImportKind::picture));
        return core::unexpected(QStringLiteral("Import failed: ") + written.error());
    }
    // The clip is named after the file the user picked, not after its copy.
    return ImportedCopy{still, QFileInfo(pickedImage).completeBaseName().toStdString(), length, false};
}

} // namespace zavoro::editing
