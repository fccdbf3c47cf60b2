/*
 * Lays out word runs as wrapped, positioned lines and paints them over a blurred shadow. The
 * constructor does all measuring once: it joins the runs, records colour ranges, breaks lines and
 * fixes the height. Drawing then reuses that layout for both the shadow image and the visible
 * glyphs, so the two break at the same places.
 */
#include "ui/teleprompter/TeleprompterTextLayout.h"

#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zavoro::ui::teleprompter {

double rowLineSpacing(double fontSize, double factor) {
    // The floor takes over for small text: at size 10 the factor 0.18 gives 1.8, so 2 is used,
    // while size 30 gives 5.4.
    return std::max(factor * fontSize, 2.0);
}

TeleprompterTextLayout::TeleprompterTextLayout(const std::vector<TextRun>& runs, double fontSize,
                                               double width, QFont::Weight weight, double lineSpacingFactor) {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const TextRun& run : runs) {
        if (run.highlighted) {
            QTextCharFormat f;
            f.setForeground(kit::design::accentOrange());
            // The range starts at the text's length so far, so it must be recorded before this
            // run's own text is appended.
            formats.append({int(text.size()), int(run.text.size()), f});
        }
        text += run.text;
    }
    layout_ = std::make_unique<QTextLayout>(text, ui::kit::systemFont(fontSize, weight));
    QTextOption option(Qt::AlignLeft);
    // Breaks between words where possible, and inside a word only when it is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    layout_->setFormats(formats);
    const double spacing = rowLineSpacing(fontSize, lineSpacingFactor);
    layout_->beginLayout();
    double y = 0;
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(std::max(width, 1.0));
        // The first line is placed at y 0 and gets no spacing. Spacing therefore falls between
        // lines only: three lines add it twice to the height.
        if (y > 0) y += spacing;
        line.setPosition({0, y});
        y += line.height();
    }
    layout_->endLayout();
    height_ = std::ceil(y);
}

int TeleprompterTextLayout::lineCount() const {
    return layout_->lineCount();
}

void TeleprompterTextLayout::draw(QPainter& painter, QPointF origin) const {
    const QRectF box = layout_->boundingRect();
    if (box.isEmpty()) return;
    // The shadow: the glyphs' coverage blurred by 2, black at 0.9, one pixel down.
    const double dpr = ui::kit::paintingPixelRatio(painter);
    const int pad = 4;
    // The image is sized in device pixels, with padding on each side so the blur has room to
    // spread. A 100 by 20 box becomes 108 by 28, or 216 by 56 pixels at ratio 2.
    QImage shadow((box.size() + QSizeF(2 * pad, 2 * pad)).toSize() * dpr,
                  QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(dpr);
    shadow.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the image's pixels.
        QPainter p(&shadow);
        p.setPen(Qt::white);
        layout_->draw(&p, QPointF(pad, pad) - box.topLeft());
    }
    ui::kit::blurAlpha(shadow, int(std::lround(2 * dpr)));
    painter.save();
    // Multiplied, not replaced, so a fade already set on the caller's painter also applies to the
    // shadow.
    painter.setOpacity(painter.opacity() * 0.9);
    // Takes back the padding and the box offset used while rendering the image; the 1 is the
    // downward shift.
    painter.drawImage(origin + box.topLeft() + QPointF(-pad, 1 - pad), shadow);
    painter.restore();
    painter.save();
    // White applies to text without a format of its own; highlighted ranges bring their own
    // foreground colour.
    painter.setPen(Qt::white);
    layout_->draw(&painter, origin);
    painter.restore();
}

} // namespace zavoro::ui::teleprompter
