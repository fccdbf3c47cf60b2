/*
 * Draws the subtitle clips active at the plan's time, each as a box centred across the canvas.
 * drawSubtitles scales a clip's sizes to the canvas, then hands it to drawDropIn or draws it as
 * one line, with a colour per word under the highlight. Both paths take laid-out text from the
 * composer state's subtitleCache and give draw() the colours of the moment. The cache key holds no
 * time, so whatever shapes the layout must be in the key, and whatever changes with time must
 * reach draw() or the placing of the image.
 */
#include "compositing/Layers.h"
#include "compositing/TextLayerRenderer.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <memory>

namespace zavoro::compositing {

namespace {

using timeline::SubtitleClipData;

// Sizes in canvas pixels, already multiplied by k; density is the number of image pixels per
// canvas pixel.
struct SubtitleGeometry {
    double k, fontPx, padH, padV, density;
};

// f = 0 gives a and f = 1 gives b, alpha included; f is not clamped here.
QColor blendColor(const timeline::Color& a, const timeline::Color& b, double f) {
    return qcolor(timeline::Color{a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f,
                                  a.blue + (b.blue - a.blue) * f, a.alpha + (b.alpha - a.alpha) * f},
                  a.alpha + (b.alpha - a.alpha) * f);
}

// The words coloured by the highlight, each followed by a space.
std::optional<std::vector<TextRun>>
highlightedRuns(const SubtitleClipData& d, QString& text, std::optional<std::size_t> active,
                const std::optional<timeline::SubtitleWordTransition>& transition, double fontPx) {
    QFont font = TextLayerRenderer::fontForName(QStringLiteral("SF Pro"), fontPx);
    font.setWeight(QFont::Weight(int(timeline::fontWeightFromName(d.fontWeight))));
    std::vector<TextRun> runs;
    text.clear();
    for (std::size_t i = 0; i < d.words.size(); ++i) {
        double f = 0;
        // A transition takes precedence over the active word: while there is one, words other than
        // its two keep f = 0, the plain text colour.
        if (transition) {
            if (i == transition->currentIndex)
                f = 1 - std::pow(1 - transition->progress, 3);
            else if (i == transition->nextIndex)
                f = std::pow(transition->progress, 3);
        } else if (active && *active == i) {
            f = 1;
        }
        const QString word = QString::fromStdString(d.words[i].text) + QLatin1Char(' ');
        // A run starts at the text's length so far and includes its word's space, so the runs meet
        // without gaps: "Hi" and "you" give (0, 3) and (3, 4) over "Hi you ".
        runs.push_back(
            {int(text.size()), int(word.size()), blendColor(d.textColor, d.highlightColor, f), font});
        text += word;
    }
    return runs;
}

TextLayerRenderer::RenderSpec lineSpec(const SubtitleClipData& d, const SubtitleGeometry& g, double W) {
    TextLayerRenderer::RenderSpec spec;
    spec.text = QString::fromStdString(d.text);
    spec.fontName = QString::fromStdString(d.font);
    spec.fontSize = g.fontPx;
    spec.textColor = qcolor(d.textColor, d.textColor.alpha);
    spec.alignment = 2;
    spec.maxWidth = 0.85 * W;
    spec.padding = QSizeF(g.padH, g.padV);
    spec.backgroundColor = qcolor(d.backgroundColor, d.backgroundColor.alpha);
    spec.backgroundOpacity = d.backgroundOpacity;
    spec.cornerRadius = d.backgroundCornerRadius * g.k;
    // The radius decides whether there is a shadow; an offset alone gives none. The vertical
    // offset changes sign on its way into the spec: 4 at k = 2 becomes -8.
    if (d.shadowRadius > 0)
        spec.shadow =
            TextLayerRenderer::ShadowSpec{qcolor(d.shadowColor, d.shadowColor.alpha), d.shadowRadius * g.k,
                                          QSizeF(d.shadowOffsetX * g.k, -d.shadowOffsetY * g.k), 1.0f};
    spec.contentsScale = g.density;
    return spec;
}

// One rule for both compositors: the box's top edge, canvas y down.
double boxTop(SubtitleClipData::SubtitlePosition p, double H, double h) {
    // For H = 1080 and a box 100 high, the top edge is at 86.4, 490 or 893.6 for top, centre and
    // bottom.
    switch (p) {
    case SubtitleClipData::SubtitlePosition::top:
        return 0.08 * H;
    case SubtitleClipData::SubtitlePosition::center:
        return (H - h) / 2;
    case SubtitleClipData::SubtitlePosition::bottom:
        break;
    }
    return H - 0.08 * H - h;
}

QString key(const char* kind, const SubtitleClipData& d, double W, double H, const QString& state) {
    // The clip's JSON stands for its fields in the key, so a new field that affects the layout
    // must be written to the JSON, or an outdated line would be reused.
    nlohmann::ordered_json j = d;
    return QStringLiteral("%1|%2|%3x%4|%5")
        .arg(QLatin1String(kind), QString::fromStdString(j.dump()))
        .arg(W)
        .arg(H)
        .arg(state);
}

// What a subtitle line keeps between frames: its box laid out with the background and shadow
// under the glyphs, and for "Drop In" one prepared word after the box (null where a word gives
// no picture). Keyed by every field and the output size, never by the time: only the glyphs'
// colours change from frame to frame.
using Prepared = std::vector<std::shared_ptr<TextLayerRenderer::PreparedText>>;

template <class P>
std::optional<Prepared> prepared(LayerContext<P>& cx, const QString& k,
                                 const std::function<Prepared()>& make) {
    return cx.state.subtitleCache.get(k, [&]() -> std::optional<Prepared> {
        Prepared p = make();
        // The first entry is the box, and callers use front() without checking it, so a result
        // without a box counts as none. Null words after it are allowed.
        if (p.empty() || !p.front()) return std::nullopt;
        return p;
    });
}

// Back from image pixels to canvas units: 600 pixels at a scale of 2 are 300 wide.
QSizeF boxOf(const TextLayerRenderer::RenderedText& r) {
    return QSizeF(r.frame.width() / r.contentsScale, r.frame.height() / r.contentsScale);
}

TextLayerRenderer::RenderSpec dropInWordSpec(const SubtitleClipData& d, const SubtitleGeometry& g, double W,
                                             std::size_t i) {
    TextLayerRenderer::RenderSpec w;
    w.text = QString::fromStdString(d.words[i].text);
    w.fontName = QString::fromStdString(d.font);
    w.fontSize = g.fontPx;
    // Transparent only for the preparation; drawDropIn passes draw() the same colour with the
    // word's progress as alpha.
    w.textColor = qcolor(d.highlightColor, 0);
    w.alignment = 0;
    w.maxWidth = 0.85 * W;
    w.contentsScale = g.density;
    return w;
}

template <class P>
void drawDropIn(LayerContext<P>& cx, const SubtitleClipData& d, const SubtitleGeometry& g, double u,
                double D) {
    const double W = cx.width(), H = cx.height();
    QStringList parts;
    for (const auto& w : d.words)
        parts << QString::fromStdString(w.text);
    auto spec = lineSpec(d, g, W);
    // The box is measured from the joined words and not from the clip's own text, so that it fits
    // the words laid on it one by one.
    spec.text = parts.join(QLatin1Char(' '));
    const auto line = prepared(cx, key("subtitle-dropin", d, W, H, {}), [&] {
        Prepared p{TextLayerRenderer::PreparedText::prepare(spec)};
        // Null results are pushed too, which keeps word i at index i + 1.
        for (std::size_t i = 0; i < d.words.size(); ++i)
            p.push_back(TextLayerRenderer::PreparedText::prepare(dropInWordSpec(d, g, W, i)));
        return p;
    });
    if (!line) return;
    // Drawn even when it is not laid on the canvas, because its size places the words.
    const auto boxImage = line->front()->draw(spec.textColor);
    if (!boxImage) return;
    const QSizeF box = boxOf(*boxImage);
    const QPointF b((W - box.width()) / 2, boxTop(d.position, H, box.height()));
    if (d.backgroundOpacity > 0) drawOverlayImage(cx, boxImage->frame, QRectF(b, box));
    double x = b.x() + g.padH;
    // With the box's top at 890, height 100, padV 14 and a 40 pixel font this is 890 + 100 - 14 -
    // 10 = 966.
    const double baseline = b.y() + box.height() - g.padV - 0.25 * g.fontPx; // the words' bottom at rest
    const double gap = 0.3 * g.fontPx;
    const auto drops = d.dropInProgress(u, D);
    for (std::size_t i = 0; i < d.words.size() && i < drops.size() && i + 1 < line->size(); ++i) {
        const double f = drops[i].progress;
        const auto& word = (*line)[i + 1];
        // Progress may be below 0, which is no valid alpha, hence the floor.
        const auto image = word ? word->draw(qcolor(d.highlightColor, std::max(f, 0.0))) : std::nullopt;
        if (!image) continue;
        const QSizeF size = boxOf(*image);
        // A word still too faint to show is not drawn but advances x all the same, so later words
        // do not shift when it appears. A positive offset lifts a word above its resting place.
        if (f > 0.01)
            drawOverlayImage(cx, image->frame,
                             QRectF(QPointF(x, baseline - size.height() - drops[i].offset), size));
        // A word 120 wide at a 40 pixel font moves x on by 120 + 12 = 132.
        x += std::min(0.85 * W, size.width()) + gap;
    }
}

} // namespace

template <class P> void drawSubtitles(LayerContext<P>& cx) {
    const double W = cx.width(), H = cx.height(), t = cx.plan.time;
    // Sizes are given for a canvas whose shorter side is 1080: at 3840 × 2160 k is 2, and a font
    // size of 48 becomes 96 pixels.
    const double k = std::min(W, H) > 0 ? std::min(W, H) / 1080 : 1;
    for (const auto* clip : cx.instruction.template activeClips<ClipType::subtitle>(t)) {
        const SubtitleClipData& d = clip->data;
        const double u = t - clip->clip.startTime, D = clip->clip.duration;
        // The density is 2k held between 1 and 2: k = 0.5 gives 1, k = 2/3 gives 1.33, and from k
        // = 1 upwards it stays 2.
        const SubtitleGeometry g{k, d.fontSize * k, d.backgroundPadding * k, 0.7 * d.backgroundPadding * k,
                                 std::min(std::max(2 * k, 1.0), 2.0)};
        if (d.animationEnabled && d.animationType == SubtitleClipData::SubtitleAnimationType::dropIn) {
            drawDropIn(cx, d, g, u, D);
            continue;
        }
        // words are coloured only by the highlight animation
        const bool highlight =
            d.animationEnabled && d.animationType == SubtitleClipData::SubtitleAnimationType::highlight;
        const auto active = highlight ? d.activeWordIndex(u, D) : std::nullopt;
        const auto transition = highlight ? d.wordTransition(u, D) : std::nullopt;
        auto spec = lineSpec(d, g, W);
        std::vector<QColor> colors;
        // A highlighted clip without words falls back to its plain text and leaves `colors` empty.
        if (highlight && !d.words.empty()) {
            QString text;
            spec.attributedText = highlightedRuns(d, text, active, transition, g.fontPx);
            spec.text = text;
            // Collected apart from the runs because a line found in the cache was prepared with an
            // earlier frame's colours; these replace them in draw().
            for (const TextRun& run : *spec.attributedText)
                colors.push_back(run.color);
        }
        // On a hit the spec built above is not laid out again; only its text colour and `colors`
        // are still used.
        const auto line = prepared(cx, key("subtitle", d, W, H, {}),
                                   [&] { return Prepared{TextLayerRenderer::PreparedText::prepare(spec)}; });
        const auto image = line ? line->front()->draw(spec.textColor, colors) : std::nullopt;
        if (!image) continue;
        const QSizeF box = boxOf(*image);
        drawOverlayImage(cx, image->frame,
                         QRectF(QPointF((W - box.width()) / 2, boxTop(d.position, H, box.height())), box));
    }
}

// The definition is in this source file, so both pixel types are instantiated here for callers
// elsewhere.
template void drawSubtitles<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&);
template void drawSubtitles<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&);

} // namespace zavoro::compositing
