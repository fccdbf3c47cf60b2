#include "compositing/TextLayerRenderer.h"

#include "compositing/CompositingUtilities.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Gaussian.h"
#include "platform/raster/PainterBridge.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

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
    case 0: return Qt::AlignLeft;
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignJustify;
    default: return Qt::AlignLeading;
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
    QFont font(name == QStringLiteral("SF Pro") || name == QStringLiteral(".AppleSystemUIFont") || name.isEmpty()
                   ? interfaceFamily()
                   : name);
    font.setPointSizeF(std::clamp(pixelSize, 0.5, 4000.0));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

std::optional<RenderedText> renderText(const RenderSpec& spec) {
    if (spec.text.isEmpty()) return std::nullopt;
    const double scale = spec.contentsScale > 0 && std::isfinite(spec.contentsScale) ? std::min(spec.contentsScale, 8.0) : 1.0;
    const QFont font = fontForName(spec.fontName, spec.fontSize);
    QTextOption option(alignmentOf(spec.alignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Plain text: the string is laid out as it stands, never parsed as markup.
    QTextLayout layout(spec.text, font, &layoutDevice());
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    if (spec.attributedText)
        for (const TextRun& run : *spec.attributedText) {
            QTextLayout::FormatRange r;
            r.start = run.start;
            r.length = run.length;
            r.format.setForeground(run.color);
            if (run.font) r.format.setFont(*run.font);
            formats << r;
        }
    layout.setFormats(formats);
    const double wrap = spec.maxWidth > 0 && std::isfinite(spec.maxWidth) ? spec.maxWidth : 1e9;
    const QSizeF natural = layOut(layout, wrap);
    const double tw = std::ceil(natural.width()), th = std::ceil(natural.height());
    layOut(layout, std::max(tw, 1.0)); // align within the text's own box

    const double boxW = std::max(std::ceil(tw + 2 * spec.padding.width()), 1.0);
    const double boxH = std::max(std::ceil(th + 2 * spec.padding.height()), 1.0);
    if (!std::isfinite(boxW) || !std::isfinite(boxH)) return std::nullopt;
    const int pw = bitmapSide(boxW * scale), ph = bitmapSide(boxH * scale);
    raster::Frame8 frame = raster::FramePool::shared().frame8(pw, ph);
    if (frame.isNull()) return std::nullopt;

    QImage view = raster::painterImage(frame);
    view.setDotsPerMeterX(2835);
    view.setDotsPerMeterY(2835);
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    if (spec.backgroundColor && spec.backgroundOpacity > 0) {
        QColor bg = *spec.backgroundColor;
        bg.setAlphaF(float(std::clamp(spec.backgroundOpacity, 0.0, 1.0)));
        QPainterPath box;
        box.addRoundedRect(QRectF(0, 0, boxW, boxH), spec.cornerRadius, spec.cornerRadius);
        p.fillPath(box, bg);
    }
    const QPointF origin(spec.padding.width(), spec.padding.height());
    if (spec.shadow && spec.shadow->opacity > 0) {
        // The glyphs in the shadow colour on their own canvas, blurred, under the text.
        raster::Frame8 shadow = raster::FramePool::shared().frame8(pw, ph);
        QImage sv = raster::painterImage(shadow);
        sv.setDotsPerMeterX(2835);
        sv.setDotsPerMeterY(2835);
        {
            QPainter sp(&sv);
            sp.setRenderHint(QPainter::TextAntialiasing);
            sp.scale(scale, scale);
            sp.setPen(spec.shadow->color);
            layout.draw(&sp, origin + QPointF(spec.shadow->offset.width(), -spec.shadow->offset.height()), {});
        }
        raster::gaussianBlur(shadow, shadow.rect(), spec.shadow->radius / 2 * scale);
        p.end();
        raster::over(frame, shadow, {0, 0}, std::clamp(double(spec.shadow->opacity), 0.0, 1.0));
        p.begin(&view);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
    }
    p.setPen(spec.textColor);
    layout.draw(&p, origin, formats);
    p.end();
    return RenderedText{std::move(frame), QSizeF(boxW, boxH), scale};
}

} // namespace zavoro::compositing::TextLayerRenderer
