#pragma once
// A layout of wrapping rows (see FlowGeometry): the items of a widget side by side across its
// width, wrapping onto further lines when they do not fit. Its height follows its width.

#include "ui/kit/FlowGeometry.h"

#include <QLayout>
#include <QList>

namespace zavoro::ui::kit {

class FlowLayout : public QLayout {
public:
    FlowLayout(FlowAlignment alignment, double horizontalSpacing, double verticalSpacing,
               QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    FlowGeometry geometryFor(double width) const;

    QList<QLayoutItem*> items_;
    FlowAlignment alignment_;
    double hs_;
    double vs_;
};

} // namespace zavoro::ui::kit
