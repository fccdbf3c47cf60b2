// Every preset background the layout panel offers is drawn by the preview and the export
// alike: its own picture, never the black of a missing one.

#include "CompositorFixtures.h"
#include "compositing/BackgroundPicture.h"
#include "compositing/ExportVideoCompositor.h"
#include "compositing/PreviewVideoCompositor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace zavoro;
using namespace zavoro::compositing;

namespace {

// Draws each preset behind a small white picture with both compositors, then compares a corner of
// the canvas with the same spot of the loaded background.
TEST(PresetBackgrounds, EachOfferedPresetIsDrawnByBothCompositors) {
    const std::vector<QString>& names = presetBackgroundImageNames();
    ASSERT_EQ(names.size(), 8u);
    // Pins the names and their order, bg-1.webp to bg-8.webp; renaming, adding or reordering a
    // preset has to be matched here.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(names[std::size_t(i)], QStringLiteral("bg-%1.webp").arg(i + 1));

    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=white:s=32x18");
    ASSERT_FALSE(main.isNull());
    std::set<std::array<int, 3>> seen;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto in = test::plainEdit({64, 36}, {32, 18});
        in.transformSettings.videoScale = 0.5; // the background shows around the picture
        in.backgroundSettings.type = timeline::BackgroundType::image;
        in.backgroundSettings.presetImageName = name;
        const auto picture = loadBackgroundPicture(in.backgroundSettings);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(presetBackgroundThumbnail(name));
        EXPECT_LT(presetBackgroundThumbnail(name)->width(), picture->width()); // the tile's medium size

        CompositionRequest r;
        r.compositionTime = 1;
        r.renderSize = {64, 36};
        r.sourceFrames[1] = main;
        auto previewInstruction = test::makeInstruction<PreviewVideoCompositionInstruction>(in);
        // The preview is handed the loaded picture with its instruction, while the export's
        // instruction is built from the settings alone.
        previewInstruction->cachedBackgroundImage = picture;
        r.instruction = previewInstruction;
        PreviewVideoCompositor preview;
        const platform::raster::Frame8 shown = preview.renderFrame(r).frame.sdr;
        r.instruction = test::makeInstruction<ExportVideoCompositionInstruction>(in);
        ExportVideoCompositor exporter;
        const platform::raster::Frame8 exported = exporter.renderFrame(r).frame.sdr;

        // A corner of the canvas against the same spot of the picture.
        const QColor expected = picture->pixelColor(picture->width() / 32, picture->height() / 18);
        // Pixel (2, 2) of the 64x36 canvas lies 1/32 across and 1/18 down, hence the divisors
        // above. Frame bytes run blue, green, red, and the margin of 24 levels allows for scaling.
        for (const platform::raster::Frame8* f : {&shown, &exported}) {
            const auto p = test::pixel(*f, 2, 2);
            EXPECT_NEAR(p[2], expected.red(), 24);
            EXPECT_NEAR(p[1], expected.green(), 24);
            EXPECT_NEAR(p[0], expected.blue(), 24);
        }
        const auto p = test::pixel(exported, 2, 2);
        // Steps of eight levels keep tiny differences from counting as new colours: 200 and 207
        // both give 25. Two names that drew the same picture would leave fewer than eight entries.
        seen.insert({p[2] / 8, p[1] / 8, p[0] / 8});
    }
    EXPECT_EQ(seen.size(), 8u) << "each preset draws a picture of its own";
}

} // namespace
