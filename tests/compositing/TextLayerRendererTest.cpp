#include "compositing/TextLayerRenderer.h"
#include "platform/raster/PainterBridge.h"
#include "support/GoldenImages.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zavoro;
using namespace zavoro::compositing;
using TextLayerRenderer::renderText;
using TextLayerRenderer::RenderSpec;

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
    for (auto& t : threads) t.join();
    for (auto& r : results) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->size, reference->size);
        EXPECT_EQ(test::maxDifference(test::toImage(r->frame), test::toImage(reference->frame)), 0);
    }
}

} // namespace
