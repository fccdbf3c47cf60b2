#pragma once
// One script row laid out for drawing: the row's words as one paragraph (a text format per
// word run: the words already read in orange, the rest white), wrapped to a width, with the
// teleprompter's line spacing and a soft dark shadow under the glyphs.

#include "ui/teleprompter/TeleprompterWords.h"

#include <QFont>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace zavoro::ui::teleprompter {

// max(0.18 × size, 2) for the card's rows; the island's lines use 0.2.
double rowLineSpacing(double fontSize, double factor = 0.18);

class TeleprompterTextLayout {
public:
    // `runs` from highlightedRuns; `weight` regular for the card, medium for the island.
    TeleprompterTextLayout(const std::vector<TextRun>& runs, double fontSize, double width,
                           QFont::Weight weight = QFont::Normal, double lineSpacingFactor = 0.18);

    // The text's height, without the row's padding.
    double height() const { return height_; }
    int lineCount() const;
    // Draws the text with its top-left corner at `origin`.
    void draw(QPainter& painter, QPointF origin) const;

private:
    std::unique_ptr<QTextLayout> layout_;
    double height_ = 0;
};

// The row's padding above and below its text.
inline constexpr double kRowVerticalPadding = 8;

} // namespace zavoro::ui::teleprompter
