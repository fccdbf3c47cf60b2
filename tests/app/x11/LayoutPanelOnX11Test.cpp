// The editor's Layout panel in the program itself, driven from outside: opened from the tool
// strip, a preset background picked, the canvas ratio changed and the cursor switched on and
// off again; then an enhancement switched on in the Enhance panel. After the save's debounce project.json
// holds the choices, and the preview's picture changed with them. Run through with-openbox.

#include "ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

// The Layout panel's controls (the panel is 280 wide at the window's right, left of the strip).
constexpr QPoint kSquareRatio{1033, 179};
constexpr QPoint kPreset(int index) { // 0 … 7, four to a row
    return {997 + (index % 4) * 63, 298 + (index / 4) * 38};
}
constexpr QPoint kCursorSwitch{1186, 548};
// The Enhance panel's "Reduce Noise" switch.
constexpr QPoint kNoiseSwitch{1181, 164};
constexpr int kEnhanceButton = 7;
// The whole preview area left of the panel: the picture and the background around it.
constexpr QRect kPreviewArea{80, 0, 840, 330};

bool savedAs(const QString& document, const QString& filter, const QString& value) {
    return waitUntil([&] { return jq(filter, document) == value; }, kPatience);
}

} // namespace

TEST(LayoutPanelOnX11, APresetARatioAndTheCursorPickedInTheLayoutPanelAreSavedAndShown) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Workshop.mp4");

    Program app;
    app.home = home.path();
    const QString document = app.startWithImportedVideo(video, 3, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;
    ASSERT_TRUE(savedAs(document, QStringLiteral(".outputAspectRatio"), QStringLiteral("16:9")));
    ASSERT_TRUE(savedAs(document, QStringLiteral(".cursorEnabled"), QStringLiteral("false")));
    const QString presetBefore = jq(QStringLiteral(".backgroundPresetImageName"), document);

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});
    clickAt(w, {places::stripX, places::stripY(places::layoutButton)});
    QTest::qWait(800); // the panel slides in
    moveTo(w, {700, 700});
    const QImage before = grab(w, kPreviewArea);
    shot(QStringLiteral("layout-opened"));

    // The last preset (the first is the project's own).
    clickAt(w, kPreset(7));
    EXPECT_TRUE(savedAs(document, QStringLiteral(".backgroundPresetImageName"), QStringLiteral("bg-8.webp")))
        << "was " << presetBefore.toStdString() << ", now "
        << jq(QStringLiteral(".backgroundPresetImageName"), document).toStdString();
    EXPECT_EQ(jq(QStringLiteral(".backgroundType"), document), QStringLiteral("image"));
    moveTo(w, {700, 700});
    EXPECT_TRUE(waitUntil([&] { return differingPixels(grab(w, kPreviewArea), before) > 2000; }, kPatience))
        << "the preview did not show the new background";
    const QImage withPreset = grab(w, kPreviewArea);

    clickAt(w, kSquareRatio);
    EXPECT_TRUE(savedAs(document, QStringLiteral(".outputAspectRatio"), QStringLiteral("1:1")));
    moveTo(w, {700, 700});
    EXPECT_TRUE(
        waitUntil([&] { return differingPixels(grab(w, kPreviewArea), withPreset) > 2000; }, kPatience))
        << "the preview did not take the square canvas";

    clickAt(w, kCursorSwitch);
    EXPECT_TRUE(savedAs(document, QStringLiteral(".cursorEnabled"), QStringLiteral("true")));
    clickAt(w, kCursorSwitch);
    EXPECT_TRUE(savedAs(document, QStringLiteral(".cursorEnabled"), QStringLiteral("false")));
    shot(QStringLiteral("layout-changed"));

    // The Enhance panel takes the Layout panel's place; an enhancement switched on is saved.
    clickAt(w, {places::stripX, places::stripY(kEnhanceButton)});
    QTest::qWait(800);
    clickAt(w, kNoiseSwitch);
    EXPECT_TRUE(savedAs(document, QStringLiteral(".denoiseEnabled"), QStringLiteral("true")));
    shot(QStringLiteral("layout-enhanced"));

    // Quitting keeps them.
    app.stop();
    EXPECT_EQ(jq(QStringLiteral(
                     "[.backgroundPresetImageName, .outputAspectRatio, .cursorEnabled, .denoiseEnabled]"),
                 document)
                  .toStdString(),
              R"(["bg-8.webp","1:1",false,true])");
}
