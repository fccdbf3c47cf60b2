// The appearing effect's pictures: faded and scaled about the centre, blurred, and the widget
// as it is once it has appeared.

#include "ui/kit/AppearEffect.h"
#include "ui/kit/KitFixture.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace zavoro::ui::kit {
namespace {

// A square of one colour, drawn through the effect.
class Square : public QWidget {
public:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(200, 30, 30)); }
};

TEST(AppearEffect, DrawsTheWidgetFadedAndScaledAboutItsCentreAndAsItIsOnceAppeared) {
    QWidget window; // effects apply to widgets inside a window, as the application's are
    window.resize(100, 60);
    auto* square = new Square;
    square->setParent(&window);
    square->resize(100, 60);
    AppearLook look{0.5, 0.5, 0};
    square->setGraphicsEffect(new AppearEffect([&] { return look; }, 4));
    const QColor white(255, 255, 255);
    for (double dpr : {1.0, 2.0}) {
        look = {0.5, 0.5, 0};
        const QImage half = test::render(window, white, dpr);
        EXPECT_TRUE(test::near(test::pixelAt(half, {50, 30}), QColor(228, 143, 143), 3)) << "half opaque";
        EXPECT_TRUE(test::near(test::pixelAt(half, {27, 17}), QColor(228, 143, 143), 3)) << "inside the half";
        EXPECT_TRUE(test::near(test::pixelAt(half, {23, 13}), white, 0)) << "outside the half";
        look = {1, 1, 4};
        const QImage soft = test::render(window, white, dpr);
        EXPECT_TRUE(test::near(test::pixelAt(soft, {50, 30}), QColor(200, 30, 30), 3));
        EXPECT_FALSE(test::near(test::pixelAt(soft, {1, 30}), QColor(200, 30, 30), 20)) << "blurred edge";
        look = {};
        const QImage sharp = test::render(window, white, dpr);
        EXPECT_TRUE(test::near(test::pixelAt(sharp, {0.5, 30}), QColor(200, 30, 30), 0));
    }
}

} // namespace
} // namespace zavoro::ui::kit
