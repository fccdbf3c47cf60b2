#pragma once
// The symbols the controls name, drawn from the one icon font (Material Icons). Every symbol
// name maps to one glyph here and nowhere else; an unknown name draws the placeholder glyph
// and writes a debug line.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <span>

class QPainter;

namespace zavoro::ui::kit::icons {

struct Entry {
    const char* symbol;   // the name the controls use
    const char* fontName; // the icon font's own name for the glyph
    char16_t codepoint;
};

// Every entry, in the order of the table.
std::span<const Entry> table();

// The glyph standing for `symbol`, or the placeholder for a name the table lacks.
QChar glyph(QStringView symbol);
bool isKnown(QStringView symbol);
QChar placeholderGlyph();

// Loads the icon font (once; later calls only answer). False when it is not installed.
bool ensureFontLoaded();
// The icon font at `pixelSize`; the weight only thickens the glyph where the font has it.
QFont font(double pixelSize);

// Draws the symbol centred in `rect` at `pixelSize` in `color`.
void draw(QPainter& painter, const QRectF& rect, QStringView symbol, double pixelSize, const QColor& color);

// The symbol as an icon for menus and buttons: a square of `side` points, drawn at single and
// double resolution, the glyph `pixelSize` high in `color`.
QIcon symbolIcon(QStringView symbol, const QColor& color, int side = 16, double pixelSize = 15);

} // namespace zavoro::ui::kit::icons
