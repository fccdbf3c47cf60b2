/*
 * Exercises the conversion between a project's stored look and crop fields and the
 * TransformSettings and CropSettings values. A typical test makes a fresh project, writes to it
 * through writeToProject() or single setters, then reads it with transformSettingsFromProject().
 * That function's second argument supplies camera preferences for stored values that cannot be
 * used, and {} means no preferences. Comparisons are mostly on whole structs, so a field lost on
 * the way shows up without being named.
 */
#include "project/ProjectLook.h"

#include "project/ProjectBackup.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zavoro;
using namespace zavoro::timeline;

namespace {

// Each call gives a separate project, so what one table row changes cannot reach the next row.
zavoro::project::ProjectPtr newProject() {
    return project::Project::make(QStringLiteral("Look"), 1, QStringLiteral("Display 1"), 1920, 1080, 60,
                                  false, QStringLiteral("auto"));
}

// Takes whole bytes because colours are stored as hex text: 128 becomes 128/255 and can come back
// equal, while a component of 0.5 would be 127.5 and fit no byte.
Color byteColor(int r, int g, int b, int a = 255) {
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

// A look with every field away from its default, on values the stored form keeps exactly.
TransformSettings unusualLook() {
    TransformSettings t;
    t.videoPositionX = 0.4;
    t.videoPositionY = 0.65;
    t.videoScale = 0.8;
    t.videoCornerRadius = 0;
    t.videoColorAdjustments.exposure = 62;
    t.videoColorAdjustments.vignette = 0.4;
    t.videoAspectRatio = VideoAspectRatio::portrait9x16;
    t.videoShadowEnabled = false;
    t.videoShadowRadius = 12;
    t.videoShadowOpacity = 0.25;
    t.videoShadowOffsetX = -3;
    t.videoShadowOffsetY = 4;
    t.videoShadowColor = byteColor(10, 20, 30, 128);
    t.videoBorderEnabled = true;
    t.videoBorderWidth = 5;
    t.videoBorderColor = byteColor(200, 100, 0);
    t.videoBorderOpacity = 0.5;
    // The camera place has to lie on one of the stored grid places, here number 4, or it would
    // snap on writing and the round trip would differ. The video position above has no such limit.
    t.cameraPositionX = 0.0;
    t.cameraPositionY = 0.5;
    t.cameraScale = 1.7;
    t.cameraShape = CameraShape::fourByThree;
    // Zero is a real value for the radius and the padding, and has to come back as zero rather
    // than count as unset.
    t.cameraCornerRadius = 0;
    t.cameraPadding = 0;
    t.cameraFlipHorizontal = true;
    t.cameraColorAdjustments.hue = 15;
    t.cameraBorderEnabled = true;
    t.cameraBorderWidth = 3;
    t.cameraBorderColor = byteColor(1, 2, 3);
    t.cameraBorderOpacity = 0.7;
    t.cameraShadowEnabled = false;
    t.cameraShadowRadius = 9;
    t.cameraShadowOpacity = 0.1;
    t.cameraShadowColor = byteColor(40, 50, 60);
    // The values go in by position, so this depends on the order of the members of CursorSettings.
    // Swapping neighbours of one type, such as 2.0 and 0.35, would still compile.
    t.cursorSettings = {
        true, CursorType::hand, 2.5, CursorMovementStyle::raw, false, "#12AB34", 2.0, 0.35, true, 9, 0.6};
    return t;
}

} // namespace

TEST(ProjectLook, WrittenLookReadsBackWhole) {
    auto p = newProject();
    const TransformSettings t = unusualLook();
    writeToProject(t, *p);
    EXPECT_EQ(p->cameraPosition(), 4);
    EXPECT_EQ(p->cameraShape(), QStringLiteral("4x3"));
    EXPECT_EQ(p->cursorType(), QStringLiteral("Hand"));
    EXPECT_EQ(p->cursorMovementStyle(), QStringLiteral("Raw"));
    EXPECT_TRUE(p->videoColorAdjustmentsData());

    // Through project.json as well: the cursor's highlight and trail survive a reload.
    const auto bytes = p->backup().encode();
    ASSERT_TRUE(bytes) << bytes.error().toStdString();
    const auto backup = zavoro::project::ProjectBackup::decode(*bytes);
    ASSERT_TRUE(backup) << backup.error().toStdString();
    const auto reloaded = project::Project::make(*backup);
    // A field that the writer or the reader leaves out would come back as its default and break
    // this equality, which is why unusualLook() avoids defaults.
    EXPECT_EQ(transformSettingsFromProject(*reloaded, {}), t);
}

TEST(ProjectLook, CameraPlaceSnapsAndNearNeutralAdjustmentsStoreNothing) {
    auto p = newProject();
    TransformSettings t;
    // 0.3 is nearer to 0.5 than to 0.0, and 0.9 is nearer to 1.0 than to 0.5, so the camera lands
    // on (0.5, 1.0), stored as place 2.
    t.cameraPositionX = 0.3;
    t.cameraPositionY = 0.9;
    // Exposure is 0.0005 away from 50 and vignette 0.0009 away from 0. Both count as neutral, so
    // no data is stored and the small differences are gone on reading.
    t.videoColorAdjustments.exposure = 50.0005;
    t.cameraColorAdjustments.vignette = -0.0009;
    writeToProject(t, *p);
    EXPECT_EQ(p->cameraPosition(), 2);
    EXPECT_FALSE(p->videoColorAdjustmentsData());
    EXPECT_FALSE(p->cameraColorAdjustmentsData());
    const TransformSettings back = transformSettingsFromProject(*p, {});
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ((Point{back.cameraPositionX, back.cameraPositionY}), (Point{0.5, 1.0}));
    EXPECT_EQ(back.videoColorAdjustments, ColorAdjustments{});
    EXPECT_EQ(back.cameraColorAdjustments, ColorAdjustments{});
}

TEST(ProjectLook, UnreadableFieldsFallBack) {
    // Each value here differs from the built-in fallback, so a row shows which source was used:
    // scale 0 gives 1.25, radius -1 gives 22, and places 0 and 12 give place 7, which is (0.0,
    // 0.0).
    const zavoro::project::CameraFallbacks prefs{QStringLiteral("mobile"), 1.25, 22.0, 7};
    struct Case {
        const char* name;
        // Plain function pointers are enough because the lambdas below capture nothing; one with a
        // capture would not convert.
        void (*change)(zavoro::project::Project&);
        bool (*check)(const TransformSettings&);
    };
    // An unknown word and an empty one are treated differently for the shape: "Square" gives the
    // built-in circle, while "" gives the preferred mobile.
    const Case cases[] = {
        {"bad shadow hex", [](zavoro::project::Project& p) { p.setVideoShadowColorHex("nothex"); },
         [](const TransformSettings& t) { return t.videoShadowColor == Color::black(); }},
        {"empty border hex", [](zavoro::project::Project& p) { p.setVideoBorderColorHex(""); },
         [](const TransformSettings& t) { return t.videoBorderColor == Color::white(); }},
        {"camera colours",
         [](zavoro::project::Project& p) {
             p.setCameraBorderColorHex("#12");
             p.setCameraShadowColorHex("zz");
         },
         [](const TransformSettings& t) {
             return t.cameraBorderColor == Color::white() && t.cameraShadowColor == Color::black();
         }},
        {"adjustments an empty object",
         [](zavoro::project::Project& p) { p.setVideoColorAdjustmentsData(QByteArray("{}")); },
         [](const TransformSettings& t) { return t.videoColorAdjustments == ColorAdjustments{}; }},
        {"adjustments not JSON",
         [](zavoro::project::Project& p) { p.setCameraColorAdjustmentsData(QByteArray("{exposure")); },
         [](const TransformSettings& t) { return t.cameraColorAdjustments == ColorAdjustments{}; }},
        {"shape in capitals", [](zavoro::project::Project& p) { p.setCameraShape("Square"); },
         [](const TransformSettings& t) { return t.cameraShape == CameraShape::circle; }},
        {"no shape takes the preference", [](zavoro::project::Project& p) { p.setCameraShape(""); },
         [](const TransformSettings& t) { return t.cameraShape == CameraShape::mobile; }},
        {"position 0", [](zavoro::project::Project& p) { p.setCameraPosition(0); },
         [](const TransformSettings& t) { return t.cameraPositionX == 0.0 && t.cameraPositionY == 0.0; }},
        {"position 12", [](zavoro::project::Project& p) { p.setCameraPosition(12); },
         [](const TransformSettings& t) { return t.cameraPositionX == 0.0 && t.cameraPositionY == 0.0; }},
        {"scale 0", [](zavoro::project::Project& p) { p.setCameraScale(0); },
         [](const TransformSettings& t) { return t.cameraScale == 1.25; }},
        {"corner radius 0 is kept", [](zavoro::project::Project& p) { p.setCameraCornerRadius(0); },
         [](const TransformSettings& t) { return t.cameraCornerRadius == 0.0; }},
        {"negative corner radius", [](zavoro::project::Project& p) { p.setCameraCornerRadius(-1); },
         [](const TransformSettings& t) { return t.cameraCornerRadius == 22.0; }},
        {"cursor words in lower case",
         [](zavoro::project::Project& p) {
             // Stored words are matched by case: "Hand" is the hand cursor, but "hand" is unknown
             // and gives the arrow.
             p.setCursorType("hand");
             p.setCursorMovementStyle("easy");
         },
         [](const TransformSettings& t) {
             return t.cursorSettings.cursorType == CursorType::arrow &&
                    t.cursorSettings.movementStyle == CursorMovementStyle::normal;
         }},
        {"no stored cursor extras",
         [](zavoro::project::Project& p) {
             // Only these two cursor fields are set, so the others have to come from
             // CursorSettings::defaultSettings().
             p.setCursorEnabled(true);
             p.setCursorSize(3);
         },
         [](const TransformSettings& t) {
             CursorSettings expected = CursorSettings::defaultSettings();
             expected.enabled = true;
             expected.cursorSize = 3;
             return t.cursorSettings == expected;
         }},
        {"huge trail length",
         [](zavoro::project::Project& p) {
             // The stored length is 64 bits wide and the setting is an int. The value has to stop
             // at the int maximum, 2147483647; cutting off the upper bits would give -1.
             p.setCursorTrailLength(std::numeric_limits<std::int64_t>::max());
         },
         [](const TransformSettings& t) {
             return t.cursorSettings.trailLength == std::numeric_limits<int>::max();
         }},
    };
    for (const Case& c : cases) {
        auto p = newProject();
        c.change(*p);
        EXPECT_TRUE(c.check(transformSettingsFromProject(*p, prefs))) << c.name;
    }

    // A preference is itself checked: with stored place 0, both no preference and the impossible
    // place 42 end at (1.0, 1.0).
    auto p = newProject();
    p->setCameraPosition(0);
    const TransformSettings standard = transformSettingsFromProject(*p, {});
    EXPECT_EQ((Point{standard.cameraPositionX, standard.cameraPositionY}), (Point{1.0, 1.0}));
    const TransformSettings outside = transformSettingsFromProject(*p, {QString(), 1, 30, 42});
    EXPECT_EQ((Point{outside.cameraPositionX, outside.cameraPositionY}), (Point{1.0, 1.0}));
}

TEST(ProjectLook, AspectRatioOfCameraOnlyRecordings) {
    // The camera shape decides the ratio only when the type is "me", the stored ratio is 16:9 and
    // the user has not chosen it. Then mobile gives 9:16, circle 1:1 and 4x3 gives 4:3. The
    // unknown shape "Mobile" leaves 16:9, and so does the unknown ratio "1x1" on a screen
    // recording.
    const struct {
        const char* recordingType;
        const char* aspect;
        const char* shape;
        // False gives the shape's ratio just as nullopt does; only true holds the stored 16:9.
        std::optional<bool> chosen;
        VideoAspectRatio expected;
    } table[] = {
        {"me", "16:9", "mobile", std::nullopt, VideoAspectRatio::portrait9x16},
        {"me", "16:9", "circle", std::nullopt, VideoAspectRatio::square1x1},
        {"me", "16:9", "4x3", false, VideoAspectRatio::classic4x3},
        {"me", "16:9", "Mobile", std::nullopt, VideoAspectRatio::landscape16x9},
        {"me", "4:3", "mobile", std::nullopt, VideoAspectRatio::classic4x3},
        {"me", "16:9", "mobile", true, VideoAspectRatio::landscape16x9}, // chosen in the editor
        {"screen", "16:9", "mobile", std::nullopt, VideoAspectRatio::landscape16x9},
        {"screen", "1:1", "mobile", std::nullopt, VideoAspectRatio::square1x1},
        {"screen", "1x1", "circle", std::nullopt, VideoAspectRatio::landscape16x9},
    };
    for (const auto& row : table) {
        auto p = newProject();
        p->setRecordingType(row.recordingType);
        p->setVideoAspectRatio(row.aspect);
        p->setCameraShape(row.shape);
        p->setVideoAspectRatioChosen(row.chosen);
        EXPECT_EQ(transformSettingsFromProject(*p, {}).videoAspectRatio, row.expected)
            << row.recordingType << " " << row.aspect << " " << row.shape;
    }

    // The stored type read as its kind: a type this version does not know is a screen recording.
    for (const auto& [stored, kind] : {std::pair{"me", zavoro::core::RecordingType::cameraOnly},
                                       std::pair{"ios_device", zavoro::core::RecordingType::iosDevice},
                                       std::pair{"screen", zavoro::core::RecordingType::screen},
                                       std::pair{"Me", zavoro::core::RecordingType::screen},
                                       std::pair{"", zavoro::core::RecordingType::screen}}) {
        auto p = newProject();
        p->setRecordingType(stored);
        EXPECT_EQ(p->recordingKind(), kind) << stored;
    }

    // The user picks 16:9 for a camera-only recording framed for a phone: it stays 16:9.
    auto p = newProject();
    p->setRecordingType("me");
    p->setCameraShape("mobile");
    p->setVideoAspectRatio("9:16");
    TransformSettings t = transformSettingsFromProject(*p, {});
    // Writing has to record that this ratio was chosen. With 16:9 stored alone, the mobile shape
    // would turn it into 9:16 on the next read, as in the table's first row.
    t.videoAspectRatio = VideoAspectRatio::landscape16x9;
    writeToProject(t, *p);
    EXPECT_EQ(transformSettingsFromProject(*p, {}).videoAspectRatio, VideoAspectRatio::landscape16x9);
}

TEST(ProjectLook, CameraWriterLeavesTheMainVideoAlone) {
    auto p = newProject();
    const auto before = p->backup();
    int changes = 0;
    QObject::connect(p.get(), &project::Project::objectWillChange, [&] { ++changes; });
    // unusualLook() carries its own video values too, such as scale 0.8 and shadow radius 12, so a
    // video field written by mistake shows in the comparisons below.
    writeCameraToProject(unusualLook(), *p);
    EXPECT_EQ(changes, 26); // one per camera and cursor field
    const auto after = p->backup();
    EXPECT_EQ(after.videoScale, before.videoScale);
    EXPECT_EQ(after.videoShadowRadius, before.videoShadowRadius);
    EXPECT_EQ(after.videoBorderColorHex, before.videoBorderColorHex);
    EXPECT_EQ(after.videoColorAdjustmentsData, before.videoColorAdjustmentsData);
    EXPECT_EQ(after.videoAspectRatio, before.videoAspectRatio);
    EXPECT_EQ(after.videoAspectRatioChosen, before.videoAspectRatioChosen);
    EXPECT_EQ(p->cameraShape(), QStringLiteral("4x3"));
    EXPECT_EQ(p->cursorTrailLength(), 9);
}

TEST(ProjectLook, NumbersThatCannotBeStoredDoNotFailTheSave) {
    auto p = newProject();
    TransformSettings t;
    // JSON has no way to write infinity or NaN, so such numbers must be dealt with before
    // encoding. The infinite scale ends as 0.96, and the document still encodes.
    t.videoScale = std::numeric_limits<double>::infinity();
    t.cameraScale = std::numeric_limits<double>::quiet_NaN();
    t.cursorSettings.trailOpacity = std::numeric_limits<double>::quiet_NaN();
    writeToProject(t, *p);
    EXPECT_EQ(p->videoScale(), 0.96);
    EXPECT_TRUE(p->backup().encode());
}

TEST(ProjectLook, CropCopiesSixFieldsUnchanged) {
    auto p = newProject();
    EXPECT_EQ(cropSettingsFromProject(*p), CropSettings{});
    // The values -0.1 and 1.5 lie outside 0 to 1 on purpose: crop numbers are neither clamped nor
    // rounded.
    const CropSettings crop{true, -0.1, 0.2, 1.5, 0.3, QStringLiteral("16:9")};
    writeToProject(crop, *p);
    EXPECT_EQ(cropSettingsFromProject(*p), crop);
}
