#pragma once
// One row of an editor panel: a caption at the leading edge and a 24-point colour well at the
// trailing end that opens Qt's own colour dialog (with an opacity control only when the colour
// may be translucent). `colorChanged` follows every real change of the colour, picked or written
// from elsewhere; an equal write and the first display say nothing.

#include <QColor>
#include <QColorDialog>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class LabeledColorPicker : public QWidget {
    Q_OBJECT
public:
    LabeledColorPicker(ThemeManager& theme, QString label, QColor color, bool supportsOpacity,
                       QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QAbstractButton* well() const { return well_; }
    // The dialog the well opened, while it is open.
    QColorDialog* dialog() const { return dialog_; }
    QSize sizeHint() const override;

signals:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openDialog();

    ThemeManager& theme_;
    QString label_;
    QColor color_;
    bool supportsOpacity_;
    QAbstractButton* well_;
    QPointer<QColorDialog> dialog_;
};

} // namespace zavoro::ui::kit
