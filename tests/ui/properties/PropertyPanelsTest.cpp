/*
 * Drives the real property panels with clicks, keys and slider drags, and checks what reaches the
 * timeline, the undo stack and the widgets. A test puts clips into the fixture, selects one, and
 * builds a panel on the fixture's vm and theme with shown, which also gives it the size that the
 * drag helpers depend on. Edits travel from widget to vm, and redraws travel back, so tests look
 * at both ends. The fixture is declared before the panel, so the panel is destroyed first.
 */
#include "PropertyPanelFixture.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/LabeledColorPicker.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/SelectionChip.h"
#include "ui/properties/EditorBlurPropertiesPanel.h"
#include "ui/properties/EditorSubtitlePropertiesPanel.h"
#include "ui/properties/EditorTextPropertiesPanel.h"
#include "ui/properties/VideoEffectsSection.h"
#include "ui/properties/VideoTransformSection.h"

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::properties;
using namespace zavoro::ui::properties::test;

namespace {

// The centre of the slider's handle.
QPoint handleCentre(QSlider& slider) {
    // QSlider's own initStyleOption is protected, so the option is filled in by hand from the
    // slider's public state. Range and position must both be set, because the style works out the
    // handle's place from them.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    return slider.style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider)
        .center();
}

void mouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    // Qt reports the button that caused an event apart from the buttons held after it: a move has
    // no causing button, and a release names the left button while none is held any more.
    QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so a test can check the result on the next
    // line without running the event loop.
    QApplication::sendEvent(&w, &event);
}

// Presses the handle and moves it through `xs` (slider coordinates) without letting go.
void press(QSlider& s) {
    // The press has to land on the handle, since a QSlider starts a drag there, while a press on
    // the groove may page or jump instead.
    mouse(s, QEvent::MouseButtonPress, handleCentre(s), Qt::LeftButton);
}
void moveTo(QSlider& s, int x) {
    // x may lie outside the slider, which is how tests ask for a drag past an end. The height
    // stays at the middle, so only the horizontal movement counts.
    mouse(s, QEvent::MouseMove, QPoint(x, s.height() / 2), Qt::LeftButton);
}
void release(QSlider& s) {
    // The release is sent at x 0, yet a drag past the right end is expected to keep the maximum.
    // The value must therefore come from the last move and not from where the button is let go.
    mouse(s, QEvent::MouseButtonRelease, QPoint(0, s.height() / 2), Qt::NoButton);
}
void drag(QSlider& s, std::initializer_list<int> xs) {
    press(s);
    for (int x : xs)
        moveTo(s, x);
    release(s);
}

double blurRadius(const PropertyPanelFixture& f, const QUuid& id) {
    // The id must belong to a blur clip that is in the timeline, because neither lookup is checked
    // before it is dereferenced.
    return f.clip(id)->clipData.get<zavoro::timeline::BlurClipData>()->blurRadius;
}

template <class Panel> std::unique_ptr<Panel> shown(PropertyPanelFixture& f) {
    auto panel = std::make_unique<Panel>(f.vm, f.theme);
    panel->setFixedWidth(248);
    // Showing comes first because isVisible on a child is true only once its window is shown. The
    // resize then gives the panel its full hinted height, and the sliders the geometry from which
    // the drags take their width and handle position.
    panel->show();
    panel->resize(248, panel->sizeHint().height());
    return panel;
}

} // namespace

TEST(PropertyPanels, EachDragIsOneUndoStepAndReachesTheSlidersExactEnds) {
    PropertyPanelFixture f;
    const QUuid id = f.addTrack(TrackType::blur, {clipOf(ClipData::blur({}), 0, 1, "Blur")});
    f.select(id);
    auto panel = shown<EditorBlurPropertiesPanel>(f);
    ValueSlider& s = *panel->intensitySlider();
    const std::size_t before = f.vm.undoStack().size();

    // Each drag passes through a point inside the range before leaving it. Those inner values must
    // not become undo steps of their own, which the count of two and the undo results below
    // confirm: 5 goes back to 100, then to the starting 20.
    drag(s, {s.width() / 2, s.width() + 40}); // past the end
    EXPECT_EQ(blurRadius(f, id), 100.0);
    drag(s, {s.width() / 3, -40}); // past the start
    EXPECT_EQ(blurRadius(f, id), 5.0);
    EXPECT_EQ(f.vm.undoStack().size(), before + 2) << "two drags, two undo steps";

    f.vm.undo();
    EXPECT_EQ(blurRadius(f, id), 100.0);
    f.vm.undo();
    EXPECT_EQ(blurRadius(f, id), 20.0);
}

TEST(PropertyPanels, ASliderKeepsItsGrabThroughRedrawsAndShowsTheStoredValueOnRelease) {
    PropertyPanelFixture f;
    const QUuid id = f.addTrack(TrackType::blur, {clipOf(ClipData::blur({}), 0, 1, "Blur")});
    f.select(id);
    auto panel = shown<EditorBlurPropertiesPanel>(f);
    ValueSlider& s = *panel->cornerSlider();
    // press, moveTo and release are called one by one here, not through drag, so that the redraws
    // fall while the button is down.
    press(s);
    moveTo(s, s.width() / 2);
    // The count is taken after the first move, so that only refreshes caused by the two changes
    // below can raise it.
    const int redraws = panel->refreshCount();
    f.vm.updateTimelineDuration(); // a change elsewhere redraws the panel
    f.setDark(!f.theme.isDarkMode());
    EXPECT_GT(panel->refreshCount(), redraws);
    EXPECT_TRUE(s.isSliderDown());
    // The drag goes on after the redraws. Had one of them reset the slider or dropped its grab,
    // this move would not reach the end value of 50.
    moveTo(s, s.width() + 10);
    EXPECT_EQ(f.clip(id)->clipData.get<zavoro::timeline::BlurClipData>()->cornerRadius, 50.0);
    release(s);
    EXPECT_FALSE(s.isSliderDown());
    EXPECT_EQ(s.doubleValue(), 50.0);
}

TEST(PropertyPanels, TheDurationSliderStopsAtTheNextClip) {
    PropertyPanelFixture f;
    const QUuid id = f.addTrack(TrackType::blur, {clipOf(ClipData::blur({}), 0.1, 0.2, "A"),
                                                  clipOf(ClipData::blur({}), 0.7, 0.2, "B")});
    // B starts at 0.7, and the main video must reach beyond that. A bound at the video's end would
    // then be above 0.6, so the expected limit can only come from B: 0.7 - 0.1 = 0.6.
    ASSERT_GT(f.vm.mainVideoDuration(), 0.7);
    f.select(id);
    auto panel = shown<EditorBlurPropertiesPanel>(f);
    ValueSlider& s = *panel->durationSlider();
    EXPECT_DOUBLE_EQ(s.hi(), 0.6);
    // The subtraction behind the limit may round, so the result is compared as nearly equal
    // doubles and not bit for bit.
    drag(s, {s.width() + 40});
    EXPECT_DOUBLE_EQ(f.clip(id)->duration, 0.6);
}

TEST(PropertyPanels, TypingWritesEveryKeystrokeAndOneFieldSessionIsOneUndoStep) {
    PropertyPanelFixture f;
    const QUuid id = f.addTrack(
        TrackType::text, {clipOf(ClipData::text(zavoro::timeline::TextClipData::forText("Hi")), 0, 1, "Hi")});
    f.select(id);
    auto panel = shown<EditorTextPropertiesPanel>(f);
    QLineEdit& field = *panel->contentField();
    EXPECT_EQ(field.text(), "Hi");
    const std::size_t before = f.vm.undoStack().size();
    field.setFocus();
    // Puts the cursor behind the existing text without selecting it, so that typing appends and
    // does not replace.
    field.end(false);
    std::string expected = "Hi";
    for (char c : std::string(" all")) {
        QTest::keyClick(&field, c);
        expected += c;
        EXPECT_EQ(f.clip(id)->clipData.get<zavoro::timeline::TextClipData>()->text, expected);
        // The text keeps its spaces but the name is trimmed: after the first key the text is "Hi "
        // while the name is still "Hi".
        EXPECT_EQ(QString::fromStdString(f.clip(id)->name), QString::fromStdString(expected).trimmed())
            << "the clip's label follows its words";
    }
    // Return closes the first undo step, so the exclamation mark opens a second one although the
    // field was never left. That gives the two steps counted below: one for " all", one for "!".
    QTest::keyClick(&field, Qt::Key_Return); // the session ends
    QTest::keyClick(&field, '!');
    EXPECT_EQ(f.clip(id)->clipData.get<zavoro::timeline::TextClipData>()->text, "Hi all!");
    EXPECT_EQ(f.vm.undoStack().size(), before + 2);
    // Undo and redo show in the field too, not only in the preview.
    f.vm.undo();
    EXPECT_EQ(f.clip(id)->clipData.get<zavoro::timeline::TextClipData>()->text, "Hi all");
    EXPECT_EQ(field.text(), "Hi all");
    f.vm.undo();
    EXPECT_EQ(f.clip(id)->clipData.get<zavoro::timeline::TextClipData>()->text, "Hi");
    EXPECT_EQ(field.text(), "Hi");
    EXPECT_EQ(f.clip(id)->name, "Hi");
    f.vm.redo();
    EXPECT_EQ(field.text(), "Hi all");
}

TEST(PropertyPanels, ASelectionChangeFillsTheFieldsWithoutWritingAndEditsKeepTheTimingsOfUnchangedWords) {
    PropertyPanelFixture f;
    auto timed = [](std::string text, double start) {
        zavoro::timeline::SubtitleClipData s;
        s.text = text;
        // The words must exist before they can be timed. For "good morning all" from second 1 they
        // run 1.0 to 1.5, 2.0 to 2.5 and 3.0 to 3.5.
        s.words = zavoro::timeline::SubtitleClipData::wordsFromText(text);
        for (std::size_t i = 0; i < s.words.size(); ++i) {
            s.words[i].startTime = start + double(i);
            s.words[i].endTime = start + double(i) + 0.5;
        }
        return clipOf(ClipData::subtitle(s), start, 3, text);
    };
    const zavoro::timeline::EditorClip first = timed("good morning all", 1), second = timed("see you", 5);
    f.addTrack(TrackType::subtitle, {first, second});
    auto panel = shown<EditorSubtitlePropertiesPanel>(f);
    EXPECT_TRUE(panel->empty()->isVisible());

    // The counter is created after the clips and the panel, so it sees only the changes made by
    // the selections below.
    ChangeCounter writes(f.vm);
    f.select(second.id);
    EXPECT_EQ(panel->textBox()->toPlainText(), "see you");
    f.select(first.id);
    EXPECT_EQ(panel->textBox()->toPlainText(), "good morning all");
    // Filling a text box programmatically also emits its change signal. If the panel took that for
    // typing, it would rewrite the clip and the word timings could be lost.
    EXPECT_EQ(writes["timeline"], 0) << "filling the box writes nothing";
    EXPECT_EQ(f.clip(first.id)->clipData.get<zavoro::timeline::SubtitleClipData>()->words,
              first.clipData.get<zavoro::timeline::SubtitleClipData>()->words);

    panel->textBox()->setFocus();
    panel->textBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(panel->textBox(), "!");
    // The named local keeps the lookup's result alive while words refers into it.
    const auto edited = f.clip(first.id);
    ASSERT_TRUE(edited);
    const auto& words = edited->clipData.get<zavoro::timeline::SubtitleClipData>()->words;
    ASSERT_EQ(words.size(), 3u);
    // Only the third word changed, so the first two keep the starts 1.0 and 2.0 that were set by
    // hand above.
    EXPECT_EQ(words[0].startTime, 1.0);
    EXPECT_EQ(words[1].startTime, 2.0);
    EXPECT_EQ(words[2].text, "all!");
    EXPECT_EQ(f.clip(second.id)->clipData.get<zavoro::timeline::SubtitleClipData>()->text, "see you")
        << "the text goes to the selected clip only";
}

TEST(PropertyPanels, ApplyToAllSendsEveryLookControlToEverySubtitleAndTheTextToTheSelectedOne) {
    using Control = SubtitleControl;
    struct Case {
        const char* what;
        Control control;
        std::function<void(EditorSubtitlePropertiesPanel&)> act;
        std::function<bool(const zavoro::timeline::SubtitleClipData&)> changed;
    };
    using D = zavoro::timeline::SubtitleClipData;
    // Each changed predicate must be false for a freshly added clip. Otherwise the check on the
    // second subtitle would see a change when the edit went to the selected clip alone.
    const Case cases[] = {
        {"word animation", Control::wordAnimation, [](auto& p) { p.animationChips()->chips()[2]->click(); },
         [](const D& d) { return d.animationType == D::SubtitleAnimationType::dropIn; }},
        {"style preset", Control::stylePreset, [](auto& p) { p.presetChips()[2]->click(); },
         [](const D& d) { return d.backgroundOpacity == 0.75; }},
        {"font size", Control::fontSize,
         [](auto& p) { p.fontSizeSlider()->setValue(p.fontSizeSlider()->maximum()); },
         [](const D& d) { return d.fontSize == 48; }},
        {"text colour", Control::textColor, [](auto& p) { p.textColorWell()->setColor(Qt::red); },
         [](const D& d) { return d.textColor.green == 0; }},
        {"highlight colour", Control::highlightColor,
         [](auto& p) { p.highlightColorWell()->setColor(Qt::red); },
         [](const D& d) { return d.highlightColor.green == 0; }},
        {"background", Control::backgroundColor, [](auto& p) { p.backgroundWell()->setColor(Qt::red); },
         [](const D& d) { return d.backgroundColor.red == 1; }},
        {"background opacity", Control::backgroundOpacity,
         [](auto& p) { p.backgroundOpacitySlider()->setValue(p.backgroundOpacitySlider()->maximum()); },
         [](const D& d) { return d.backgroundOpacity == 1; }},
        {"shadow blur", Control::shadowRadius, [](auto& p) { p.shadowRadiusSlider()->setValue(0); },
         [](const D& d) { return d.shadowRadius == 0; }},
        {"shadow colour", Control::shadowColor, [](auto& p) { p.shadowColorWell()->setColor(Qt::red); },
         [](const D& d) { return d.shadowColor.red == 1; }},
        {"shadow offset", Control::shadowOffsetY,
         [](auto& p) { p.shadowOffsetSlider()->setValue(p.shadowOffsetSlider()->maximum()); },
         [](const D& d) { return d.shadowOffsetY == 12; }},
        {"position", Control::position, [](auto& p) { p.positionChips()->chips()[0]->click(); },
         [](const D& d) { return d.position == D::SubtitlePosition::top; }},
        {"text", Control::text, [](auto& p) { p.textBox()->setPlainText(QStringLiteral("new words")); },
         [](const D& d) { return d.text == "new words"; }},
    };
    PropertyPanelFixture f;
    // This is a copy of the tracks, taken before a subtitle is added. Restoring it at the start of
    // each pass leaves just the two clips of that pass, untouched by the case before.
    const auto stock = f.vm.timeline().tracks;
    for (const bool all : {true, false}) {
        for (const Case& c : cases) {
            f.vm.timeline.modify([&](zavoro::timeline::EditorTimeline& doc) { doc.tracks = stock; });
            zavoro::timeline::SubtitleClipData words;
            words.text = "some words";
            const QUuid a = f.addTrack(TrackType::subtitle, {clipOf(ClipData::subtitle(words), 0, 1, "a")});
            const QUuid b = f.addTrack(TrackType::subtitle, {clipOf(ClipData::subtitle(words), 2, 1, "b")});
            f.select(a);
            // The panel is rebuilt for each case and destroyed at the end of the pass, before the
            // tracks are put back. A new panel starts with the switch on, so the pass sets it
            // explicitly.
            auto panel = shown<EditorSubtitlePropertiesPanel>(f);
            EXPECT_TRUE(panel->applyToAll()) << "on when the panel opens";
            panel->applyToAllRow()->setOn(all);
            c.act(*panel);
            const auto data = [&](const QUuid& id) {
                // Returns a copy of the data, so the predicates do not depend on how long the
                // lookup's result lives.
                return *f.clip(id)->clipData.get<zavoro::timeline::SubtitleClipData>();
            };
            EXPECT_TRUE(c.changed(data(a))) << c.what;
            EXPECT_EQ(c.changed(data(b)), routesToAllSubtitles(c.control, all)) << c.what << " all=" << all;
            // Pins the rule itself: the check above only compares the panel with
            // routesToAllSubtitles, so both could be wrong together. Text stays with the selected
            // clip even when the switch is on.
            EXPECT_EQ(routesToAllSubtitles(c.control, all), all && c.control != Control::text);
        }
    }
}

TEST(PropertyPanels, APickRunsTheColourHandlerOnceWithItsOpacityAndAnOpaqueColour) {
    PropertyPanelFixture f;
    f.select(f.firstOf(TrackType::video)->id);
    // The clip is selected before its settings are loaded, since loading works on the selection.
    // The final checks rely on this: the pick must land in that clip's own override.
    f.vm.openPanel(zavoro::editor::ActivePanel::videoSettings);
    f.vm.loadVideoSettingsForSelection();
    auto section = shown<VideoTransformSection>(f);
    ui::kit::LabeledColorPicker& well = *section->shadowColorWell();
    ChangeCounter changes(f.vm);
    well.well()->click();
    // The click has to return with the dialog still open, so that the test can set a colour and
    // accept it.
    ASSERT_TRUE(well.dialog());
    well.dialog()->setCurrentColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.4f));
    well.dialog()->accept();
    // Choosing the colour in the dialog and then accepting it must add up to one change, although
    // the pick alters both the shadow's colour and its opacity.
    EXPECT_EQ(changes["transformSettings"], 1);
    const zavoro::timeline::TransformSettings& look = f.vm.transformSettings();
    // The tolerance leaves room for a dialog that works in 8-bit steps of 1/255, about 0.004.
    EXPECT_NEAR(look.videoShadowOpacity, 0.4, 0.01);
    EXPECT_EQ(look.videoShadowColor.alpha, 1.0);
    EXPECT_NEAR(look.videoShadowColor.blue, 0.6, 0.01);
    ASSERT_TRUE(f.firstOf(TrackType::video)->videoSettingsOverride) << "the pick is the clip's own look";
    EXPECT_NEAR(f.firstOf(TrackType::video)->videoSettingsOverride->videoShadowOpacity, 0.4, 0.01);
}

TEST(PropertyPanels, TheBorderSwitchedOnAtNoOpacityShowsAtFullOpacity) {
    PropertyPanelFixture f;
    zavoro::timeline::TransformSettings look = f.vm.transformSettings();
    // The zero is stored before the section is built, so the section opens with the border off and
    // its opacity at nothing. Switching on would otherwise show no visible border.
    look.videoBorderOpacity = 0;
    f.vm.transformSettings.set(look);
    auto section = shown<VideoTransformSection>(f);
    EXPECT_FALSE(section->borderDetails()->isVisible());
    section->borderSwitch()->setOn(true);
    EXPECT_TRUE(f.vm.transformSettings().videoBorderEnabled);
    EXPECT_EQ(f.vm.transformSettings().videoBorderOpacity, 1.0);
    EXPECT_TRUE(section->borderDetails()->isVisible());
    section->borderSwitch()->setOn(false);
    // Switching off hides the details but keeps the opacity at 1.0; the zero from before does not
    // come back.
    EXPECT_EQ(f.vm.transformSettings().videoBorderOpacity, 1.0);
    EXPECT_FALSE(section->borderDetails()->isVisible());
}

TEST(PropertyPanels, TheTransitionComposerAddsChangesCancelsAndRemovesWithOneUndoStepEach) {
    PropertyPanelFixture f;
    const QUuid main = f.firstOf(TrackType::video)->id;
    const zavoro::timeline::EditorClip next = clipOf(ClipData::video(QUrl()), 2, 0.5, "Next");
    // The neighbour is copied into the main video track with its id, so next.id still finds it
    // later. Without it the section would have no next clip to join.
    f.vm.timeline.modify([&](zavoro::timeline::EditorTimeline& doc) {
        for (auto& track : doc.tracks)
            if (track.type == TrackType::video) track.clips.push_back(next);
    });
    f.select(main);
    auto section = shown<VideoEffectsSection>(f);
    EXPECT_EQ(section->message()->text(), "No effect on selected clip.");
    section->addButton()->click();
    ASSERT_TRUE(section->composerView()->isVisible());
    EXPECT_EQ(section->model().shownDurationText, "0.50s") << "the 0.5 s clip bounds the composer's 1.0";
    // Counted after the composer is open and before the first write. The two steps expected at the
    // end are then the apply and the remove; changing a value and cancelling adds none.
    const std::size_t before = f.vm.undoStack().size();
    section->applyButton()->click();
    ASSERT_TRUE(f.clip(main)->outTransition);
    // A transition is stored in two halves, outgoing on this clip and incoming on the next, with
    // the same duration. Code that writes or clears one must do the same to the other.
    EXPECT_EQ(f.clip(main)->outTransition->duration, 0.5);
    EXPECT_EQ(f.clip(next.id)->inTransition->duration, 0.5);
    EXPECT_FALSE(section->composerView()->isVisible());

    section->changeButton()->click();
    // Dragging past the start takes the composer to its minimum of 0.1. This value lives only in
    // the composer until it is applied, so cancel has nothing to undo.
    drag(*section->durationSlider(), {-20});
    EXPECT_EQ(section->model().shownDurationText, "0.10s");
    section->cancelButton()->click();
    EXPECT_EQ(f.clip(main)->outTransition->duration, 0.5) << "cancel leaves the stored transition";

    section->removeButton()->click();
    EXPECT_FALSE(f.clip(main)->outTransition);
    EXPECT_FALSE(f.clip(next.id)->inTransition);
    EXPECT_EQ(section->message()->text(), "No effect on selected clip.");
    EXPECT_EQ(f.vm.undoStack().size(), before + 2);
    // One undo must bring back both halves, which shows that they were removed in a single step.
    f.vm.undo();
    EXPECT_TRUE(f.clip(main)->outTransition);
    EXPECT_TRUE(f.clip(next.id)->inTransition);
}
