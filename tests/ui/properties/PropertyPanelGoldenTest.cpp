/*
 * Draws every item property panel with a clip of its kind selected and, where it has an empty
 * state, with nothing selected, in the light and the dark look. Each picture is compared with its
 * golden image and then handed to a probe, which checks texts, distances and colours on the live
 * widgets and in the same picture. All views share one fixture and its timeline; a table ties each
 * panel's factory to the clip it shows and to its probes. A panel is built only after the theme
 * and the selection are set, and lives for one picture.
 */
#include "PropertyPanelFixture.h"

#include "support/GoldenImages.h"
#include "support/ViewProbes.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/NumpadPositionPicker.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Switch.h"
#include "ui/properties/EditorBlurPropertiesPanel.h"
#include "ui/properties/EditorCameraPositionPropertiesPanel.h"
#include "ui/properties/EditorFaceBlurPropertiesPanel.h"
#include "ui/properties/EditorPropertiesPanel.h"
#include "ui/properties/EditorSubtitlePropertiesPanel.h"
#include "ui/properties/EditorTextPropertiesPanel.h"
#include "ui/properties/VideoEffectsSection.h"
#include "ui/properties/VideoSpeedSection.h"
#include "ui/properties/VideoTransformSection.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zavoro;
using namespace zavoro::ui::properties;
using namespace zavoro::ui::properties::test;

namespace {

struct GoldenFixture : PropertyPanelFixture {
    // Ids of the clips the views select. The table in the test reaches them through pointers to
    // members, so the constructor must fill each one; a null id would select no clip.
    QUuid video, text, subtitle, blur, faceBlur, position;
    GoldenFixture() {
        // The opened project must already hold a video track with a clip, as the result is used
        // without a check.
        const auto main = firstOf(TrackType::video);
        video = main->id;
        // A second clip after the main one, so the transition section has a next clip.
        vm.timeline.modify([&](zavoro::timeline::EditorTimeline& doc) {
            // The clip goes onto every video track, from second 2 to 4. This change does not
            // update the timeline's duration itself; the addTrack calls that follow do.
            for (auto& track : doc.tracks)
                if (track.type == TrackType::video)
                    track.clips.push_back(clipOf(ClipData::video(QUrl()), 2, 2, "Second"));
        });
        auto words = zavoro::timeline::TextClipData::forText("Hello there");
        words.backgroundColor = zavoro::timeline::Color{0.1, 0.2, 0.8, 0.6};
        words.effect = zavoro::timeline::TextEffect::glow;
        // The clip's name and its text are the same words, so kPropertiesFull finds "Hello there"
        // whichever of the two the panel shows.
        text = addTrack(TrackType::text, {clipOf(ClipData::text(words), 0.5, 1.5, "Hello there")});
        zavoro::timeline::SubtitleClipData line;
        line.text = "Welcome to the demo";
        line.words = zavoro::timeline::SubtitleClipData::wordsFromText(line.text);
        // The odd times exercise the time format: the clip ends at 75.5 + 2.25 = 77.75, and
        // kSubtitleFull expects 01:15:15 and 01:17:22 for its start and end.
        subtitle = addTrack(TrackType::subtitle, {clipOf(ClipData::subtitle(line), 75.5, 2.25, "Welcome")});
        blur = addTrack(TrackType::blur, {clipOf(ClipData::blur({}), 0, 1, "Blur")});
        zavoro::timeline::FaceBlurClipData faces;
        // One face with default data, for the "Faces: 1" line. Its id is new in every run, so it
        // must not influence the picture, or the golden comparison would fail at random.
        faces.faces[QUuid::createUuid()] = {};
        faceBlur = addTrack(TrackType::faceBlur, {clipOf(ClipData::faceBlur(faces), 0, 1.5, "Faces")});
        // Position 9 is the keypad's top right, which kCameraPositionFull looks for in row 0,
        // column 2.
        position = addTrack(
            TrackType::cameraPosition,
            {clipOf(ClipData::cameraPosition(zavoro::timeline::CameraPositionClipData::forCameraPosition(9)),
                    0, 0.5, "Cam")});
    }
};

using Make = std::function<QWidget*(zavoro::editor::EditorViewModel&, zavoro::ui::kit::ThemeManager&)>;
// Gives a factory for one panel class, so the table can hold panels of different types. The panel
// is created without a parent, and the caller has to take ownership of it.
template <class Panel> Make make() {
    return [](zavoro::editor::EditorViewModel& vm, zavoro::ui::kit::ThemeManager& theme) {
        return new Panel(vm, theme);
    };
}

// What a picture of a panel is checked for besides the golden comparison: the panel, its
// picture (drawn on the panel colour) and the palette as the look states it.
struct Look {
    // References only: the panel, the picture and the palette must outlive the probe call, and a
    // probe must not keep the Look.
    QWidget& panel;
    const QImage& image;
    const zavoro::test::LookPalette& c;
};
using Probe = std::function<void(const Look&)>;

using zavoro::test::boxIn;
using zavoro::test::childWithText;
using zavoro::test::colorAt;
using zavoro::test::near;
using zavoro::test::showsColor;
using zavoro::test::showsTexts;
using zavoro::test::textColor;

// The visible blocks from top to bottom. Children come in the order of the widget tree, which need
// not be the order on screen, and expectBlocks measures the gap between neighbours in this list.
std::vector<ui::kit::OptionBlock*> blocksOf(const QWidget& panel) {
    auto blocks = zavoro::test::visibleChildren<zavoro::ui::kit::OptionBlock>(panel);
    std::sort(blocks.begin(), blocks.end(),
              [&](zavoro::ui::kit::OptionBlock* a, zavoro::ui::kit::OptionBlock* b) {
                  return boxIn(*a, panel).top() < boxIn(*b, panel).top();
              });
    return blocks;
}

// Every option block spans the panel, holds its content 12 in from each edge on the tertiary
// background and rounds its corners by 10; `gap` apart from the next one when given.
void expectBlocks(const Look& l, std::size_t count, std::optional<int> gap) {
    const auto blocks = blocksOf(l.panel);
    // A wrong count does not end the check; the blocks that were found are still measured, which
    // helps to see which one is missing.
    EXPECT_EQ(blocks.size(), count);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const QRect box = boxIn(*blocks[i], l.panel);
        EXPECT_EQ(box.left(), 0);
        EXPECT_EQ(box.width(), l.panel.width());
        // The content's geometry is relative to its block, so the block's box is moved to the
        // origin before 12 is taken off each side. A block of 248 × 100 must hold its content at
        // (12, 12), 224 × 76 in size.
        EXPECT_EQ(blocks[i]->content()->geometry(),
                  box.translated(-box.topLeft()).adjusted(12, 12, -12, -12));
        // 4.5 from the left edge lies within the padding of 12, so the content cannot cover the
        // sampled pixel.
        EXPECT_TRUE(
            colorAt(l.image, box.topLeft() + QPointF(4.5, box.height() / 2.0), l.c.backgroundTertiary));
        // On the top edge the sample has to lie beyond the corner's curve, which ends 10 in; 12.5
        // is on the straight part.
        EXPECT_TRUE(colorAt(l.image, box.topLeft() + QPointF(12.5, 0.5), l.c.backgroundTertiary));
        // Inside a corner of radius 10 this pixel is the panel's; with 7 or less, the block's.
        EXPECT_TRUE(colorAt(l.image, box.topLeft() + QPointF(2, 2), l.c.backgroundSecondary, 6));
        if (gap && i + 1 < blocks.size()) {
            // QRect::bottom() is the last row inside the box, hence the extra 1. A block on rows 0
            // to 49 followed by one at row 66 gives 66 - 49 - 1 = 16.
            EXPECT_EQ(boxIn(*blocks[i + 1], l.panel).top() - box.bottom() - 1, *gap) << "after block " << i;
        }
    }
}

// Section titles in caption type at medium weight in the secondary text colour.
void expectSectionTitles(const Look& l, std::initializer_list<const char*> titles) {
    // Reports the missing titles. The loop below skips a title it cannot find, so an absent one
    // fails here once and is never dereferenced.
    EXPECT_TRUE(showsTexts(l.panel, titles));
    for (const char* t : titles)
        if (QLabel* title = childWithText<QLabel>(l.panel, QString::fromUtf8(t))) {
            EXPECT_EQ(title->font().weight(), QFont::Medium) << t;
            EXPECT_TRUE(near(textColor(*title), l.c.textSecondary)) << t;
        }
}

// The empty state of a per-kind panel: the symbol 40 from the top in the tertiary colour, 12
// above the title (secondary), the message (tertiary) under it and 40 of space below.
Probe emptyState(const char* title, const char* message) {
    // The probe copies the two pointers, not the characters, so title and message must outlive it.
    // The table passes string literals, which do.
    return [=](const Look& l) {
        EXPECT_TRUE(showsTexts(l.panel, {title, message}));
        QLabel* t = childWithText<QLabel>(l.panel, QString::fromUtf8(title));
        QLabel* m = childWithText<QLabel>(l.panel, QString::fromUtf8(message));
        // Leaves only this probe when a label is missing, before the pointers are used; the test
        // goes on with the next view.
        ASSERT_TRUE(t && m);
        EXPECT_TRUE(near(textColor(*t), l.c.textSecondary));
        EXPECT_TRUE(near(textColor(*m), l.c.textTertiary));
        const QRect tb = boxIn(*t, l.panel), mb = boxIn(*m, l.panel);
        EXPECT_EQ(mb.top() - tb.bottom() - 1, 12);
        // The message must be the last thing in the panel: 40 rows remain between its bottom row
        // and the panel's edge.
        EXPECT_EQ(l.panel.height() - mb.bottom() - 1, 40);
        // The symbol: 40 from the top and 12 above the title, drawn in the tertiary colour.
        QWidget* symbol = nullptr;
        // Keeps the last match, so the distances below hold for a panel that shows a single
        // symbol.
        for (QWidget* w : zavoro::test::visibleChildren<QWidget>(l.panel))
            if (dynamic_cast<ui::properties::SymbolView*>(w)) symbol = w;
        ASSERT_TRUE(symbol);
        const QRect sb = boxIn(*symbol, l.panel);
        EXPECT_EQ(sb.top(), 40);
        EXPECT_EQ(tb.top() - sb.bottom() - 1, 12);
        EXPECT_TRUE(showsColor(l.image, sb, l.c.textTertiary));
        // A box at 40 does not yet prove that the space above it is empty, so the top 40 rows must
        // also hold nothing but the background.
        EXPECT_TRUE(
            zavoro::test::inkBounds(l.image, QRectF(0, 0, l.panel.width(), 40), l.c.backgroundSecondary)
                .isEmpty());
    };
}

// The slider under a value row, tinted with `tint`: its filled track is drawn in that hue.
void expectSliderTint(const Look& l, const char* label, const QColor& tint) {
    // The slider has no text to be found by, so it is reached through its row's label: of the
    // sliders that begin below the label, the topmost is taken. This needs each slider to stand
    // under its own label and above the next row's slider.
    QLabel* row = childWithText<QLabel>(l.panel, QString::fromUtf8(label));
    ASSERT_TRUE(row) << label;
    const int below = boxIn(*row, l.panel).bottom();
    QSlider* slider = nullptr;
    // The comparison with the best slider so far makes the result independent of the order of the
    // children.
    for (QSlider* s : zavoro::test::visibleChildren<QSlider>(l.panel))
        if (boxIn(*s, l.panel).top() > below &&
            (!slider || boxIn(*s, l.panel).top() < boxIn(*slider, l.panel).top()))
            slider = s;
    ASSERT_TRUE(slider) << label;
    // The palette shows which colour the slider was given, and the picture shows that the colour
    // is really drawn. The drawn check allows a wider difference of 40.
    EXPECT_TRUE(near(slider->palette().color(QPalette::Highlight), tint)) << label;
    EXPECT_TRUE(showsColor(l.image, boxIn(*slider, l.panel), tint, 40)) << label;
}

// The first visible button with exactly this title, or null when there is none; callers have to
// check.
ui::kit::AppButton* buttonTitled(const QWidget& panel, const char* title) {
    for (ui::kit::AppButton* b : zavoro::test::visibleChildren<ui::kit::AppButton>(panel))
        if (b->title() == QString::fromUtf8(title)) return b;
    return nullptr;
}

void expectButton(const Look& l, const char* title, ui::kit::AppButtonStyle style) {
    ui::kit::AppButton* b = buttonTitled(l.panel, title);
    ASSERT_TRUE(b) << title;
    EXPECT_EQ(b->buttonStyle(), style) << title;
}

// The chips of the group showing `titles` in order, with `selected` marked.
void expectChips(const Look& l, std::initializer_list<const char*> titles, const char* selected) {
    // Each listed chip is checked in both directions: the one named by `selected` must be marked
    // and the others must not, so two marked chips fail as well. The titles are compared as
    // std::string, by content and not by pointer.
    for (const char* t : titles) {
        auto* chip = childWithText<ui::kit::SelectionChip>(l.panel, QString::fromUtf8(t));
        ASSERT_TRUE(chip) << t;
        EXPECT_EQ(chip->isSelected(), std::string(t) == selected) << t;
    }
}

// A text box on the primary background, rounded by 8.
void expectFieldFill(const Look& l, QWidget* field) {
    // Accepts null and turns it into a failure, so the result of findChild can be passed directly.
    // The assertion returns only from this helper, and the calling probe carries on.
    ASSERT_TRUE(field);
    const QRect box = boxIn(*field, l.panel);
    EXPECT_TRUE(colorAt(l.image, box.topLeft() + QPointF(4.5, box.height() / 2.0), l.c.backgroundPrimary));
    EXPECT_TRUE(colorAt(l.image, box.topLeft() + QPointF(8.5, 0.5), l.c.backgroundPrimary));
    // Half a pixel in from both edges lies outside a curve of radius 8: the distance to its centre
    // at (8, 8) is about 10.6. A field with square corners would show its fill here and fail.
    EXPECT_FALSE(colorAt(l.image, box.topLeft() + QPointF(0.5, 0.5), l.c.backgroundPrimary, 8));
}

const Probe kPropertiesFull = [](const Look& l) {
    expectBlocks(l, 1, std::nullopt);
    EXPECT_TRUE(showsTexts(l.panel, {"Selected Clip", "Hello there", "Text"}));
    // The tones are pointers to palette members rather than colours, so one table serves both
    // looks and is resolved against the palette of the picture being checked.
    const std::pair<const char*, QColor zavoro::test::LookPalette::*> tones[] = {
        {"Selected Clip", &zavoro::test::LookPalette::textSecondary},
        {"Hello there", &zavoro::test::LookPalette::textPrimary},
        {"Text", &zavoro::test::LookPalette::textTertiary},
    };
    // -1 stands for no line yet, so the first line has no gap to check. Afterwards `previous` is
    // the first row under the last line: a line on rows 12 to 27 sets it to 28, and the next must
    // start at 34.
    int previous = -1;
    for (const auto& [text, tone] : tones) {
        QLabel* line = childWithText<QLabel>(l.panel, QString::fromUtf8(text));
        ASSERT_TRUE(line) << text;
        EXPECT_TRUE(near(textColor(*line), l.c.*tone)) << text;
        const QRect box = boxIn(*line, l.panel);
        if (previous >= 0) {
            EXPECT_EQ(box.top() - previous, 6) << text;
        }
        previous = box.bottom() + 1;
    }
};

const Probe kPropertiesEmpty = [](const Look& l) {
    expectBlocks(l, 1, std::nullopt);
    EXPECT_TRUE(showsTexts(l.panel, {"No Selection"}));
    EXPECT_TRUE(childWithText<QLabel>(l.panel, "Select a clip or use the toolbar to open a panel."));
};

const Probe kTextFull = [](const Look& l) {
    expectBlocks(l, 8, 16);
    expectSectionTitles(l, {"Content", "Colors", "Alignment", "Drop Shadow", "Effect", "Animation"});
    EXPECT_TRUE(showsTexts(l.panel, {"Font Size", "Vertical Position", "Text Color", "Background", "Blur",
                                     "Shadow Color", "Effect Color", "Intensity", "Duration"}));
    // findChild gives the first line edit or null, and the helper reports the null.
    expectFieldFill(l, l.panel.findChild<QLineEdit*>());
    // The fixture sets no alignment on its text clip, so Center is the default being checked.
    expectChips(l, {"Left", "Center", "Right"}, "Center");
    for (const char* row : {"Font Size", "Vertical Position", "Blur", "Intensity", "Duration"})
        expectSliderTint(l, row, l.c.accentPrimary);
};

const Probe kSubtitleFull = [](const Look& l) {
    expectSectionTitles(
        l, {"Subtitle Text", "Word Animation", "Style Presets", "Colors", "Drop Shadow", "Position"});
    EXPECT_TRUE(showsTexts(l.panel, {"Start", "End", "01:15:15", "01:17:22", "Apply to all subtitles",
                                     "Font Size", "Background Opacity", "Offset Y"}));
    // Only the apply-to-all switch sits in a block; it starts switched on.
    expectBlocks(l, 1, std::nullopt);
    auto switches = zavoro::test::visibleChildren<ui::kit::Switch>(l.panel);
    // The size must be certain before front() is called, which is undefined on an empty list.
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_TRUE(switches.front()->isChecked());
    auto* box = l.panel.findChild<QPlainTextEdit*>();
    expectFieldFill(l, box);
    // The helper above has already reported a missing box, but its assertion did not leave this
    // probe. Without this second one the height checks would dereference null.
    ASSERT_TRUE(box);
    EXPECT_GE(box->height(), 84);
    EXPECT_LE(box->height(), 120);
    for (const char* preset : {"Highlighted", "Drop Shadow", "Background"}) {
        auto* chip = childWithText<ui::kit::SelectionChip>(l.panel, QString::fromUtf8(preset));
        ASSERT_TRUE(chip) << preset;
        // The tile drawn inside the chip's box is 46 high.
        const QRectF tile =
            zavoro::test::inkBounds(l.image, boxIn(*chip, l.panel), l.c.backgroundSecondary, 5);
        EXPECT_NEAR(tile.height(), 46, 1) << preset;
    }
    expectChips(l, {"None", "Highlight", "Drop In"}, "Highlight");
};

const Probe kBlurFull = [](const Look& l) {
    // The fixture's blur clip has default data, so the position, size, intensity and radius
    // expected here are the defaults; a change to those defaults also changes this probe and the
    // golden pictures.
    EXPECT_TRUE(
        showsTexts(l.panel, {"Drag & Resize on Preview", "Position:", "50%, 50%", "Size:", "30% × 20%",
                             "Blur Intensity", "20px", "Corner Radius", "0px", "Duration", "1.0s"}));
    EXPECT_TRUE(
        childWithText<QLabel>(l.panel, "Drag the blur region to move it. Use corner handles to resize."));
    for (const char* label : {"Blur Intensity", "Corner Radius", "Duration"}) {
        QLabel* title = childWithText<QLabel>(l.panel, QString::fromUtf8(label));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->font().weight(), QFont::Medium) << label;
        EXPECT_TRUE(near(textColor(*title), l.c.textSecondary)) << label;
    }
    // The position and size rows: labels tertiary, values secondary; slider values tertiary.
    EXPECT_TRUE(near(textColor(*childWithText<QLabel>(l.panel, "Position:")), l.c.textTertiary));
    EXPECT_TRUE(near(textColor(*childWithText<QLabel>(l.panel, "50%, 50%")), l.c.textSecondary));
    EXPECT_TRUE(near(textColor(*childWithText<QLabel>(l.panel, "20px")), l.c.textTertiary));
    // The divider under the hint, in the outline colour, across the panel.
    QLabel* hint = childWithText<QLabel>(l.panel, "Position:");
    ASSERT_TRUE(hint);
    // `hint` holds the "Position:" label, the first row under the divider. The strip searched is
    // one pixel wide, in the middle of the panel, and covers the 12 rows just above that label, so
    // the divider may lie on any of them.
    const int above = boxIn(*hint, l.panel).top();
    EXPECT_TRUE(showsColor(l.image, QRectF(l.panel.width() / 2.0, above - 12, 1, 12), l.c.buttonOutline, 4));
};

const Probe kFaceBlurFull = [](const Look& l) {
    // The face count comes from the single face in the fixture, and "1.5s" matches the length of
    // its clip. The mode, shape and intensity are not set there, so Blur, Circle and 30px are
    // defaults.
    EXPECT_TRUE(showsTexts(l.panel, {"Auto-tracked faces", "Faces: 1", "Mode", "Blur Intensity", "30px",
                                     "Shape", "Duration", "1.5s"}));
    EXPECT_TRUE(near(textColor(*childWithText<QLabel>(l.panel, "Faces: 1")), l.c.textTertiary));
    EXPECT_TRUE(near(textColor(*childWithText<QLabel>(l.panel, "30px")), l.c.textTertiary));
    for (const char* t : {"Mode", "Shape", "Blur Intensity", "Duration"}) {
        QLabel* title = childWithText<QLabel>(l.panel, QString::fromUtf8(t));
        ASSERT_TRUE(title) << t;
        EXPECT_EQ(title->font().weight(), QFont::Medium) << t;
        EXPECT_TRUE(near(textColor(*title), l.c.textSecondary)) << t;
    }
    // In each pair the current choice is the primary button and the other the secondary one, so
    // both buttons are checked: a pair with two primary buttons would fail.
    expectButton(l, "Blur", ui::kit::AppButtonStyle::primary);
    expectButton(l, "Mosaic", ui::kit::AppButtonStyle::secondary);
    expectButton(l, "Circle", ui::kit::AppButtonStyle::primary);
    expectButton(l, "Box", ui::kit::AppButtonStyle::secondary);
    // The current choices are filled with the accent.
    for (const char* current : {"Blur", "Circle"}) {
        ui::kit::AppButton* b = buttonTitled(l.panel, current);
        ASSERT_TRUE(b);
        EXPECT_TRUE(showsColor(l.image, boxIn(*b, l.panel), l.c.accentPrimary, 6)) << current;
    }
};

const Probe kCameraPositionFull = [](const Look& l) {
    expectBlocks(l, 5, 16);
    EXPECT_TRUE(showsTexts(
        l.panel, {"Target Position", "Transition Style", "Animation Duration", "0.50s", "Easing Style"}));
    for (const char* t : {"Target Position", "Transition Style", "Animation Duration", "Easing Style"}) {
        QLabel* title = childWithText<QLabel>(l.panel, QString::fromUtf8(t));
        ASSERT_TRUE(title);
        EXPECT_TRUE(near(textColor(*title), l.c.textSecondary)) << t;
    }
    expectButton(l, "Delete Position Change", ui::kit::AppButtonStyle::destructive);
    // Keypad dots 14 across, 8 apart; the top-right one (9) is the selected position.
    auto* picker = l.panel.findChild<ui::kit::NumpadPositionPicker*>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->selectedPosition(), 9);
    // dotRect takes the row first and then the column: `next` is the dot to the right of the first
    // and `below` the one under it.
    const QRectF first = picker->dotRect(0, 0), next = picker->dotRect(0, 1), below = picker->dotRect(1, 0);
    EXPECT_EQ(first.size(), QSizeF(14, 14));
    // These are QRectF boxes, whose right() and bottom() are the true edges, so unlike the QRect
    // distances elsewhere the gap needs no correction by 1.
    EXPECT_DOUBLE_EQ(next.left() - first.right(), 8);
    EXPECT_DOUBLE_EQ(below.top() - first.bottom(), 8);
    // The dots' boxes are in the picker's own coordinates and have to be moved by its place in the
    // panel before they are looked up in the picture.
    const QPointF origin = boxIn(*picker, l.panel).topLeft();
    EXPECT_TRUE(showsColor(l.image, picker->dotRect(0, 2).translated(origin), l.c.accentPrimary, 8));
    // An unselected dot must stay clear of the accent. As the check is negated, the wide tolerance
    // of 40 makes it stricter: even a colour merely close to the accent fails.
    EXPECT_FALSE(colorAt(l.image, origin + first.center(), l.c.accentPrimary, 40));
    expectSliderTint(l, "Animation Duration", l.c.accentPrimary);
};

const Probe kSpeedFull = [](const Look& l) {
    expectBlocks(l, 1, std::nullopt);
    // The clip is the project's main video, one second long. At speed 1.0x the resulting and the
    // original length are the same, so both read 1.0s.
    EXPECT_TRUE(showsTexts(l.panel,
                           {"Speed", "Apply to camera", "Current: 1.0x", "Duration: 1.0s (original: 1.0s)"}));
    expectChips(l, {"1.0x", "1.5x", "2.0x", "3.0x"}, "1.0x");
    auto switches = zavoro::test::visibleChildren<ui::kit::Switch>(l.panel);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_FALSE(switches.front()->isChecked());
    // Five rows 12 apart: the title, the chips, the switch row, the current speed, the lengths.
    QLabel* title = childWithText<QLabel>(l.panel, "Speed");
    auto* chips = l.panel.findChild<ui::kit::SelectionChipGroup*>();
    ASSERT_TRUE(title && chips);
    EXPECT_EQ(boxIn(*chips, l.panel).top() - boxIn(*title, l.panel).bottom() - 1, 12);
    EXPECT_TRUE(near(textColor(*title), l.c.textSecondary));
    EXPECT_TRUE(near(textColor(*childWithText<QLabel>(l.panel, "Current: 1.0x")), l.c.textTertiary));
};

const Probe kEffectsFull = [](const Look& l) {
    expectBlocks(l, 1, std::nullopt);
    EXPECT_TRUE(showsTexts(l.panel, {"Effects", "No effect on selected clip."}));
    EXPECT_TRUE(childWithText<QLabel>(l.panel, "Transition Effect (Between Current And Next Clip)"));
    expectButton(l, "Add New Effect", ui::kit::AppButtonStyle::primary);
    EXPECT_TRUE(near(textColor(*childWithText<QLabel>(l.panel, "Effects")), l.c.textSecondary));
    EXPECT_TRUE(
        near(textColor(*childWithText<QLabel>(l.panel, "No effect on selected clip.")), l.c.textTertiary));
};

const Probe kEffectsEmpty = [](const Look& l) {
    expectBlocks(l, 1, std::nullopt);
    EXPECT_TRUE(showsTexts(l.panel, {"Effects"}));
    QLabel* hint = childWithText<QLabel>(l.panel, "Select a video clip to add transition effects.");
    // Ends the probe when the hint is missing, as its colour is read next.
    ASSERT_TRUE(hint);
    EXPECT_TRUE(near(textColor(*hint), l.c.textTertiary));
};

const Probe kTransformFull = [](const Look& l) {
    // Four blocks 8 apart: scale and corners, position, shadow (switched on), border (off).
    expectBlocks(l, 4, 8);
    EXPECT_TRUE(showsTexts(l.panel, {"Scale", "Corner Radius", "Position X", "Position Y", "Shadow",
                                     "Shadow Radius", "Shadow Opacity", "Shadow Color", "Border"}));
    // The border is switched off, so only its title may be found and not the row for its width.
    // The shadow is on, and its three rows are expected above.
    EXPECT_FALSE(childWithText<QLabel>(l.panel, "Border Width"));
    for (const char* row :
         {"Scale", "Corner Radius", "Position X", "Position Y", "Shadow Radius", "Shadow Opacity"}) {
        QLabel* label = childWithText<QLabel>(l.panel, QString::fromUtf8(row));
        ASSERT_TRUE(label);
        EXPECT_TRUE(near(textColor(*label), l.c.textSecondary)) << row;
        expectSliderTint(l, row, l.c.accentPrimary);
    }
};

} // namespace

// Nine views, two of them without an empty state, give 16 pictures for each look and 32 in all.
// The same fixture serves them all, so a probe must not change the timeline, or later pictures
// would differ from their golden images.
TEST(PropertyPanelGolden, EveryPanelFullAndEmptyInBothThemes) {
    GoldenFixture f;
    struct View {
        const char* name;
        Make make;
        // Names the fixture's member rather than holding an id; it is resolved against `f` when
        // the clip is selected.
        QUuid GoldenFixture::*clip;
        Probe full;
        Probe empty; // none when the view has no empty state
    };
    const View views[] = {
        {"properties", make<EditorPropertiesPanel>(), &GoldenFixture::text, kPropertiesFull,
         kPropertiesEmpty},
        {"text", make<EditorTextPropertiesPanel>(), &GoldenFixture::text, kTextFull,
         emptyState("No Text Selected", "Select a text clip on the timeline to edit its properties")},
        {"subtitle", make<EditorSubtitlePropertiesPanel>(), &GoldenFixture::subtitle, kSubtitleFull,
         emptyState("No Subtitle Selected", "Select a subtitle clip on the timeline to edit its properties")},
        {"blur", make<EditorBlurPropertiesPanel>(), &GoldenFixture::blur, kBlurFull,
         emptyState("No Blur Selected", "Select a blur clip on the timeline to edit its properties")},
        {"faceblur", make<EditorFaceBlurPropertiesPanel>(), &GoldenFixture::faceBlur, kFaceBlurFull,
         emptyState("No Face Blur Selected",
                    "Select a face blur clip on the timeline to edit its properties")},
        {"cameraposition", make<EditorCameraPositionPropertiesPanel>(), &GoldenFixture::position,
         kCameraPositionFull,
         emptyState("No Position Selected", "Select a position clip on the timeline to edit its properties")},
        {"speed", make<VideoSpeedSection>(), &GoldenFixture::video, kSpeedFull, {}},
        {"effects", make<VideoEffectsSection>(), &GoldenFixture::video, kEffectsFull, kEffectsEmpty},
        {"transform", make<VideoTransformSection>(), &GoldenFixture::video, kTransformFull, {}},
    };
    for (const bool dark : {false, true}) {
        // The look is set before any panel of this round is built, so the panels start in it
        // instead of switching to it.
        f.setDark(dark);
        const zavoro::test::LookPalette& palette = zavoro::test::lookPalette(dark);
        const QColor background = palette.backgroundSecondary;
        for (const View& v : views) {
            for (const bool full : {true, false}) {
                // A default-constructed std::function converts to false. The speed and transform
                // views pass {} for it and are skipped here when nothing would be selected.
                if (!full && !v.empty) continue;
                // Selecting comes before building, so the panel's first layout already shows the
                // clip or the empty state. The explicit std::optional is needed because a QUuid
                // and std::nullopt have no common type for the conditional.
                f.select(full ? std::optional<QUuid>(f.*(v.clip)) : std::nullopt);
                // Takes over the parentless panel from the factory. It is destroyed at the end of
                // each round, before the view model and theme it was built on.
                std::unique_ptr<QWidget> panel(v.make(f.vm, f.theme));
                const QImage image = renderPanel(*panel, background);
                // The golden image is looked up by this name, as in "text-full-dark", so renaming
                // a view in the table needs its images renamed too.
                const QString name = QStringLiteral("%1-%2-%3")
                                         .arg(QString::fromUtf8(v.name),
                                              full ? QStringLiteral("full") : QStringLiteral("empty"),
                                              dark ? QStringLiteral("dark") : QStringLiteral("light"));
                // Writes the pictures out for looking at only when the variable names a folder.
                // The folder must exist, since QImage::save creates none and its result is not
                // checked.
                if (const QString dir = qEnvironmentVariable("ZAVORO_LOOK_DIR"); !dir.isEmpty()) {
                    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
                    // Draws the panel again at double density but at the same width of 248, so the
                    // layout still matches `image` when the probe compares widget boxes with it.
                    renderPanel(*panel, background, 248, 2.0)
                        .save(dir + QLatin1Char('/') + name + QStringLiteral("@2x.png"));
                }
                // The result is a text that is empty on a match, so a failure prints the reason.
                // As an EXPECT it lets the probe below run too, which can tell what differs.
                EXPECT_EQ(zavoro::test::matchesGolden(image, name, 8), "") << name.toStdString();
                // The probes' own messages name at most a label or title; this adds the view, the
                // state and the look to every failure inside them.
                SCOPED_TRACE(name.toStdString());
                (full ? v.full : v.empty)(Look{*panel, image, palette});
            }
        }
    }
}
