// The label symbol of each clip kind, and that every symbol the timeline draws has a glyph.

#include "ui/timeline/ClipIconName.h"
#include "ui/kit/Icons.h"

#include <gtest/gtest.h>

namespace zavoro::ui {
namespace {

using zavoro::timeline::TrackType;

// Pairs each track kind with its expected label symbol; an empty name stands for a kind whose
// clips carry none, such as shape. The table is kept by hand, so a new kind needs a row here.
TEST(ClipIconName, EveryKindHasItsLabelSymbolOrNone) {
    const std::pair<TrackType, const char*> cases[] = {
        {TrackType::video, ""},
        {TrackType::audio, "waveform"},
        {TrackType::text, "textformat"},
        {TrackType::subtitle, "captions.bubble"},
        {TrackType::magicZoom, "sparkles"},
        {TrackType::shape, ""},
        {TrackType::blur, "aqi.medium"},
        {TrackType::faceBlur, ""},
        {TrackType::cameraPosition, "camera.viewfinder"},
        {TrackType::faceCenter, ""},
        {TrackType::cameraOnly, "camera.on.rectangle"},
        {TrackType::cameraZoom, "magnifyingglass"},
        {TrackType::videoZoom, "plus.magnifyingglass"},
    };
    // A kind added to allTrackTypes without a row stops the test here, before the rows are
    // compared.
    ASSERT_EQ(std::size(cases), zavoro::timeline::allTrackTypes.size());
    for (const auto& [type, name] : cases) {
        // Names the kind in a failure, as all rows share the same two checks.
        SCOPED_TRACE(std::string(zavoro::timeline::rawValue(type)));
        EXPECT_EQ(timeline::clipLabelIconName(type), QString::fromLatin1(name));
        // Both lookups must agree for each kind, the empty ones included: for video both give an
        // empty string.
        EXPECT_EQ(timeline::clipIconName(type), timeline::clipLabelIconName(type));
    }
}

TEST(ClipIconName, EverySymbolTheTimelineDrawsIsInTheIconTable) {
    // Written out by hand: a symbol the timeline starts to draw is checked only once it is added
    // here.
    const char* symbols[] = {// toolbar
                             "backward.fill", "play.fill", "pause.fill", "forward.fill",
                             "arrow.uturn.backward", "arrow.uturn.forward", "cursorarrow", "scissors",
                             "arrow.left.and.right.righttriangle.left.righttriangle.right", "minus", "plus",
                             // track headers and their menu
                             "line.3.horizontal", "lock.fill", "lock.open", "lock", "eye", "eye.slash",
                             "doc.on.doc", "plus.square.on.square", "clipboard", "square.and.arrow.up",
                             "square.and.arrow.down", "trash",
                             // clip menu and gap markers
                             "slider.horizontal.3", "person.crop.circle.badge.exclamationmark",
                             "arrow.triangle.merge", "arrow.left.and.right.square.fill"};
    for (const char* s : symbols)
        EXPECT_TRUE(ui::kit::icons::isKnown(QString::fromLatin1(s))) << s;
    for (TrackType type : zavoro::timeline::allTrackTypes) {
        // Built from pointer and length, so the name needs no terminating zero.
        const QString kindSymbol = QString::fromLatin1(zavoro::timeline::iconName(type).data(),
                                                       qsizetype(zavoro::timeline::iconName(type).size()));
        EXPECT_TRUE(ui::kit::icons::isKnown(kindSymbol)) << kindSymbol.toStdString();
        const QString label = timeline::clipLabelIconName(type);
        // A kind without a label symbol gives an empty string, which is not looked up; the kind's
        // own symbol above is required for every kind.
        if (!label.isEmpty()) {
            EXPECT_TRUE(ui::kit::icons::isKnown(label)) << label.toStdString();
        }
    }
}

} // namespace
} // namespace zavoro::ui
