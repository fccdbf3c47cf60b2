#include "PropertyPanelFixture.h"

#include "support/GoldenImages.h"
#include "ui/properties/EditorBlurPropertiesPanel.h"
#include "ui/properties/EditorCameraPositionPropertiesPanel.h"
#include "ui/properties/EditorFaceBlurPropertiesPanel.h"
#include "ui/properties/EditorPropertiesPanel.h"
#include "ui/properties/EditorSubtitlePropertiesPanel.h"
#include "ui/properties/EditorTextPropertiesPanel.h"
#include "ui/properties/VideoEffectsSection.h"
#include "ui/properties/VideoSpeedSection.h"
#include "ui/properties/VideoTransformSection.h"
#include "ui/kit/Theme.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zavoro;
using namespace zavoro::properties;
using namespace zavoro::properties::test;

namespace {

struct GoldenFixture : PropertyPanelFixture {
    QUuid video, text, subtitle, blur, faceBlur, position;
    GoldenFixture() {
        const auto main = firstOf(TrackType::video);
        video = main->id;
        // A second clip after the main one, so the transition section has a next clip.
        vm.timeline.modify([&](timeline::EditorTimeline& doc) {
            for (auto& track : doc.tracks)
                if (track.type == TrackType::video)
                    track.clips.push_back(clipOf(ClipData::video({}), 2, 2, "Second"));
        });
        auto words = timeline::TextClipData::forText("Hello there");
        words.backgroundColor = timeline::Color{0.1, 0.2, 0.8, 0.6};
        words.effect = timeline::TextEffect::glow;
        text = addTrack(TrackType::text, {clipOf(ClipData::text(words), 0.5, 1.5, "Hello there")});
        timeline::SubtitleClipData line;
        line.text = "Welcome to the demo";
        line.words = timeline::SubtitleClipData::wordsFromText(line.text);
        subtitle = addTrack(TrackType::subtitle, {clipOf(ClipData::subtitle(line), 75.5, 2.25, "Welcome")});
        blur = addTrack(TrackType::blur, {clipOf(ClipData::blur({}), 0, 1, "Blur")});
        timeline::FaceBlurClipData faces;
        faces.faces[QUuid::createUuid()] = {};
        faceBlur = addTrack(TrackType::faceBlur, {clipOf(ClipData::faceBlur(faces), 0, 1.5, "Faces")});
        position =
            addTrack(TrackType::cameraPosition,
                     {clipOf(ClipData::cameraPosition(timeline::CameraPositionClipData::forCameraPosition(9)),
                             0, 0.5, "Cam")});
    }
};

using Make = std::function<QWidget*(editor::EditorViewModel&, ThemeManager&)>;
template <class Panel> Make make() {
    return [](editor::EditorViewModel& vm, ThemeManager& theme) { return new Panel(vm, theme); };
}

} // namespace

TEST(PropertyPanelGolden, EveryPanelFullAndEmptyInBothThemes) {
    GoldenFixture f;
    struct View {
        const char* name;
        Make make;
        QUuid GoldenFixture::*clip;
        bool hasEmptyState;
    };
    const View views[] = {
        {"properties", make<EditorPropertiesPanel>(), &GoldenFixture::text, true},
        {"text", make<EditorTextPropertiesPanel>(), &GoldenFixture::text, true},
        {"subtitle", make<EditorSubtitlePropertiesPanel>(), &GoldenFixture::subtitle, true},
        {"blur", make<EditorBlurPropertiesPanel>(), &GoldenFixture::blur, true},
        {"faceblur", make<EditorFaceBlurPropertiesPanel>(), &GoldenFixture::faceBlur, true},
        {"cameraposition", make<EditorCameraPositionPropertiesPanel>(), &GoldenFixture::position, true},
        {"speed", make<VideoSpeedSection>(), &GoldenFixture::video, false},
        {"effects", make<VideoEffectsSection>(), &GoldenFixture::video, true},
        {"transform", make<VideoTransformSection>(), &GoldenFixture::video, false},
    };
    for (const bool dark : {false, true}) {
        f.setDark(dark);
        const QColor background = (dark ? ThemeColors::dark() : ThemeColors::light()).backgroundSecondary;
        for (const View& v : views) {
            for (const bool full : {true, false}) {
                if (!full && !v.hasEmptyState) continue;
                f.select(full ? std::optional<QUuid>(f.*(v.clip)) : std::nullopt);
                std::unique_ptr<QWidget> panel(v.make(f.vm, f.theme));
                const QImage image = renderPanel(*panel, background);
                const QString name = QStringLiteral("%1-%2-%3")
                                         .arg(QString::fromUtf8(v.name),
                                              full ? QStringLiteral("full") : QStringLiteral("empty"),
                                              dark ? QStringLiteral("dark") : QStringLiteral("light"));
                if (const QString dir = qEnvironmentVariable("ZAVORO_LOOK_DIR"); !dir.isEmpty()) {
                    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
                    renderPanel(*panel, background, 248, 2.0)
                        .save(dir + QLatin1Char('/') + name + QStringLiteral("@2x.png"));
                }
                EXPECT_EQ(zavoro::test::matchesGolden(image, name, 8), "") << name.toStdString();
            }
        }
    }
}
