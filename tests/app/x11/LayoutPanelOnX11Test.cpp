// The editor's Layout panel in the program itself, driven from outside: opened from the tool
// strip, a preset background picked, the canvas ratio changed and the cursor switched on and
// off again; then an enhancement switched on in the Enhance panel. After the save's debounce project.json
// holds the choices, and the preview's picture changed with them. Run through with-openbox.

#include "support/ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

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
    ASSERT_TRUE(app.clickControl({QStringLiteral("Background, cursor, aspect ratio")}));
    const QStringList lastPreset{QStringLiteral("Layout"), QStringLiteral("bg-8.webp")};
    ASSERT_FALSE(app.frameOf(lastPreset).isEmpty()) << "the panel did not open";
    moveTo(w, {700, 700});
    const QImage before = settled(w, kPreviewArea);
    shot(QStringLiteral("layout-opened"));

    // The last preset (the first is the project's own).
    ASSERT_TRUE(app.clickControl(lastPreset));
    EXPECT_TRUE(savedAs(document, QStringLiteral(".backgroundPresetImageName"), QStringLiteral("bg-8.webp")))
        << "was " << presetBefore.toStdString() << ", now "
        << jq(QStringLiteral(".backgroundPresetImageName"), document).toStdString();
    EXPECT_EQ(jq(QStringLiteral(".backgroundType"), document), QStringLiteral("image"));
    moveTo(w, {700, 700});
    EXPECT_TRUE(waitUntil([&] { return differingPixels(grab(w, kPreviewArea), before) > 2000; }, kPatience))
        << "the preview did not show the new background";
    const QImage withPreset = grab(w, kPreviewArea);

    ASSERT_TRUE(app.clickControl({QStringLiteral("Layout"), QStringLiteral("1:1")}));
    EXPECT_TRUE(savedAs(document, QStringLiteral(".outputAspectRatio"), QStringLiteral("1:1")));
    moveTo(w, {700, 700});
    EXPECT_TRUE(
        waitUntil([&] { return differingPixels(grab(w, kPreviewArea), withPreset) > 2000; }, kPatience))
        << "the preview did not take the square canvas";

    const QStringList cursorSwitch{QStringLiteral("Layout"), QStringLiteral("Show Cursor")};
    ASSERT_TRUE(app.clickControl(cursorSwitch, QStringLiteral("check box")));
    EXPECT_TRUE(savedAs(document, QStringLiteral(".cursorEnabled"), QStringLiteral("true")));
    ASSERT_TRUE(app.clickControl(cursorSwitch, QStringLiteral("check box")));
    EXPECT_TRUE(savedAs(document, QStringLiteral(".cursorEnabled"), QStringLiteral("false")));
    shot(QStringLiteral("layout-changed"));

    // The Enhance panel takes the Layout panel's place; an enhancement switched on is saved.
    ASSERT_TRUE(app.clickControl({QStringLiteral("Enhancements")}));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Enhance"), QStringLiteral("Reduce Noise")},
                                 QStringLiteral("check box")));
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
