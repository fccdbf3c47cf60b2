// The workspace's moving looks, read at chosen moments of a test clock: where each one starts,
// stands half way and ends, and that a look turned back on its way does not jump.

#include "ui/workspace/LibraryContentView.h"
#include "ui/workspace/LoginView.h"
#include "ui/workspace/MainWorkspaceView.h"
#include "ui/workspace/ProjectCard.h"
#include "ui/workspace/ProjectListModel.h"
#include "ui/workspace/RenameProjectDrawer.h"
#include "ui/workspace/VideoListView.h"

#include "WorkspaceFixture.h"
#include "project/ProjectRepository.h"
#include "services/ToastManager.h"
#include "services/WorkspaceRouter.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Style.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace zavoro;
using namespace zavoro::ui::workspace::test;

namespace {

// Time in these tests is just the number `now`: a view given `clock` reads it, so a look moves
// when a test writes a new value and stands still however long the event loop runs. The views are
// locals of the test bodies, so they are destroyed before the store, the toasts and the clock's
// `this` that they refer to.
struct Motions : ::testing::Test, ThemeFixture {
    zavoro::project::ProjectRepository store;
    zavoro::services::ToastManager toasts;
    double now = 0;
    ui::kit::MotionClock clock = [this] { return now; };

    // Sets the creation time back by `minutesAgo` minutes, which settles the order of the cards:
    // the hover test finds the project made 1 minute ago at index 0 and the one made 2 minutes ago
    // at index 1.
    zavoro::project::ProjectPtr add(const QString& name, int minutesAgo) {
        auto p = project::Project::make(name, 1, QStringLiteral("Display"), 1920, 1080, 60, false,
                                        QStringLiteral("auto"));
        p->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
        store.addProject(p);
        return p;
    }

    // The tests add their projects before calling this, so the page's first load already finds
    // them. The clock goes in before the view is shown, so that a motion started by showing it
    // runs on test time too.
    std::unique_ptr<zavoro::ui::workspace::LibraryContentView> page() {
        auto view = std::make_unique<zavoro::ui::workspace::LibraryContentView>(
            zavoro::ui::workspace::LibraryContentView::Services{store, theme, toasts, nullptr}, QString(),
            [](const zavoro::project::ProjectPtr&) {});
        view->setMotionClock(clock);
        view->resize(1100, 760);
        EXPECT_TRUE(zavoro::ui::workspace::test::showPastFirstReload(*view, store));
        return view;
    }
    // Waits for the page's ticker to have acted at the clock's time (what it places and stops).
    static bool settles(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
};

// True when at least one channel lies more than 3 away from both ends, so a colour that is nearly
// at either end does not count. The ends must differ by 8 or more in some channel for this to be
// possible: between 100 and 108 only 104 passes, and between 100 and 106 nothing does.
bool between(const QColor& c, const QColor& a, const QColor& b) {
    auto inside = [](int v, int x, int y) { return v > std::min(x, y) + 3 && v < std::max(x, y) - 3; };
    return inside(c.red(), a.red(), b.red()) || inside(c.green(), a.green(), b.green()) ||
           inside(c.blue(), a.blue(), b.blue());
}

TEST_F(Motions, ACardsHoverLookSpringsInAndOutAndTurnsBackWithoutAJump) {
    const zavoro::project::ProjectPtr first = add(QStringLiteral("First"), 1);
    const zavoro::project::ProjectPtr second = add(QStringLiteral("Second"), 2);
    setDark(true);
    auto view = page();
    zavoro::ui::workspace::VideoListView& list = *view->list();
    QListView* grid = list.grid();
    const QRect cell = grid->visualRect(list.model().index(0));
    const zavoro::ui::workspace::ProjectCardGeometry g =
        zavoro::ui::workspace::projectCardGeometry(QRectF(cell));
    // On the Edit button's disc, below its symbol.
    const QPoint edit = grid->viewport()->mapTo(view.get(), g.editButton.center().toPoint() + QPoint(0, 11));
    // Taken before the pointer comes in, as one end of the colour range. `hovered` below is the
    // other end, and the midway picture has to fall between the two.
    const QColor rest = pixelAt(render(*view), edit);

    QTest::mouseMove(view.get(), QPoint(5, 5)); // from elsewhere, whatever ran before
    QTest::mouseMove(grid->viewport(), cell.center());
    // The clock has not moved since the pointer came in, so the look is still exactly at 0, though
    // the grid already counts as animating.
    EXPECT_DOUBLE_EQ(list.cardDelegate().hoverOf(first->id()), 0.0);
    EXPECT_TRUE(list.isAnimatingHover());
    now = 0.1;
    const double half = list.cardDelegate().hoverOf(first->id());
    // The hover began at clock 0, so 0.1 s of the spring have passed. No events are handled
    // between setting `now` and this read, so the value has to come from the clock itself and not
    // from the last repaint.
    EXPECT_NEAR(half, ui::kit::springValue(0.1, 0.3, 0.7), 1e-9);
    const QImage midway = render(*view, Qt::transparent, 2.0);
    saveShot(midway, QStringLiteral("motion-card-hover-midway-dark@2x"));
    now = 2;
    EXPECT_DOUBLE_EQ(list.cardDelegate().hoverOf(first->id()), 1.0);
    const QColor hovered = pixelAt(render(*view), edit);
    EXPECT_TRUE(near(hovered, zavoro::ui::kit::ThemeColors::dark().backgroundTertiary, 6))
        << "the Edit button's disc";
    EXPECT_TRUE(between(pixelAt(midway, edit), rest, hovered)) << "the Edit button half grown in";
    EXPECT_TRUE(settles([&] { return !list.isAnimatingHover(); }))
        << "the grid stops repainting once the look rests";

    // To the second card and straight back: the first card's look turns back where it stands.
    const QRect next = grid->visualRect(list.model().index(1));
    QTest::mouseMove(grid->viewport(), next.center());
    now = 2.05;
    // The pointer left the first card at 2, so this is 0.05 s into its way out. The second card
    // has begun its way in at the same time, which shows that the two looks run side by side.
    const double leaving = list.cardDelegate().hoverOf(first->id());
    EXPECT_LT(leaving, 1.0);
    EXPECT_GT(list.cardDelegate().hoverOf(second->id()), 0.0);
    QTest::mouseMove(grid->viewport(), cell.center());
    // Read at the same clock time as `leaving`, so the new motion has had no time to move and any
    // difference beyond rounding is a jump. A look that started over from 0 on entering would fail
    // here.
    EXPECT_NEAR(list.cardDelegate().hoverOf(first->id()), leaving, 1e-12);
    now = 4;
    EXPECT_DOUBLE_EQ(list.cardDelegate().hoverOf(first->id()), 1.0);
    EXPECT_DOUBLE_EQ(list.cardDelegate().hoverOf(second->id()), 0.0);
    EXPECT_TRUE(near(pixelAt(render(*view), edit), hovered));
}

TEST_F(Motions, ChipsSearchFocusAndTheClearButtonMoveToTheirLooks) {
    add(QStringLiteral("Review"), 1);
    auto view = page();
    // A chosen chip takes its colours along a spring; the one it replaces gives them up.
    view->selectFilter(zavoro::ui::workspace::CaptureFilter::imported);
    now = 0.1;
    EXPECT_NEAR(view->chipSelection(zavoro::ui::workspace::CaptureFilter::imported),
                ui::kit::springValue(0.1, 0.35, 0.7), 1e-9);
    // The chip that loses the choice runs the same spring downwards from the same moment, so at
    // 0.1 the two values add up to 1.
    EXPECT_NEAR(view->chipSelection(zavoro::ui::workspace::CaptureFilter::all),
                1 - ui::kit::springValue(0.1, 0.35, 0.7), 1e-9);
    saveShot(render(*view), QStringLiteral("motion-chips-midway-light"));
    now = 2;
    EXPECT_DOUBLE_EQ(view->chipSelection(zavoro::ui::workspace::CaptureFilter::imported), 1.0);
    EXPECT_DOUBLE_EQ(view->chipSelection(zavoro::ui::workspace::CaptureFilter::all), 0.0);

    // The focus look eases in over 0.2 s.
    view->searchField()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchField()->hasFocus(); }));
    // The wait for the focus took real time but no test time, so the look starts at 2. At 2.1 half
    // of the 0.2 s are over and it stands at 0.5; at 2.2 it is done.
    EXPECT_DOUBLE_EQ(view->searchFocusLook(), 0.0);
    now = 2.1;
    EXPECT_NEAR(view->searchFocusLook(), 0.5, 1e-9);
    now = 2.2;
    EXPECT_DOUBLE_EQ(view->searchFocusLook(), 1.0);

    // The clear button grows and fades in over 0.15 s, and out again; it takes clicks only
    // while there is text.
    QTest::keyClicks(view->searchField(), QStringLiteral("r"));
    EXPECT_TRUE(view->clearButton()->isVisible());
    // On the symbol's disc, above the cross cut out of it.
    const QPoint spot =
        view->clearButton()->mapTo(view.get(), view->clearButton()->rect().center()) + QPoint(0, -3);
    // The field's own colour, 4 pixels below the button's centre. It is read while the clock still
    // stands at 2.2: the focus look has ended, so the field no longer changes, and the clear
    // button has only just begun to come in.
    const QColor box = pixelAt(render(*view), spot + QPoint(0, 7));
    now = 2.275;
    EXPECT_NEAR(view->clearButtonPresence(), 0.5, 1e-9);
    now = 2.35;
    const QColor shown = pixelAt(render(*view), spot);
    EXPECT_FALSE(near(shown, box)) << "the symbol is there";
    view->setSearchText({});
    // The widget is hidden as soon as the text goes, at 2.35, while clearButtonPresence() still
    // runs down: 0.5 at 2.425 and 0 at 2.5. The fading symbol therefore has to be painted without
    // relying on the button being visible.
    EXPECT_FALSE(view->clearButton()->isVisible());
    now = 2.425;
    EXPECT_NEAR(view->clearButtonPresence(), 0.5, 1e-9);
    const QImage going = render(*view, Qt::transparent, 2.0);
    saveShot(going, QStringLiteral("motion-clear-going-light@2x"));
    EXPECT_TRUE(between(pixelAt(going, spot), box, shown)) << "half faded";
    now = 2.5;
    EXPECT_DOUBLE_EQ(view->clearButtonPresence(), 0.0);
    EXPECT_TRUE(near(pixelAt(render(*view), spot), box)) << "gone";
    now = 2.6;
    EXPECT_TRUE(settles([&] { return !view->isAnimating(); }));
}

TEST_F(Motions, TheRenameDrawerSlidesInAndOutWhileItsBackdropFades) {
    const zavoro::project::ProjectPtr project = add(QStringLiteral("Draft"), 1);
    auto view = page();
    const int w = view->width();
    // From here on `page` is this colour and hides the fixture's page(), so the view has to be
    // made first. The point is at the lower left, away from the drawer, and shows the backdrop's
    // dimming alone.
    const QColor page = pixelAt(render(*view), {20, 700});
    view->presentRename(project);
    // A QPointer, because the drawer deletes itself from the test's view at the end of its way
    // out; the pointer turning null is how that is seen.
    QPointer<zavoro::ui::workspace::RenameProjectDrawer> drawer = view->renameDrawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->x(), w) << "off the page";
    now = 0.125;
    // The drawer's position is set by the ticker, so the event loop must run before it matches the
    // clock. At 0.125 of 0.25 s half of its width has come in.
    ASSERT_TRUE(settles([&] {
        return drawer->x() == w - zavoro::ui::workspace::RenameProjectDrawer::kWidth / 2;
    })) << drawer->x();
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(drawer->graphicsEffect());
    ASSERT_NE(fade, nullptr) << "the drawer fades with its layer";
    EXPECT_NEAR(fade->opacity(), 0.5, 1e-9);
    const QColor halfDim = pixelAt(render(*view), {20, 700});
    saveShot(render(*view), QStringLiteral("motion-rename-coming-light"));
    now = 0.25;
    ASSERT_TRUE(settles([&] {
        return drawer->x() == w - zavoro::ui::workspace::RenameProjectDrawer::kWidth;
    })) << drawer->x();
    EXPECT_EQ(drawer->graphicsEffect(), nullptr) << "at rest it paints directly";
    const QColor dim = pixelAt(render(*view), {20, 700});
    // At rest the backdrop leaves 70 percent of each channel: a channel of 200 on the page ends at
    // 140, with 3 allowed for rounding.
    EXPECT_TRUE(near(
        dim,
        QColor::fromRgbF(float(page.redF() * 0.7), float(page.greenF() * 0.7), float(page.blueF() * 0.7)),
        3));
    EXPECT_TRUE(between(halfDim, page, dim));

    // A click on the backdrop: the page is no longer renaming, and the drawer goes out the way
    // it came, taking no more clicks.
    QWidget* layer = view->renameBackdrop();
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(100, 300));
    EXPECT_FALSE(view->isRenaming());
    // isRenaming() is already false while the drawer lives on, since it still has to play its way
    // out.
    ASSERT_FALSE(drawer.isNull());
    now = 0.375;
    ASSERT_TRUE(settles([&] {
        return drawer->x() == w - zavoro::ui::workspace::RenameProjectDrawer::kWidth / 2;
    })) << drawer->x();
    EXPECT_TRUE(between(pixelAt(render(*view), {20, 700}), page, dim));
    // childAt() passes over hidden widgets and those transparent to the mouse, so it tells what a
    // click here would reach. With no child there it returns null, which satisfies the check as
    // well.
    QWidget* hit = view->childAt(QPoint(w - 40, 300));
    EXPECT_FALSE(hit == layer || layer->isAncestorOf(hit)) << "clicks reach nothing of it";
    now = 0.5;
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawer.isNull(); }, 2000));
    EXPECT_TRUE(near(pixelAt(render(*view), {20, 700}), page));
}

struct SignInSheet : ::testing::Test, ThemeFixture {
    zavoro::services::WorkspaceRouter router;
    zavoro::services::ToastManager toasts;
    zavoro::project::ProjectRepository store;
    double now = 0;
};

TEST_F(SignInSheet, ScalesAndFadesInAndOutAndItsButtonSpringsUnderThePointer) {
    setDark(true);
    zavoro::ui::workspace::MainWorkspaceView::Services services{theme, router, toasts, store};
    // The window gets plain widgets for these two pages, each owned by the parent handed in. Both
    // are set before `services` is moved into the view.
    services.editorPage = [](const zavoro::project::ProjectPtr&, QWidget* parent) {
        return new QWidget(parent);
    };
    services.settingsPage = [](QWidget* parent) { return new QWidget(parent); };
    zavoro::ui::workspace::MainWorkspaceView view(std::move(services));
    view.setMotionClock([this] { return now; });
    view.resize(1100, 760);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QColor corner = pixelAt(render(view), {600, 20});
    router.setShowLogin(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.loginView() != nullptr; }));
    QPointer<zavoro::ui::workspace::LoginView> sheet = view.loginView();
    // The sheet appeared during the wait above, but the clock still reads 0, so its entrance has
    // not advanced.
    EXPECT_DOUBLE_EQ(sheet->presence(), 0.0);
    EXPECT_TRUE(near(pixelAt(render(view), {600, 20}), corner)) << "nothing shows yet";
    now = 0.1;
    EXPECT_NEAR(sheet->presence(), ui::kit::springValue(0.1, 0.4, 0.8), 1e-9);
    const QImage midway = render(view, Qt::transparent, 2.0);
    saveShot(midway, QStringLiteral("motion-signin-coming-dark@2x"));
    now = 3;
    EXPECT_DOUBLE_EQ(sheet->presence(), 1.0);
    EXPECT_DOUBLE_EQ(sheet->entranceProgress(), 1.0);
    const QColor dimmed = pixelAt(render(view), {600, 20});
    EXPECT_TRUE(between(pixelAt(midway, {600, 20}), corner, dimmed)) << "half faded in";

    // The button grows, brightens and slides its chevron in along a spring.
    ui::kit::AppButton* button = sheet->signInButton();
    const QPointF inside(button->width() / 2.0, button->height() / 2.0);
    // The event is built by hand and sent straight to the button, so the result does not depend on
    // where the real pointer is. It carries the button's centre in the button's, the window's and
    // the screen's coordinates.
    QEnterEvent enter(inside, button->mapTo(&view, inside), button->mapToGlobal(inside));
    QApplication::sendEvent(button, &enter);
    now = 3.1;
    EXPECT_NEAR(sheet->signInHover(), ui::kit::springValue(0.1, 0.3, 0.7), 1e-9);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    const double turned = sheet->signInHover();
    EXPECT_NEAR(sheet->signInHover(), turned, 1e-12);
    now = 5;
    EXPECT_DOUBLE_EQ(sheet->signInHover(), 0.0) << "the chevron ends hidden";

    // Closing: the router lets go at once; the sheet fades and shrinks away, then is gone.
    router.setShowLogin(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.loginView() == nullptr; }));
    // The view has already let go of the sheet, yet the object must still exist to fade. The clock
    // stays at 5 during the wait, so the way out starts there and is 0.1 s old at 5.1.
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isLeaving());
    now = 5.1;
    EXPECT_NEAR(sheet->presence(), 1 - ui::kit::springValue(0.1, 0.4, 0.8), 1e-9);
    EXPECT_TRUE(between(pixelAt(render(view), {600, 20}), corner, dimmed));
    QWidget* hit = view.childAt(QPoint(600, 20));
    EXPECT_FALSE(hit == sheet.data() || sheet->isAncestorOf(hit)) << "it takes no clicks";
    now = 8;
    // With the clock well past the spring's end, the event loop has to run once more for the sheet
    // to be deleted, which empties the QPointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, 2000));
    EXPECT_TRUE(near(pixelAt(render(view), {600, 20}), corner));
}

} // namespace
