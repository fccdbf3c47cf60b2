// What a window of ours in the picture is replaced by: the bare desktop as the last picture that
// showed it there had it, else the desktop's background, else the bare desktop nearest around it.

#include "platform/x11/DesktopMemory.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using zavoro::platform::x11::DesktopBackground;
using zavoro::platform::x11::DesktopMemory;

namespace {

const QSize kSize(20, 10);
// Where our window stands at the end; its left half and its right half.
const QRect kPlace(4, 2, 8, 4), kLeft(4, 2, 4, 4), kRight(8, 2, 4, 4);

QImage filled(QColor c) {
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// One picture: its colour, where it showed the bare desktop, and whether the screen was drawn
// over (all of it) since the picture before.
struct Picture {
    QColor color;
    QRegion bare;
    bool drawnBefore = true;
};

struct Case {
    const char* name;
    std::vector<Picture> pictures;
    std::optional<QColor> background; // known over the whole picture
    QColor left, right;               // what the place shows
};

} // namespace

TEST(DesktopMemory, OurWindowIsReplacedByTheLastBareDesktopThereElseTheBackgroundElseTheDesktopAround) {
    const QRegion all(QRect(QPoint(), kSize));
    const QRegion around = all - kPlace, leftSeen = all - kRight;
    const QColor red(200, 0, 0), green(0, 200, 0), blue(0, 0, 200), black(0, 0, 0);
    const std::vector<Case> cases{
        {"never seen bare, no background", {{red, around}}, std::nullopt, red, red},
        {"the desktop never seen bare anywhere", {{red, QRegion()}}, std::nullopt, black, black},
        {"never seen bare", {{red, around}, {green, around}}, blue, blue, blue},
        {"seen bare before our window came", {{red, all}, {green, around}}, blue, red, red},
        {"drawn over, seen bare again", {{red, all}, {green, all}, {blue, around}}, black, green, green},
        // Not drawn over, the screen shows what was kept: nothing is copied again.
        {"seen bare again, not drawn", {{red, all}, {green, all, false}, {blue, around}}, black, red, red},
        {"half of it seen bare", {{red, leftSeen}, {green, around}}, blue, red, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopMemory memory(kSize);
        for (const Picture& p : c.pictures) {
            if (p.drawnBefore) memory.redrawn(all);
            memory.keep(filled(p.color), p.bare);
        }
        DesktopBackground background;
        if (c.background) {
            background.image = filled(*c.background);
            background.known = all;
        }
        QImage picture = filled(Qt::magenta); // our window
        memory.paint(picture, kPlace, background);
        for (const QPoint at : {kLeft.topLeft(), kLeft.bottomRight()})
            EXPECT_EQ(picture.pixelColor(at), c.left) << at.x() << "," << at.y();
        for (const QPoint at : {kRight.topLeft(), kRight.bottomRight()})
            EXPECT_EQ(picture.pixelColor(at), c.right) << at.x() << "," << at.y();
        EXPECT_EQ(picture.pixelColor(kPlace.left() - 1, kPlace.top()), QColor(Qt::magenta))
            << "painted beyond the place";
        EXPECT_EQ(picture.pixelColor(kPlace.right() + 1, kPlace.bottom()), QColor(Qt::magenta))
            << "painted beyond the place";
    }
}

TEST(DesktopMemory, WhereNothingElseIsKnownEachPixelTakesTheNearestBareDesktopInItsRow) {
    // The desktop red left of x = 10 and blue from there, seen all around our window; the rows
    // of the window's place seen bare only to the left of it take the left colour throughout.
    QImage desktop = filled(QColor(200, 0, 0));
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 10; x < kSize.width(); ++x)
            desktop.setPixelColor(x, y, QColor(0, 0, 200));
    const QRect coveredOnTheRight(kPlace.left(), 4, kSize.width() - kPlace.left(), 2);
    DesktopMemory memory(kSize);
    memory.keep(desktop, QRegion(QRect(QPoint(), kSize)) - kPlace - coveredOnTheRight);
    QImage picture = filled(Qt::magenta);
    memory.paint(picture, kPlace, {});
    EXPECT_EQ(picture.pixelColor(kPlace.left(), 2), QColor(200, 0, 0));
    EXPECT_EQ(picture.pixelColor(7, 3), QColor(200, 0, 0)) << "nearer to the left";
    EXPECT_EQ(picture.pixelColor(8, 3), QColor(0, 0, 200)) << "nearer to the right";
    EXPECT_EQ(picture.pixelColor(kPlace.right(), 3), QColor(0, 0, 200));
    EXPECT_EQ(picture.pixelColor(kPlace.right(), 4), QColor(200, 0, 0)) << "no bare pixel on the right";
    EXPECT_EQ(picture.pixelColor(kPlace.right(), 5), QColor(200, 0, 0)) << "no bare pixel on the right";
}
