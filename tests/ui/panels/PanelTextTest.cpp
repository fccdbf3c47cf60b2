// A panel text keeps its measures for every text alike: they stay what the label itself
// measures, also once the text, the font or the wrapping changes.

#include "ui/kit/KitFixture.h"
#include "ui/kit/Style.h"
#include "ui/panels/PanelParts.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zavoro::ui::panels::test {
namespace {

// Pairs gtest's fixture with KitFixture, which supplies the `theme` that both panel texts below
// are built on.
struct PanelTextMeasures : ::testing::Test, ui::kit::test::KitFixture {};

// Builds a fresh QLabel from the text, font and wrapping as they are at the moment of the call, so
// a measure that the panel text kept from before a change shows up as a difference.
void expectMeasuredAsALabel(const PanelText& text) {
    QLabel label(text.text());
    label.setFont(text.font());
    label.setWordWrap(text.wordWrap());
    EXPECT_EQ(text.sizeHint(), label.sizeHint());
    EXPECT_EQ(text.minimumSizeHint(), label.minimumSizeHint());
    for (int width : {60, 140, 248})
        EXPECT_EQ(text.heightForWidth(width), label.heightForWidth(width)) << width;
}

TEST_F(PanelTextMeasures, StayThoseOfTheLabelThroughChanges) {
    const QString longer = QStringLiteral(
        "Reduces the echo of the room and the hum of the machine under the voice, as it records");
    PanelText text(theme, QStringLiteral("Level"), ui::kit::TextStyle::caption,
                   &kit::ThemeColors::textSecondary);
    // Alike `text` in wording, style and colour. It is measured after `text` and before the first
    // change, so both must give the same label's sizes.
    PanelText twin(theme, QStringLiteral("Level"), ui::kit::TextStyle::caption,
                   &kit::ThemeColors::textSecondary);
    // The steps build on one another and their order counts: "back" restores the short text while
    // wrapping and the title3 font stay on, a mix not measured before.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"first", [] {}},
        {"twin", [&] { expectMeasuredAsALabel(twin); }},
        {"text", [&] { text.setText(longer); }},
        {"wrap", [&] { text.setWrapping(true); }},
        {"font", [&] { text.setFont(ui::kit::font(ui::kit::TextStyle::title3, QFont::DemiBold)); }},
        {"back", [&] { text.setText(QStringLiteral("Level")); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        expectMeasuredAsALabel(text);
    }
}

} // namespace
} // namespace zavoro::ui::panels::test
