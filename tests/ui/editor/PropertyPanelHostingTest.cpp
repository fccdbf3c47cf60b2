// The editor page hosts the selected clip's property panels: a double click on a clip of each
// kind on the timeline opens its panel in the panel frame (title, close button, no "Reset"),
// and a subtitle edited there is saved with only that clip changed and its unchanged words
// keeping their timings.

#include "EditorViewFixture.h"

#include "ui/editor/EditorContentView.h"
#include "ui/editor/EditorView.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/properties/EditorBlurPropertiesPanel.h"
#include "ui/properties/EditorCameraPositionPropertiesPanel.h"
#include "ui/properties/EditorFaceBlurPropertiesPanel.h"
#include "ui/properties/EditorPropertiesPanel.h"
#include "ui/properties/EditorSubtitlePropertiesPanel.h"
#include "ui/properties/EditorTextPropertiesPanel.h"
#include "ui/properties/VideoSpeedSection.h"
#include "ui/timeline/EditorTimelineView.h"
#include "ui/timeline/TimelineTracksArea.h"

#include <QFile>
#include <QTest>

#include <nlohmann/json.hpp>

namespace zavoro::ui::test {
namespace {

using zavoro::editor::ActivePanel;
using zavoro::timeline::ClipData;
using zavoro::timeline::EditorClip;
using zavoro::timeline::TrackType;

// Puts clips straight into the timeline of an open editor page, double-clicks them where they are
// drawn and inspects the panel that appears. open() must run first, and a clip must be in the
// timeline before pick() can turn its id into a click and return the panel's frame. The second
// test goes on to edit through that panel, saves, and reads the project file back to compare the
// two subtitles, while the word timings are checked in the live view model.
EditorClip clipOf(ClipData data, double start, double duration, std::string name) {
    EditorClip clip;
    clip.name = std::move(name);
    clip.startTime = start;
    clip.duration = duration;
    clip.clipData = std::move(data);
    return clip;
}

// Words start 0.3 s apart and last 0.2 s, leaving gaps of 0.1 s. The times are on the timeline,
// not relative to the clip: "one two" from 0.2 gives 0.2 to 0.4 and 0.5 to 0.7.
zavoro::timeline::SubtitleClipData timedWords(const std::string& text, double start) {
    zavoro::timeline::SubtitleClipData s;
    s.text = text;
    s.words = zavoro::timeline::SubtitleClipData::wordsFromText(text);
    for (std::size_t i = 0; i < s.words.size(); ++i) {
        s.words[i].startTime = start + 0.3 * double(i);
        s.words[i].endTime = start + 0.3 * double(i) + 0.2;
    }
    return s;
}

// The page is destroyed before the fixture base it borrows its services from. The project is kept
// so a test can find its folder after saving.
class PropertyPanelHosting : public ::testing::Test, public EditorPageFixture {
protected:
    // Waits only for the project to load, not for a preview frame, as the timeline and panels are
    // all these tests use.
    editor::EditorView* open() {
        project = addProject(QStringLiteral("Panels"));
        page = std::make_unique<editor::EditorContentView>(environment(), project);
        page->resize(1300, 1000);
        page->show();
        editor::EditorView* view = page->editorView();
        EXPECT_TRUE(waitFor([&] { return view->isLoaded(); }));
        return view;
    }
    // Double-clicks the clip on the timeline and lets the side panel settle.
    ui::panels::EditorPanelContainer* pick(editor::EditorView* view, const QUuid& id) {
        auto* tracks = static_cast<timeline::EditorTimelineView*>(view->timeline())->tracks();
        // Lets the timeline take in clips added just before, since the box asked for next comes
        // from its current layout.
        settle();
        const std::optional<QRectF> box = tracks->clipBox(id);
        if (!box) return nullptr;
        // Sent to the viewport, because a scroll area receives its mouse events there, and at the
        // centre of the clip, away from its edges.
        QTest::mouseDClick(tracks->viewport(), Qt::LeftButton, {}, box->center().toPoint());
        settle();
        view->finishAnimations();
        // Gives null when no side panel is open or when it is not a framed one, so callers must
        // check the result.
        return qobject_cast<ui::panels::EditorPanelContainer*>(view->sidePanel());
    }
    project::ProjectPtr project;
    std::unique_ptr<editor::EditorContentView> page;
};

TEST_F(PropertyPanelHosting, EachClipKindOpensItsFramedPanelWithoutReset) {
    editor::EditorView* view = open();
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    // Adds a new track at the back for the clip and returns the clip's id. With a track apiece,
    // the test clips can all start at 0.2 without overlapping.
    auto add = [&](TrackType type, EditorClip clip) {
        const QUuid id = clip.id;
        vm.timeline.modify([&](zavoro::timeline::EditorTimeline& doc) {
            doc.tracks.push_back(zavoro::test::trackOf(type, {clip}));
        });
        return id;
    };
    struct Case {
        QUuid id;
        ActivePanel panel;
        const char* title;
        // The lambdas return the cast pointer, which converts to bool: true when the content is of
        // the expected panel class.
        std::function<bool(QWidget*)> isPanel;
    };
    const Case cases[] = {
        {add(TrackType::text,
             clipOf(ClipData::text(zavoro::timeline::TextClipData::forText("Hi")), 0.2, 1, "Hi")),
         ActivePanel::textProperties, "Text",
         [](QWidget* w) { return qobject_cast<ui::properties::EditorTextPropertiesPanel*>(w); }},
        {add(TrackType::subtitle, clipOf(ClipData::subtitle(timedWords("one two", 0.2)), 0.2, 1, "one two")),
         ActivePanel::subtitleProperties, "Subtitle",
         [](QWidget* w) { return qobject_cast<ui::properties::EditorSubtitlePropertiesPanel*>(w); }},
        {add(TrackType::blur, clipOf(ClipData::blur({}), 0.2, 1, "Blur")), ActivePanel::blurProperties,
         "Blur", [](QWidget* w) { return qobject_cast<ui::properties::EditorBlurPropertiesPanel*>(w); }},
        {add(TrackType::faceBlur, clipOf(ClipData::faceBlur({}), 0.2, 1, "Faces")),
         ActivePanel::faceBlurProperties, "Face Blur",
         [](QWidget* w) { return qobject_cast<ui::properties::EditorFaceBlurPropertiesPanel*>(w); }},
        {add(TrackType::cameraPosition, clipOf(ClipData::cameraPosition({}), 0.2, 0.5, "Cam")),
         ActivePanel::cameraPositionProperties, "Camera Position",
         [](QWidget* w) { return qobject_cast<ui::properties::EditorCameraPositionPropertiesPanel*>(w); }},
    };
    // No panel is closed between the cases, so from the second on the double click has to replace
    // a panel that is already open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ui::panels::EditorPanelContainer* frame = pick(view, c.id);
        ASSERT_TRUE(frame);
        EXPECT_EQ(vm.activePanel(), c.panel);
        EXPECT_EQ(frame->title(), QString::fromUtf8(c.title));
        EXPECT_TRUE(c.isPanel(frame->content()));
        EXPECT_FALSE(frame->resetButton());
        ASSERT_TRUE(frame->closeButton());
        keepShot(*frame, QString::fromUtf8(c.title), 2);
    }
    qobject_cast<ui::panels::EditorPanelContainer*>(view->sidePanel())->closeButton()->click();
    EXPECT_EQ(vm.activePanel(), ActivePanel::none);

    // A video clip opens the Video panel with the clip's speed and transition sections.
    const QUuid video = vm.timeline().tracks.front().clips.front().id;
    // add() only appends tracks, so the front track is still the one the project opened with. The
    // click is made by hand here because the checks search the side panel itself and need no
    // frame.
    auto* tracks = static_cast<timeline::EditorTimelineView*>(view->timeline())->tracks();
    QTest::mouseDClick(tracks->viewport(), Qt::LeftButton, {}, tracks->clipBox(video)->center().toPoint());
    settle();
    view->finishAnimations();
    EXPECT_EQ(vm.activePanel(), ActivePanel::videoSettings);
    // Being present is not enough, as a section can exist and be hidden, so its visibility is
    // checked next.
    ASSERT_TRUE(view->sidePanel()->findChild<ui::properties::VideoSpeedSection*>());
    EXPECT_TRUE(view->sidePanel()->findChild<ui::properties::VideoSpeedSection*>()->isVisible());
    keepShot(*view->sidePanel(), QStringLiteral("video-panel"), 2);

    // Opened through the view model, since none of the double clicks above leads to this panel.
    vm.openPanel(ActivePanel::properties);
    settle();
    view->finishAnimations();
    auto* frame = qobject_cast<ui::panels::EditorPanelContainer*>(view->sidePanel());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->title(), "Properties");
    EXPECT_TRUE(qobject_cast<ui::properties::EditorPropertiesPanel*>(frame->content()));
}

TEST_F(PropertyPanelHosting, ASubtitleEditedInItsPanelIsSavedAloneWithTheTimingsOfItsUnchangedWords) {
    editor::EditorView* view = open();
    zavoro::editor::EditorViewModel& vm = view->viewModel();
    // The words start at 0.1, 0.4 and 0.7, and the last ends at 0.9, inside a clip that runs to
    // 1.0, where the other one begins. Both clips share a track, so they do not overlap.
    const EditorClip edited = clipOf(ClipData::subtitle(timedWords("hello brave world", 0.1)), 0.1, 0.9, "a");
    const EditorClip other = clipOf(ClipData::subtitle(timedWords("second line", 1.0)), 1.0, 0.9, "b");
    vm.timeline.modify([&](zavoro::timeline::EditorTimeline& doc) {
        doc.tracks.push_back(zavoro::test::trackOf(TrackType::subtitle, {edited, other}));
    });
    ui::panels::EditorPanelContainer* frame = pick(view, edited.id);
    ASSERT_TRUE(frame);
    auto* panel = qobject_cast<ui::properties::EditorSubtitlePropertiesPanel*>(frame->content());
    ASSERT_TRUE(panel);
    panel->textBox()->setFocus();
    // The typed mark must land at the very end: it then changes only "world", and the first two
    // words count as unchanged.
    panel->textBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(panel->textBox(), "!");
    // Must come before the chip is clicked; with the row on, the preset would be meant for the
    // other subtitle too.
    panel->applyToAllRow()->setOn(false);
    panel->presetChips()[2]->click(); // "Background", for this subtitle only
    // Saves at once instead of waiting for the delayed save, so the file can be read right away.
    ASSERT_TRUE(vm.saveProject());

    QFile file(project->folder() + QStringLiteral("/project.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const nlohmann::json stored = nlohmann::json::parse(file.readAll().toStdString());
    // The timeline is stored as base64 text of its own JSON document.
    const QByteArray timelineText =
        QByteArray::fromBase64(QByteArray::fromStdString(stored.at("timelineData").get<std::string>()));
    const nlohmann::json doc = nlohmann::json::parse(timelineText.toStdString());
    // Compares ids without braces and regardless of case, so the spelling used in the file does
    // not matter. Returns a copy of the clip, or a null value when no track has it, which the
    // assertions below rely on.
    const auto find = [&](const QUuid& id) {
        const QString wanted = id.toString(QUuid::WithoutBraces);
        for (const auto& track : doc.at("tracks"))
            for (const auto& clip : track.at("clips"))
                if (QString::fromStdString(clip.at("id").get<std::string>())
                        .compare(wanted, Qt::CaseInsensitive) == 0)
                    return clip;
        return nlohmann::json();
    };
    const nlohmann::json a = find(edited.id), b = find(other.id);
    ASSERT_FALSE(a.is_null()) << timelineText.left(400).toStdString();
    ASSERT_FALSE(b.is_null());
    // The whole clip is searched as text. None of the start, end or duration values given to these
    // clips contains 0.75, so they cannot produce a match by accident.
    const std::string json = a.dump();
    EXPECT_NE(json.find("hello brave world!"), std::string::npos);
    EXPECT_NE(json.find("0.75"), std::string::npos) << "the preset's background opacity";
    const auto payloadOf = [](const nlohmann::json& clip) { return clip.dump(); };
    EXPECT_EQ(payloadOf(b).find("0.75"), std::string::npos) << "the other subtitle kept its look";
    EXPECT_NE(payloadOf(b).find("second line"), std::string::npos);
    // Unchanged words keep their timings.
    const auto& words =
        vm.timeline().tracks.back().clips[0].clipData.get<zavoro::timeline::SubtitleClipData>()->words;
    // Still three words: the "!" joined the last one and did not become a fourth. The second word
    // is expected at 0.1 + 0.3 = 0.4, and the double comparison absorbs the rounding of that sum.
    ASSERT_EQ(words.size(), 3u);
    EXPECT_DOUBLE_EQ(words[0].startTime, 0.1);
    EXPECT_DOUBLE_EQ(words[1].startTime, 0.4);
}

} // namespace
} // namespace zavoro::ui::test
