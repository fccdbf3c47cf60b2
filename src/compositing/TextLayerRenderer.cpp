#include "compositing/TextLayerRenderer.h"

#include "compositing/CompositingUtilities.h"
#include "platform/raster/BandPool.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Gaussian.h"
#include "platform/raster/PainterBridge.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <cstring>

namespace zavoro::compositing::TextLayerRenderer {

namespace {

// Inter, bundled with the system's fonts; registered once from its files.
QString interfaceFamily() {
    static const QString family = [] {
        QString name;
        for (const char* file : {"/usr/share/fonts/opentype/inter/Inter-Regular.otf",
                                 "/usr/share/fonts/opentype/inter/Inter-Medium.otf",
                                 "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf",
                                 "/usr/share/fonts/opentype/inter/Inter-Bold.otf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (name.isEmpty() && !families.isEmpty()) name = families.front();
        }
        return name.isEmpty() ? QStringLiteral("Sans Serif") : name;
    }();
    return family;
}

// A paint device at 72 dpi, so that one point is one output pixel in layouts.
QImage& layoutDevice() {
    thread_local QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        img.setDotsPerMeterX(2835);
        img.setDotsPerMeterY(2835);
        return img;
    }();
    return device;
}

Qt::Alignment alignmentOf(int a) {
    switch (a) {
    case 0:
        return Qt::AlignLeft;
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeading;
    }
}

// Lays the text out at `width`; returns the bounding size of its lines.
QSizeF layOut(QTextLayout& layout, double width) {
    layout.beginLayout();
    double y = 0, w = 0;
    const double leading = QFontMetricsF(layout.font(), &layoutDevice()).leading();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
        w = std::max(w, line.naturalTextWidth());
    }
    layout.endLayout();
    return {w, std::max(y - leading, 0.0)};
}

} // namespace

void registerFonts() {
    interfaceFamily();
}

QFont fontForName(const QString& name, double pixelSize) {
    QFont font(name == QStringLiteral("SF Pro") || name == QStringLiteral(".AppleSystemUIFont") ||
                       name.isEmpty()
                   ? interfaceFamily()
                   : name);
    font.setPointSizeF(std::clamp(pixelSize, 0.5, 4000.0));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

struct PreparedText::Impl {
    QString text;
    QString fontName;
    double fontSize = 0;
    QTextOption option;
    std::vector<TextRun> runs; // the runs in their own colours and fonts
    double width = 1;          // the text's own box, where lines are aligned
    QPointF origin;
    QSizeF box;
    double scale = 1;
    int pw = 0, ph = 0;
    platform::raster::Frame8 under; // background and shadow; null when there is neither
    // the last drawing and its colours
    platform::raster::Frame8 last;
    QColor lastText;
    std::vector<QColor> lastRuns;
};

PreparedText::PreparedText(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
PreparedText::~PreparedText() = default;

std::shared_ptr<PreparedText> PreparedText::prepare(const RenderSpec& spec) {
    if (spec.text.isEmpty()) return nullptr;
    const double scale =
        spec.contentsScale > 0 && std::isfinite(spec.contentsScale) ? std::min(spec.contentsScale, 8.0) : 1.0;
    auto d = std::make_unique<Impl>();
    d->text = spec.text;
    d->fontName = spec.fontName;
    d->fontSize = spec.fontSize;
    d->option = QTextOption(alignmentOf(spec.alignment));
    d->option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The shadow's glyphs take the runs' fonts but never their colours.
    QList<QTextLayout::FormatRange> shapes;
    if (spec.attributedText)
        for (const TextRun& run : *spec.attributedText) {
            QTextLayout::FormatRange r;
            r.start = run.start;
            r.length = run.length;
            if (run.font) r.format.setFont(*run.font);
            shapes << r;
            d->runs.push_back(run);
        }

    // Plain text: the string is laid out as it stands, never parsed as markup.
    QTextLayout layout(d->text, fontForName(d->fontName, d->fontSize), &layoutDevice());
    layout.setTextOption(d->option);
    layout.setFormats(shapes);
    const double wrap = spec.maxWidth > 0 && std::isfinite(spec.maxWidth) ? spec.maxWidth : 1e9;
    const QSizeF natural = layOut(layout, wrap);
    const double tw = std::ceil(natural.width()), th = std::ceil(natural.height());
    d->width = std::max(tw, 1.0);
    layOut(layout, d->width); // align within the text's own box

    const double boxW = std::max(std::ceil(tw + 2 * spec.padding.width()), 1.0);
    const double boxH = std::max(std::ceil(th + 2 * spec.padding.height()), 1.0);
    if (!std::isfinite(boxW) || !std::isfinite(boxH)) return nullptr;
    d->pw = bitmapSide(boxW * scale);
    d->ph = bitmapSide(boxH * scale);
    d->box = QSizeF(boxW, boxH);
    d->scale = scale;
    d->origin = QPointF(spec.padding.width(), spec.padding.height());
    const bool background = spec.backgroundColor && spec.backgroundOpacity > 0;
    const bool shadowed = spec.shadow && spec.shadow->opacity > 0;
    if (background || shadowed) {
        d->under = platform::raster::FramePool::shared().frame8(d->pw, d->ph);
        if (d->under.isNull()) return nullptr;
    }
    if (background) {
        QImage view = platform::raster::painterImage(d->under);
        view.setDotsPerMeterX(2835);
        view.setDotsPerMeterY(2835);
        QPainter p(&view);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        QColor bg = *spec.backgroundColor;
        bg.setAlphaF(float(std::clamp(spec.backgroundOpacity, 0.0, 1.0)));
        QPainterPath box;
        box.addRoundedRect(QRectF(0, 0, boxW, boxH), spec.cornerRadius, spec.cornerRadius);
        p.fillPath(box, bg);
    }
    if (shadowed) {
        // The glyphs in the shadow colour on their own canvas, blurred, under the text.
        platform::raster::Frame8 shadow = platform::raster::FramePool::shared().frame8(d->pw, d->ph);
        QImage sv = platform::raster::painterImage(shadow);
        sv.setDotsPerMeterX(2835);
        sv.setDotsPerMeterY(2835);
        {
            QPainter sp(&sv);
            sp.setRenderHint(QPainter::TextAntialiasing);
            sp.scale(scale, scale);
            sp.setPen(spec.shadow->color);
            layout.draw(&sp, d->origin + QPointF(spec.shadow->offset.width(), -spec.shadow->offset.height()),
                        {});
        }
        platform::raster::gaussianBlur(shadow, shadow.rect(), spec.shadow->radius / 2 * scale);
        platform::raster::over(d->under, shadow, {0, 0}, std::clamp(double(spec.shadow->opacity), 0.0, 1.0));
    }
    return std::shared_ptr<PreparedText>(new PreparedText(std::move(d)));
}

std::optional<RenderedText> PreparedText::draw(const QColor& textColor,
                                               const std::vector<QColor>& runColors) {
    Impl& d = *d_;
    if (!d.last.isNull() && d.lastText == textColor && d.lastRuns == runColors)
        return RenderedText{d.last, d.box, d.scale};
    platform::raster::Frame8 frame =
        platform::raster::FramePool::shared().frame8(d.pw, d.ph, d.under.isNull());
    if (frame.isNull()) return std::nullopt;
    std::vector<TextRun> runs = d.runs;
    for (std::size_t i = 0; i < runs.size() && i < runColors.size(); ++i)
        runs[i].color = runColors[i];
    // Each band of rows is painted on its own, clipped to its rows, by a layout, fonts and
    // formats of its own (Qt's text objects share state that is not safe to read from
    // several threads at once): a glyph's pixels are the same whichever band paints them.
    // Colours take part in the layout's formats, so the glyphs are laid out again (shaping
    // is a small part of drawing them); lines fall as in the prepared layout.
    platform::raster::BandPool::shared().run(
        d.ph,
        [&](int y0, int y1) {
            if (!d.under.isNull())
                for (int y = y0; y < y1; ++y)
                    std::memcpy(frame.row(y), d.under.row(y), std::size_t(d.pw) * 4);
            QList<QTextLayout::FormatRange> formats;
            for (const TextRun& run : runs) {
                QTextLayout::FormatRange r;
                r.start = run.start;
                r.length = run.length;
                if (run.font) r.format.setFont(*run.font);
                r.format.setForeground(run.color);
                formats << r;
            }
            QTextLayout layout(d.text, fontForName(d.fontName, d.fontSize), &layoutDevice());
            layout.setTextOption(d.option);
            layout.setFormats(formats);
            layOut(layout, d.width);
            QImage view = platform::raster::painterImage(frame);
            view.setDotsPerMeterX(2835);
            view.setDotsPerMeterY(2835);
            QPainter p(&view);
            p.setClipRect(QRect(0, y0, d.pw, y1 - y0));
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(d.scale, d.scale);
            p.setPen(textColor);
            // The runs' colours are the layout's own formats, so the glyphs are drawn once, as the
            // shadow's are; given again as selections, every run would be drawn a second time over
            // itself, its edges blended twice.
            layout.draw(&p, d.origin);
        },
        0, 48);
    d.last = frame;
    d.lastText = textColor;
    d.lastRuns = runColors;
    return RenderedText{std::move(frame), d.box, d.scale};
}

std::optional<RenderedText> renderText(const RenderSpec& spec) {
    auto prepared = PreparedText::prepare(spec);
    if (!prepared) return std::nullopt;
    return prepared->draw(spec.textColor);
}

} // namespace zavoro::compositing::TextLayerRenderer
