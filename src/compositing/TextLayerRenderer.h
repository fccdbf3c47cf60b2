#pragma once
// Turns a described text box into a premultiplied picture: plain text (never interpreted
// as markup) laid out with QTextLayout, wrapped at a width, padded, over an optional
// rounded background, with an optional glyph shadow. Callers scale every length to the
// output first; the renderer works in output pixels and knows nothing of clips or time.
// Thread-safe: each call works on its own layout and bitmap. A box drawn again in other
// colours (a word highlight) is prepared once and drawn per colour (`PreparedText`).

#include "platform/raster/RasterFrame.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zavoro::compositing {

// A stretch of the text drawn in its own colour (and font): word highlighting.
struct TextRun {
    int start = 0;
    int length = 0;
    QColor color;
    std::optional<QFont> font;
};

namespace TextLayerRenderer {

struct ShadowSpec {
    QColor color = Qt::black;
    double radius = 0; // blur radius (σ = radius / 2)
    QSizeF offset;     // positive height moves the shadow up
    float opacity = 0; // 0 … 1
};

struct RenderSpec {
    QString text; // empty: no picture
    // When set, these runs colour (and set the font of) parts of `text`; `fontName`,
    // `fontSize` and `textColor` still give the rest.
    std::optional<std::vector<TextRun>> attributedText;
    QString fontName = QStringLiteral("SF Pro"); // "SF Pro": the interface font
    double fontSize = 32;                        // output pixels
    QColor textColor = Qt::white;
    int alignment = 0; // left 0, right 1, centre 2, justified 3, natural 4
    double maxWidth = 1e9;
    QSizeF padding;
    std::optional<QColor> backgroundColor;
    double backgroundOpacity = 0; // replaces the background's alpha; no box at 0
    double cornerRadius = 0;
    std::optional<ShadowSpec> shadow;
    double contentsScale = 1; // pixels per output pixel
};

struct RenderedText {
    platform::raster::Frame8 frame; // size × contentsScale pixels
    QSizeF size;                    // the box in output pixels
    double contentsScale = 1;
};

std::optional<RenderedText> renderText(const RenderSpec& spec);

// A text box measured once for drawing in other colours. The box and what lies under the
// glyphs (the background and the shadow, the glyphs' shape in the shadow's own colour) follow
// the text, fonts, sizes, padding, background and shadow it was prepared with; only the
// glyphs' colours change from one drawing to the next, and a drawing sets only the glyphs
// again. The last drawing is kept and handed back while its colours stay the same. One thread
// at a time draws a prepared text.
class PreparedText {
public:
    // None when `spec` gives no picture (as `renderText`).
    static std::shared_ptr<PreparedText> prepare(const RenderSpec& spec);
    ~PreparedText();
    PreparedText(const PreparedText&) = delete;
    PreparedText& operator=(const PreparedText&) = delete;

    // The picture with the text in `textColor` and each run of the attributed text in
    // its colour from `runColors` (in the runs' order; a run without one takes its own):
    // the bytes `renderText` gives for the same request with those colours, painted in bands of
    // rows on the calling thread's band pool. The picture shares its
    // pixels with the kept drawing: read it, never write to it. None when no bitmap of the
    // box's size can be made.
    std::optional<RenderedText> draw(const QColor& textColor, const std::vector<QColor>& runColors = {});

private:
    struct Impl;
    explicit PreparedText(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

// The font for a name: "SF Pro" and ".AppleSystemUIFont" give the interface font (Inter,
// loaded from its file so layouts are the same on every machine), other names the system's.
QFont fontForName(const QString& name, double pixelSize);
// Registers the bundled fonts; the application calls it once on the GUI thread at start-up
// (otherwise the first render does).
void registerFonts();

} // namespace TextLayerRenderer

} // namespace zavoro::compositing
