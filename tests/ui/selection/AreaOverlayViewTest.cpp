/*
 * Drives an AreaSelectionOverlayView over a shared AreaSelectionState and checks what it paints,
 * where its panel sits, which cursor it puts on the application's stack and how dragging changes
 * the rectangle. The fixture owns the state and builds the views, whose callbacks write back into
 * the fixture's counters. A test resets the state to 1440 x 900, the size the view is given,
 * before it makes a view, so view points and area points are the same numbers. After that it acts
 * through mouse events, the panel's widgets or the state itself.
 */
#include "SelectionViewFixture.h"

#include "platform/WindowSystem.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/MagicZoomToggle.h"
#include "ui/kit/Style.h"
#include "ui/selection/AreaSelectionOverlayView.h"
#include "ui/selection/AreaSelectionState.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

namespace zavoro::ui::selection {
namespace {

using namespace zavoro::ui::selection::test;

// A view keeps working on this fixture's state and its callbacks capture the fixture, so it must
// not outlive it. Views held in a test's local variables are destroyed first.
struct AreaOverlay : ::testing::Test {
    ui::kit::test::KitFixture fx;
    AreaSelectionState state;
    int starts = 0;
    std::vector<bool> zoomWrites;

    std::unique_ptr<AreaSelectionOverlayView> make(bool withScript = false) {
        AreaControlPanel::Parts parts;
        parts.start = [this] { ++starts; };
        parts.onMagicZoomChanged = [this](bool on) { zoomWrites.push_back(on); };
        if (withScript)
            parts.makeQuickControls = [](QWidget* parent) {
                auto* q = new QLabel(QStringLiteral("quick controls"), parent);
                q->setAccessibleName(QStringLiteral("teleprompter"));
                return q;
            };
        auto view = std::make_unique<AreaSelectionOverlayView>(fx.theme, state, std::move(parts));
        view->resize(1440, 900);
        return view;
    }
};

TEST_F(AreaOverlay, OutsideTheAreaIsDimmedInsideTheScreenShowsThroughAndTheHandlesCarryTheAccent) {
    state.reset({1440, 900});
    auto view = make();
    const QColor screen(200, 200, 200);
    for (bool dark : {false, true})
        for (double dpr : {1.0, 2.0}) {
            fx.setDark(dark);
            const QImage image = renderView(
                *view, screen, dpr, QStringLiteral("area-%1-%2x").arg(dark ? "dark" : "light").arg(dpr));
            EXPECT_TRUE(near(pixelAt(image, {40, 40}), QColor(100, 100, 100))) << "dimmed by half";
            EXPECT_TRUE(near(pixelAt(image, {720, 450}), screen)) << "the hole";
            EXPECT_TRUE(near(pixelAt(image, {40, 450}), QColor(100, 100, 100)));
            const kit::ThemeColors& c = dark ? kit::ThemeColors::dark() : kit::ThemeColors::light();
            EXPECT_TRUE(near(pixelAt(image, {81.5, 450}), c.accentPrimary, 60))
                << "the outline, inside the area";
            EXPECT_FALSE(near(pixelAt(image, {80, 90}), screen, 30)) << "the top-left handle";
            EXPECT_TRUE(near(pixelAt(image, view->sizeLabelRect().topLeft() + QPointF(8, 14)),
                             c.backgroundPrimary, 12))
                << "the size label's capsule";
        }
    EXPECT_EQ(view->sizeLabelRect().center(), QPointF(720, 60)) << "centred 30 above the area";
    const QRect panel = view->controlPanel()->geometry();
    EXPECT_NEAR(panel.center().x(), 720, 1);
    // The area ends at y 90 + 720 = 810, so a panel centred at 890 would have only 10 left beneath
    // its centre on a screen 900 high.
    EXPECT_TRUE(view->rect().contains(panel)) << "80 below the area would leave the screen: inside it";
}

TEST_F(AreaOverlay, ThePanelSitsBelowTheAreaWhereItFitsAndKeepsClearOfTheRecordingBar) {
    state.reset({1440, 900});
    state.setSelectedArea({320, 180, 800, 400});
    auto view = make();
    view->show();
    EXPECT_EQ(view->controlPanel()->geometry().center(), QPoint(720, 580 + 80)) << "centred 80 below";

    // A floating window of ours where the recording bar sits, 24 above the bottom edge.
    platform::NullWindowSystem windows;
    QWidget bar;
    new ui::kit::FloatingWindow(&bar, windows);
    bar.setGeometry(363, 900 - 24 - 72, 714, 72);
    bar.show();
    // The bar has to be shown before this change, since the change is what places the panel anew.
    // The area now ends at 700 and a panel centred at 780 would run into the bar, whose top is at
    // 804. The geometry is read directly afterwards, so the placement happens within this call.
    state.setSelectedArea({320, 300, 800, 400}); // 80 below now reaches the bar
    const QRect panel = view->controlPanel()->geometry();
    EXPECT_FALSE(panel.intersects(bar.frameGeometry())) << "the hint and the start button stay readable";
    EXPECT_TRUE(view->rect().contains(panel));
    EXPECT_LT(panel.bottom(), view->sizeLabelRect().top()) << "above the area and its size label";
}

// The shape on top of the application's cursor stack; none when the stack is empty.
std::optional<Qt::CursorShape> topCursor() {
    if (const QCursor* c = QGuiApplication::overrideCursor()) return c->shape();
    return std::nullopt;
}

TEST_F(AreaOverlay, HoverCursorsGoOnTheCursorStackAndComeOffWhateverEndsTheHover) {
    state.reset({1440, 900}); // the area (80, 90, 1280, 720)
    // A cursor of someone else's below ours: every pop of the view must leave it on top.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor stack belongs to the whole application, so a cursor left on it would reach later
    // tests. The guard is declared outside the view's scope, so the view takes off its own cursor
    // before the rest is emptied.
    struct Pop {
        ~Pop() {
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
        }
    } pop;
    const auto hover = [](QWidget* w, QPoint at) { QTest::mouseMove(w, at); };
    {
        auto view = make();
        view->show();
        struct Case {
            QPoint at;
            std::optional<Qt::CursorShape> shape;
        };
        // The area's corners are (80, 90) and (1360, 810); the cases cover two corners, the four
        // edges, the inside and the dimmed part. The last point lies inside, so the open hand is
        // already up when the drag below presses there.
        for (const Case& c : {Case{{80, 90}, Qt::CrossCursor}, Case{{1360, 810}, Qt::CrossCursor},
                              Case{{720, 90}, Qt::SizeVerCursor}, Case{{300, 810}, Qt::SizeVerCursor},
                              Case{{80, 450}, Qt::SizeHorCursor}, Case{{1360, 450}, Qt::SizeHorCursor},
                              Case{{720, 450}, Qt::OpenHandCursor}, Case{{40, 40}, std::nullopt},
                              Case{{700, 400}, Qt::OpenHandCursor}}) {
            hover(view.get(), c.at);
            // The view's own record and the application's stack are compared separately. A shape
            // pushed without popping the one before it would show at (40, 40), where the wait
            // cursor has to be on top again.
            EXPECT_EQ(view->pushedCursor(), c.shape) << c.at.x() << "," << c.at.y();
            EXPECT_EQ(topCursor(), c.shape ? *c.shape : Qt::WaitCursor) << c.at.x() << "," << c.at.y();
        }
        // A move: the closed hand while dragging, the open one after.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, {700, 400});
        EXPECT_EQ(topCursor(), Qt::ClosedHandCursor);
        QTest::mouseMove(view.get(), {710, 410});
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, {710, 410});
        EXPECT_EQ(topCursor(), Qt::OpenHandCursor);

        // Leaving the window, or reaching the panel, pops it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view.get(), &leave);
        EXPECT_EQ(topCursor(), Qt::WaitCursor);
        hover(view.get(), {720, 450});
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(view->controlPanel(), &enter);
        EXPECT_EQ(topCursor(), Qt::WaitCursor) << "the panel's buttons show their own";

        // The overlay closes while the pointer is on a handle.
        hover(view.get(), {720, 90});
        EXPECT_EQ(topCursor(), Qt::SizeVerCursor);
        view->hide();
        EXPECT_EQ(topCursor(), Qt::WaitCursor);
        view->show();
        // This leaves a cursor pushed at the end of the scope, so only the view's destruction can
        // take it off.
        hover(view.get(), {80, 450});
        EXPECT_EQ(topCursor(), Qt::SizeHorCursor);
    } // and is destroyed while hovering
    EXPECT_EQ(topCursor(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(topCursor(), std::nullopt) << "every push was popped";
}

TEST_F(AreaOverlay, HandlesResizeTheMoveRegionMovesAndPressesElsewhereChangeNothing) {
    state.reset({1440, 900});
    auto view = make();
    view->show();
    const QRectF start = state.selectedArea(); // (80, 90, 1280, 720)
    // Two moves per drag, both measured from the press: the corner drag gives (-30, -15) and then
    // (-60, -30). Adding each offset to a rectangle that had already changed would take 90 off the
    // width instead of 60.
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view.get(), (from + to) / 2);
        QTest::mouseMove(view.get(), to);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
    };
    drag({1360, 810}, {1300, 780}); // bottom-right corner
    EXPECT_EQ(state.selectedArea(), QRectF(80, 90, 1220, 690));
    drag({720, 90}, {720, 40}); // top edge: up 50
    EXPECT_EQ(state.selectedArea(), QRectF(80, 40, 1220, 740));
    drag({700, 400}, {650, 420}); // inside: moves
    EXPECT_EQ(state.selectedArea(), QRectF(30, 60, 1220, 740));
    const QRectF moved = state.selectedArea();
    drag({10, 10}, {200, 200}); // the dimmed part
    // The label has followed the area to (30, 60, 1220, 740): its centre is at x 30 + 610 = 640
    // and y 60 - 30 = 30.
    drag({640, 30}, {700, 0});  // the size label
    EXPECT_EQ(state.selectedArea(), moved);
    // The right edge is at 30 + 1220 = 1250. It stops at 1440, so the width becomes 1440 - 30 =
    // 1410 and the origin stays.
    drag({1250, 430}, {2000, 430}); // the right edge past the screen: cut there
    EXPECT_EQ(state.selectedArea(), QRectF(30, 60, 1410, 740));
    EXPECT_NE(start, state.selectedArea());
}

TEST_F(AreaOverlay, ThePanelHoldsTheMenuTheSwitchAndTheStartButtonAndTheTeleprompterOnlyWithAScript) {
    state.reset({1440, 900});
    auto without = make();
    EXPECT_EQ(without->controlPanel()->barItems(),
              (QStringList{"Aspect ratio", "divider", "Vuzev Adaz", "Start Recording"}));
    auto with = make(true);
    // The extra section brings one divider with it and is listed under the label's accessible
    // name, not its text.
    EXPECT_EQ(with->controlPanel()->barItems(),
              (QStringList{"Aspect ratio", "divider", "Vuzev Adaz", "divider", "teleprompter", "divider",
                           "Start Recording"}));
    for (bool dark : {false, true})
        for (double dpr : {1.0, 2.0}) {
            fx.setDark(dark);
            AreaControlPanel* panel = with->controlPanel();
            const QImage image =
                renderView(*panel, QColor(90, 90, 90), dpr,
                           QStringLiteral("area-panel-%1-%2x").arg(dark ? "dark" : "light").arg(dpr));
            const kit::ThemeColors& c = dark ? kit::ThemeColors::dark() : kit::ThemeColors::light();
            const QRectF bar = panel->barRect();
            // The bar is 95 % opaque, so the expected colour is the theme's background laid over
            // the grey behind it, not the plain theme colour.
            EXPECT_TRUE(
                near(pixelAt(image, bar.topLeft() + QPointF(30, 4)),
                     ui::kit::test::over(ui::kit::withOpacity(c.backgroundPrimary, 0.95), QColor(90, 90, 90)),
                     12));
        }

    AreaControlPanel* panel = without->controlPanel();
    panel->startButton()->click();
    EXPECT_EQ(starts, 1);
    panel->magicZoomToggle()->setOn(true);
    EXPECT_EQ(zoomWrites, std::vector<bool>{true});

    // The preset menu: each preset's symbol before its name, the current one checked; a choice
    // refits the rectangle, also the current one.
    QMenu* menu = panel->dropdown()->menu();
    // This has to be an ASSERT, since the fixed indices below would run past the end of a shorter
    // menu.
    ASSERT_EQ(menu->actions().size(), 6);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    for (QAction* preset : menu->actions())
        EXPECT_FALSE(preset->icon().isNull()) << preset->text().toStdString();
    menu->actions()[3]->trigger(); // 1:1
    EXPECT_EQ(state.selectedAspectRatio(), AspectRatio::ratio1_1);
    // The centre (720, 450) and the height 720 are kept, so the width drops from 1280 to 720 and x
    // becomes 720 - 360 = 360.
    EXPECT_EQ(state.selectedArea(), QRectF(360, 90, 720, 720));
    EXPECT_EQ(panel->dropdown()->selectedRatio(), AspectRatio::ratio1_1);
    EXPECT_TRUE(panel->dropdown()->menu()->actions()[3]->isChecked());
    // The ratio is already 1:1 here, so a menu that reacted only to a changed ratio would leave
    // 300 x 100 standing. The refit keeps the centre (150, 50) and makes both sides 200, which
    // puts the top at 50 - 100 = -50, above the screen.
    state.setSelectedArea({0, 0, 300, 100});
    panel->dropdown()->menu()->actions()[3]->trigger();
    EXPECT_EQ(state.selectedArea(), QRectF(50, -50, 200, 200)) << "chosen again: refitted again";
}

} // namespace
} // namespace zavoro::ui::selection
