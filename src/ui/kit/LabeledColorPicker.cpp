/*
 * Shows a caption beside a button that paints the current colour, and edits that colour through a
 * dialog. The row owns the colour; the button keeps only a reference and reads it on each paint.
 * Picked colours and outside writes both pass through setColor, which stores, repaints and
 * signals.
 */
#include "ui/kit/LabeledColorPicker.h"

#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
constexpr int kWell = 24, kTrailing = 8;

// The well: the colour on a checkerboard (so translucency shows), in a thin outline.
class ColorWell : public QAbstractButton {
public:
    ColorWell(const LabeledColorPicker& owner, ThemeManager& theme, QWidget* parent)
        : QAbstractButton(parent), owner_(owner), theme_(theme) {
        setFixedSize(kWell, kWell);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the one-pixel outline on pixel centres, so it stays sharp.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = continuousRoundedRect(r, 5);
        p.save();
        p.setClipPath(shape);
        // Cells are 6 pixels wide, four per side: (6, 0) gives 1 and is grey, (6, 6) gives 2 and
        // is white.
        for (int y = 0; y < kWell; y += 6)
            for (int x = 0; x < kWell; x += 6)
                p.fillRect(x, y, 6, 6, ((x + y) / 6) % 2 ? QColor(204, 204, 204) : QColor(Qt::white));
        p.fillRect(r, owner_.color());
        // Drops the clip before the outline is drawn, as it would cut off the stroke's outer half.
        p.restore();
        p.setPen(QPen(theme_.colors().buttonOutline, 1));
        p.drawPath(shape);
    }

private:
    const LabeledColorPicker& owner_;
    ThemeManager& theme_;
};

QFont captionFont() {
    return font(TextStyle::caption);
}
} // namespace

LabeledColorPicker::LabeledColorPicker(ThemeManager& theme, QString label, QColor color, bool supportsOpacity,
                                       QWidget* parent)
    : QWidget(parent), theme_(theme), label_(std::move(label)), color_(color),
      supportsOpacity_(supportsOpacity), well_(new ColorWell(*this, theme, this)) {
    well_->setAccessibleName(label_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(well_, &QAbstractButton::clicked, this, &LabeledColorPicker::openDialog);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, [this] {
        update();
        // The button is a widget of its own and needs its own repaint for the new outline colour.
        well_->update();
    });
}

void LabeledColorPicker::setColor(const QColor& color) {
    if (color == color_) return;
    // Stored before the signal, so that slots calling color() see the new value.
    color_ = color;
    well_->update();
    emit colorChanged(color_);
}

QSize LabeledColorPicker::sizeHint() const {
    const double text = QFontMetricsF(captionFont()).horizontalAdvance(label_);
    // A caption 60.3 wide gives 61 + 8 + 24 + 8 = 101.
    return {int(std::ceil(text)) + 8 + kWell + kTrailing, kWell};
}

void LabeledColorPicker::openDialog() {
    // The dialog deletes itself on closing, which clears this guarded pointer; a later click then
    // builds a new one.
    if (dialog_) {
        dialog_->raise();
        return;
    }
    dialog_ = new QColorDialog(color_, this);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->setOption(QColorDialog::DontUseNativeDialog);
    dialog_->setOption(QColorDialog::ShowAlphaChannel, supportsOpacity_);
    dialog_->setWindowTitle(label_);
    // Emitted only when the user accepts, so cancelling leaves the colour unchanged.
    connect(dialog_, &QColorDialog::colorSelected, this, [this](const QColor& picked) {
        QColor c = picked;
        if (!supportsOpacity_) c.setAlpha(255);
        setColor(c);
    });
    dialog_->open();
}

void LabeledColorPicker::resizeEvent(QResizeEvent*) {
    // No layout manages the button, so it is placed by hand at each resize.
    well_->move(width() - kTrailing - kWell, (height() - kWell) / 2);
}

void LabeledColorPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(captionFont());
    p.setPen(theme_.colors().textSecondary);
    const int wellLeft = width() - kTrailing - kWell;
    // The clamp covers rows narrower than 40 pixels, where no caption space remains.
    p.drawText(QRectF(0, 0, std::max(0, wellLeft - 8), height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
}

} // namespace zavoro::ui::kit
