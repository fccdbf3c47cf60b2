#pragma once
// Draws a widget and its children faded, scaled about their centre and blurred, for entrances
// and exits: the look is read from its owner each time the widget is drawn, so it always
// matches the owner's animation at that moment. At full opacity, scale 1 and no blur the
// widget is drawn as it is, without an intermediate picture.

#include <QGraphicsEffect>

#include <functional>

namespace zavoro::ui::kit {

struct AppearLook {
    double opacity = 1;
    double scale = 1;
    double blurRadius = 0; // logical pixels
    bool operator==(const AppearLook&) const = default;
};

class AppearEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    // `maxBlur` is the largest blur the look will ask for (the picture is padded by it).
    AppearEffect(std::function<AppearLook()> look, double maxBlur = 0, QObject* parent = nullptr);

    AppearLook look() const { return look_ ? look_() : AppearLook{}; }
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    std::function<AppearLook()> look_;
    double maxBlur_;
};

} // namespace zavoro::ui::kit
