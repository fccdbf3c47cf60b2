#include "compositing/TextLayerRenderer.h"
#include "platform/raster/BandPool.h"
#include "platform/raster/PainterBridge.h"
#include "support/GoldenImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

using namespace zavoro;
using namespace zavoro::compositing;
using TextLayerRenderer::RenderSpec;
using TextLayerRenderer::renderText;

namespace {

RenderSpec spec(const QString& text) {
    RenderSpec s;
    s.text = text;
    s.fontSize = 24;
    s.textColor = Qt::white;
    return s;
}

int alphaAt(const TextLayerRenderer::RenderedText& r, int x, int y) {
    return r.frame.row(y)[x * 4 + 3];
}

TEST(TextLayerRenderer, BoxSizesWrappingAndScale) {
    RenderSpec s = spec(QString());
    s.attributedText = std::vector<TextRun>{{0, 3, Qt::red, std::nullopt}};
    EXPECT_FALSE(renderText(s)); // no text, no picture
    const auto one = renderText(spec("Hello world"));
    ASSERT_TRUE(one);
    RenderSpec narrow = spec("Hello world");
    narrow.maxWidth = one->size.width() * 0.6;
    const auto wrapped = renderText(narrow);
    ASSERT_TRUE(wrapped);
    EXPECT_GT(wrapped->size.height(), one->size.height() * 1.8); // two lines
    EXPECT_LE(wrapped->size.width(), narrow.maxWidth + 1);
    // a single space still gives a picture of at least 1 × 1
    const auto space = renderText(spec(" "));
    ASSERT_TRUE(space);
    EXPECT_GE(space->frame.width(), 1);
    // a larger contents scale sharpens, never resizes
    RenderSpec sharp = spec("Hello world");
    sharp.contentsScale = 2;
    const auto twice = renderText(sharp);
    EXPECT_EQ(twice->size, one->size);
    EXPECT_EQ(twice->frame.width(), 2 * int(one->size.width()));
    // the interface font by either name
    RenderSpec system = spec("Hello world");
    system.fontName = ".AppleSystemUIFont";
    EXPECT_EQ(renderText(system)->size, one->size);
}

TEST(TextLayerRenderer, PlainTextBackgroundsAndGolden) {
    // markup is text: the tags are drawn, so the box is wider than the word alone
    const auto markup = renderText(spec("<b>Hi</b>"));
    const auto plain = renderText(spec("Hi"));
    EXPECT_GT(markup->size.width(), plain->size.width() * 2);
    RenderSpec boxed = spec("Zavoro");
    boxed.padding = QSizeF(10, 6);
    boxed.backgroundColor = QColor(0, 0, 0);
    boxed.backgroundOpacity = 0; // no box: transparent outside the glyphs
    const auto clear = renderText(boxed);
    EXPECT_EQ(alphaAt(*clear, 2, 2), 0);
    boxed.backgroundOpacity = 0.5;
    boxed.cornerRadius = 4;
    const auto dim = renderText(boxed);
    EXPECT_NEAR(alphaAt(*dim, 8, 8), 128, 1);
    EXPECT_EQ(alphaAt(*dim, 0, 0), 0); // the rounded corner
    boxed.shadow = TextLayerRenderer::ShadowSpec{Qt::black, 4, QSizeF(2, -2), 0.8f};
    boxed.attributedText = std::vector<TextRun>{{0, 2, QColor(255, 200, 0), std::nullopt}};
    auto golden = renderText(boxed);
    ASSERT_TRUE(golden);
    EXPECT_EQ(test::matchesGolden(test::toImage(golden->frame), "text_box_shadow", 8), "");
}

// Both compositors render text on their own threads at once; results match the GUI thread's.
TEST(TextLayerRenderer, RendersOnWorkerThreadsAlike) {
    TextLayerRenderer::registerFonts();
    auto reference = renderText(spec("Threads alike"));
    ASSERT_TRUE(reference);
    std::vector<std::optional<TextLayerRenderer::RenderedText>> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = renderText(spec("Threads alike")); });
    for (auto& t : threads)
        t.join();
    for (auto& r : results) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->size, reference->size);
        EXPECT_EQ(test::maxDifference(test::toImage(r->frame), test::toImage(reference->frame)), 0);
    }
}

bool sameBytes(const platform::raster::Frame8& a, const platform::raster::Frame8& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width()) * 4) != 0) return false;
    return true;
}

// Words in their own colours over a box with a shadow, at 2 pixels per output pixel.
RenderSpec colouredWords(const QColor& first, const QColor& second) {
    RenderSpec s = spec("one two three ");
    QFont semibold = TextLayerRenderer::fontForName(QStringLiteral("SF Pro"), 24);
    semibold.setWeight(QFont::DemiBold);
    s.attributedText =
        std::vector<TextRun>{{0, 4, first, semibold}, {4, 4, second, semibold}, {8, 6, Qt::white, semibold}};
    s.alignment = 2;
    s.padding = QSizeF(12, 8);
    s.backgroundColor = QColor(20, 20, 20);
    s.backgroundOpacity = 0.6;
    s.cornerRadius = 8;
    s.shadow = TextLayerRenderer::ShadowSpec{Qt::black, 8, QSizeF(0, -4), 1.0f};
    s.contentsScale = 2;
    return s;
}

// The shadow is the glyphs' shape in the shadow colour, whatever colours the words take:
// where only the shadow reaches (outside every glyph), the pixels are black.
TEST(TextLayerRenderer, ColouredWordsCastTheShadowColour) {
    RenderSpec shadowed = colouredWords(QColor(255, 215, 0), Qt::white);
    shadowed.backgroundOpacity = 0;
    RenderSpec bare = shadowed;
    bare.shadow.reset();
    const auto withShadow = renderText(shadowed), without = renderText(bare);
    ASSERT_TRUE(withShadow && without);
    int shadowOnly = 0;
    for (int y = 0; y < withShadow->frame.height(); ++y)
        for (int x = 0; x < withShadow->frame.width(); ++x) {
            const int a = alphaAt(*withShadow, x, y);
            if (alphaAt(*without, x, y) > 0 || a < 16) continue;
            ++shadowOnly;
            const auto* p = withShadow->frame.row(y) + 4 * x;
            ASSERT_LE(std::max({p[0], p[1], p[2]}), 2) << x << "," << y << " alpha " << a;
        }
    EXPECT_GT(shadowOnly, 500);
}

// A box prepared once and drawn in the colours of one frame after another has the bytes of
// rendering each frame's box from nothing; drawing the same colours again hands back the
// same picture.
TEST(TextLayerRenderer, APreparedBoxDrawsTheBytesOfAFreshRender) {
    const RenderSpec first = colouredWords(Qt::white, Qt::white);
    const auto prepared = TextLayerRenderer::PreparedText::prepare(first);
    ASSERT_TRUE(prepared);
    for (int i = 0; i <= 12; ++i) {
        const double f = i / 12.0;
        const QColor a = QColor::fromRgbF(1, float(1 - 0.16 * f), float(1 - f)),
                     b = QColor::fromRgbF(1, float(0.84 + 0.16 * f), float(f));
        const auto fresh = renderText(colouredWords(a, b));
        const auto drawn = prepared->draw(Qt::white, {a, b});
        ASSERT_TRUE(fresh && drawn);
        EXPECT_EQ(drawn->size, fresh->size);
        EXPECT_TRUE(sameBytes(drawn->frame, fresh->frame)) << i;
        const auto again = prepared->draw(Qt::white, {a, b});
        EXPECT_EQ(again->frame.bytes(), drawn->frame.bytes());
    }
    // plain text in another colour
    RenderSpec plain = spec("Plain line");
    plain.shadow = TextLayerRenderer::ShadowSpec{Qt::black, 6, QSizeF(0, -2), 0.8f};
    const auto line = TextLayerRenderer::PreparedText::prepare(plain);
    plain.textColor = QColor(0, 200, 255);
    EXPECT_TRUE(sameBytes(line->draw(plain.textColor)->frame, renderText(plain)->frame));
    EXPECT_FALSE(TextLayerRenderer::PreparedText::prepare(spec(QString())));
}

// The glyphs are painted band by band on the raster threads: whatever the split, the bytes
// are those one thread paints, for one line and for lines wrapped one under another (glyphs
// across the seams between bands).
TEST(TextLayerRenderer, BandsOfRowsPaintTheBytesOfOneThread) {
    RenderSpec wrapped = colouredWords(QColor(255, 215, 0), QColor(40, 200, 255));
    wrapped.text = QStringLiteral("one two three four five six seven eight nine ten");
    wrapped.maxWidth = 120;
    for (const RenderSpec& s : {colouredWords(QColor(255, 215, 0), Qt::white), wrapped}) {
        platform::raster::BandPool single(1);
        std::optional<TextLayerRenderer::RenderedText> reference;
        {
            platform::raster::BandPool::Use use(single);
            reference = renderText(s);
        }
        ASSERT_TRUE(reference);
        ASSERT_GE(reference->frame.height(), 64); // tall enough to be split
        for (int threads : {2, 3, 4}) {
            platform::raster::BandPool pool(threads);
            platform::raster::BandPool::Use use(pool);
            const auto prepared = TextLayerRenderer::PreparedText::prepare(s);
            ASSERT_TRUE(prepared);
            // a fresh drawing, then one in other colours and back
            EXPECT_TRUE(sameBytes(prepared->draw(s.textColor)->frame, reference->frame)) << threads;
            prepared->draw(Qt::red, {Qt::green, Qt::blue});
            EXPECT_TRUE(sameBytes(prepared->draw(s.textColor)->frame, reference->frame)) << threads;
        }
    }
}

} // namespace
