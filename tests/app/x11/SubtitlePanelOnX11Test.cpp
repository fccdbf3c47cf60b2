// A subtitle clip's panel in the program itself, driven from outside: two subtitles added from
// the tool strip, the first opened with a double click on the timeline, "Apply to all
// subtitles" switched off, words typed into its text (the editor's keys leave a text field
// alone) and a style preset picked. project.json then shows only that clip changed, its first
// word keeping its timing, and the other clip as it was. Run through with-openbox.

#include "support/ProgramOnX11.h"

#include <algorithm>
#include <vector>

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

constexpr int kSubtitleRow = 2; // under the video and the audio rows

// The subtitle panel's close button.
const QStringList kPanelClose{QStringLiteral("Subtitle"), QStringLiteral("Close")};

// Every subtitle clip, on whichever row, in time order.
QJsonArray subtitles(const QString& document) {
    std::vector<QJsonObject> sorted;
    for (const auto& track : timelineIn(document).value(QStringLiteral("tracks")).toArray())
        if (track.toObject().value(QStringLiteral("type")).toString() == QLatin1String("Subtitle"))
            for (const auto& c : track.toObject().value(QStringLiteral("clips")).toArray())
                sorted.push_back(c.toObject());
    std::sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("startTime")).toDouble() <
               b.value(QStringLiteral("startTime")).toDouble();
    });
    QJsonArray inOrder;
    for (const auto& c : sorted)
        inOrder.append(c);
    return inOrder;
}

QJsonObject subtitleData(const QJsonValue& clip) {
    return clip.toObject()
        .value(QStringLiteral("clipData"))
        .toObject()
        .value(QStringLiteral("subtitleData"))
        .toObject();
}

} // namespace

TEST(SubtitlePanelOnX11, TypingAndAPresetWithApplyToAllOffChangeOnlyTheOpenedSubtitle) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Lecture.mp4");

    Program app;
    app.home = home.path();
    const QString document = app.startWithImportedVideo(video, 8, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});

    // Two subtitles from the strip: one at the start, one from 4 s.
    const QStringList subtitleButton{QStringLiteral("Add subtitle")};
    ASSERT_TRUE(app.clickControl(subtitleButton));
    ASSERT_TRUE(waitUntil([&] { return subtitles(document).size() == 1; }, kPatience));
    // The panel closed and gone, the timeline back in its place.
    ASSERT_TRUE(app.clickControl(kPanelClose));
    ASSERT_TRUE(app.gone(kPanelClose)) << "the panel stayed";
    clickAt(w, {places::at(4.0, 0).x(), places::rulerY});
    shot(QStringLiteral("subtitles-playhead"));
    ASSERT_TRUE(app.clickControl(subtitleButton));
    ASSERT_TRUE(waitUntil([&] { return subtitles(document).size() == 2; }, kPatience))
        << "subtitles: " << subtitles(document).size();
    ASSERT_TRUE(app.clickControl(kPanelClose));
    ASSERT_TRUE(app.gone(kPanelClose)) << "the panel stayed";
    ASSERT_TRUE(waitUntil(
        [&] { return subtitles(document)[1].toObject().value(QStringLiteral("startTime")).toDouble() > 3.9; },
        kPatience));
    const QJsonObject firstBefore = subtitles(document)[0].toObject();
    const QJsonObject secondBefore = subtitles(document)[1].toObject();
    shot(QStringLiteral("subtitles-added"));

    // A double click opens the first one's panel.
    clickAt(w, places::at(1.0, kSubtitleRow), 1, 2);
    const QStringList text{QStringLiteral("Subtitle"), QStringLiteral("Subtitle Text")};
    ASSERT_FALSE(app.frameOf(text, QStringLiteral("text")).isEmpty()) << "the double click opened no panel";
    shot(QStringLiteral("subtitles-opened"));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Subtitle"), QStringLiteral("Apply to all subtitles")},
                                 QStringLiteral("check box")));
    ASSERT_TRUE(app.clickControl(text, QStringLiteral("text")));
    ASSERT_TRUE(app.becomes(text, atspi::kStateFocused, true, QStringLiteral("text")))
        << "the text field did not take the focus";
    key(QStringLiteral("ctrl+End"));
    // Keys typed into the text stay there: Space is no playback, Backspace deletes no clip.
    type(QStringLiteral(" for everyones"));
    key(QStringLiteral("BackSpace"));
    // The "Background" style preset (the first of the panel's two "Background" buttons; the
    // other is a colour's).
    ASSERT_TRUE(app.clickControl({QStringLiteral("Subtitle"), QStringLiteral("Background")},
                                 QStringLiteral("push button")));
    const QString changedText = QStringLiteral("Subtitle for everyone");
    ASSERT_TRUE(waitUntil(
        [&] {
            const QJsonObject data = subtitleData(subtitles(document)[0]);
            return data.value(QStringLiteral("text")).toString() == changedText &&
                   data.value(QStringLiteral("backgroundOpacity")).toDouble() !=
                       subtitleData(firstBefore).value(QStringLiteral("backgroundOpacity")).toDouble();
        },
        kPatience))
        << "the first subtitle holds "
        << QJsonDocument(subtitleData(subtitles(document)[0])).toJson(QJsonDocument::Compact).toStdString();
    shot(QStringLiteral("subtitles-changed"));
    app.stop();

    const QJsonArray after = subtitles(document);
    ASSERT_EQ(after.size(), 2);
    const QJsonObject first = subtitleData(after[0]);
    const QJsonArray words = first.value(QStringLiteral("words")).toArray();
    ASSERT_EQ(words.size(), 3) << QJsonDocument(words).toJson(QJsonDocument::Compact).toStdString();
    // The word that stayed keeps its timing.
    EXPECT_EQ(words[0], subtitleData(firstBefore).value(QStringLiteral("words")).toArray()[0]);
    EXPECT_EQ(words[2].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("everyone"));
    // Only the style and the text changed on the first clip; its place did not.
    EXPECT_EQ(after[0].toObject().value(QStringLiteral("startTime")),
              firstBefore.value(QStringLiteral("startTime")));
    EXPECT_EQ(after[0].toObject().value(QStringLiteral("duration")),
              firstBefore.value(QStringLiteral("duration")));
    // The other subtitle is as it was, word for word and style for style.
    EXPECT_EQ(after[1].toObject(), secondBefore)
        << QJsonDocument(after[1].toObject()).toJson(QJsonDocument::Compact).toStdString();
}
