/*
 * Drives the library page as a user would, through clicks, keys and its menu, and checks the
 * outcome in the page, the repository, the toasts and the files on disk. The fixture fills a
 * repository with projects, builds a page on it and records the projects the page asks to open.
 * Tests of background loading make a second repository, which has to read from disk what the
 * fixture's one has written. Whatever the page finishes later is awaited with waitUntil, and the
 * remaining checks run straight after the action. Some tests also save pictures of the page, which
 * are not compared with anything here.
 */
#include "ui/workspace/LibraryContentView.h"
#include "ui/workspace/ProjectListModel.h"
#include "ui/workspace/RenameProjectDrawer.h"
#include "ui/workspace/VideoListView.h"

#include "WorkspaceFixture.h"
#include "core/Files.h"
#include "platform/av/AvFixtures.h"
#include "project/ProjectRepository.h"
#include "services/ToastManager.h"
#include "ui/kit/AppButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace zavoro;
using namespace zavoro::ui::workspace::test;

namespace {

// Members are destroyed in reverse order and after a test's local variables, so a page held by a
// test is gone before the store, the toasts and the list its callback writes to.
struct LibraryPage : ::testing::Test, ThemeFixture {
    zavoro::project::ProjectRepository store;
    zavoro::services::ToastManager toasts;
    QList<zavoro::project::ProjectPtr> opened;

    zavoro::project::ProjectPtr add(const QString& name, int minutesAgo, double height = 1080,
                                    const std::function<void(project::Project&)>& set = {}) {
        // The width follows from the height at 16:9: 1080 gives 1920, 720 gives 1280 and 2160
        // gives 3840.
        auto p = project::Project::make(name, 1, QStringLiteral("Display"), height * 16 / 9, height, 60,
                                        false, QStringLiteral("auto"));
        p->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
        // The test with the damaged document searches the saved JSON for exactly this number, so
        // the two must change together.
        p->setDuration(75.9);
        // Runs before the project is added, so the store receives it with the caller's settings
        // already in place.
        if (set) set(*p);
        store.addProject(p);
        return p;
    }

    std::unique_ptr<zavoro::ui::workspace::LibraryContentView> page(const QString& search = {}) {
        // The page is returned unshown; a test that needs focus, hovering or visible children
        // shows it and waits for the window itself. The callback holds the fixture's address, so
        // the page must not outlive the fixture.
        auto view = std::make_unique<zavoro::ui::workspace::LibraryContentView>(
            zavoro::ui::workspace::LibraryContentView::Services{store, theme, toasts, nullptr}, search,
            [this](const zavoro::project::ProjectPtr& p) { opened << p; });
        view->resize(1100, 760);
        return view;
    }
};

TEST_F(LibraryPage, ClearButtonShowsForAnyTextAndEmptiesTheSearch) {
    // The name holds no blank, which the empty state after typing one depends on. The search text
    // is not trimmed, and the clear button counts a blank as text.
    add(QStringLiteral("Review"), 5);
    auto view = page();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_FALSE(view->clearButton()->isVisible());
    QTest::keyClicks(view->searchField(), QStringLiteral(" "));
    EXPECT_TRUE(view->clearButton()->isVisible());
    EXPECT_TRUE(view->list()->showsEmptyState()); // a blank looks for blanks
    QTest::mouseClick(view->clearButton(), Qt::LeftButton);
    EXPECT_EQ(view->searchText(), QString());
    EXPECT_FALSE(view->clearButton()->isVisible());
    EXPECT_FALSE(view->list()->showsEmptyState());
}

TEST_F(LibraryPage, ALibraryStillLoadingClaimsNoEmptinessAndFillsWhenItsLoadIsIn) {
    for (int i = 0; i < 30; ++i)
        add(QStringLiteral("Recording %1").arg(i), i + 1);
    // The fixture's own store already has the 30 projects in memory; only a new repository can be
    // caught still loading. It is declared before the view, which refers to it and so must be
    // destroyed first.
    zavoro::project::ProjectRepository loading(zavoro::project::ProjectRepository::Loading::inBackground);
    zavoro::ui::workspace::LibraryContentView view({loading, theme, toasts, nullptr}, {},
                                                   [](const zavoro::project::ProjectPtr&) {});
    view.resize(1100, 760);
    view.show();
    // These checks stand before the test's first wait, while the load is still under way. Showing
    // the empty state now would tell the user that there are no recordings when 30 are about to
    // appear.
    EXPECT_FALSE(view.list()->showsEmptyState());
    // The header says that the list is still being read.
    EXPECT_TRUE(view.list()->showsLoadingSign());
    EXPECT_EQ(view.list()->grid()->accessibleDescription(), view.list()->loadingText());
    // Saves four pictures per call, light and dark at both scales, under names such as
    // library-loading-dark@2x. It leaves the theme dark.
    auto shots = [&](const QString& name) {
        for (bool dark : {false, true})
            for (double dpr : {1.0, 2.0}) {
                setDark(dark);
                saveShot(render(view, theme.colors().backgroundPrimary, dpr),
                         name + (dark ? "-dark" : "-light") + QStringLiteral("@%1x").arg(dpr));
            }
    };
    shots(QStringLiteral("library-loading"));
    // Waits for the list's count as well as the repository's flag, so the checks below do not run
    // before the view has taken the result.
    ASSERT_TRUE(test::waitUntil([&] { return loading.hasLoaded() && view.list()->countText() == "30"; }));
    EXPECT_FALSE(view.list()->showsEmptyState());
    EXPECT_FALSE(view.list()->showsLoadingSign());
    EXPECT_EQ(view.list()->grid()->accessibleDescription(), QString());
    shots(QStringLiteral("library-loaded"));

    // Shown again (back from the editor): its refresh reads nothing, as nothing changed.
    const int read = loading.documentsRead();
    int loads = 0;
    // hasLoaded has been true since the first load and cannot tell that a second one finished, so
    // the signal is counted. An unchanged documentsRead then shows that the refresh did happen and
    // yet read no document.
    QObject::connect(&loading, &zavoro::project::ProjectRepository::loaded, [&] { ++loads; });
    view.hide();
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return loads > 0 && !loading.isLoading(); }));
    EXPECT_EQ(loading.documentsRead(), read);
    EXPECT_EQ(view.list()->countText(), QStringLiteral("30"));
}

TEST_F(LibraryPage, AProjectWhoseDocumentDoesNotReadIsNamedInAToastOnceAndItsFolderStays) {
    add(QStringLiteral("Fine"), 5);
    const auto damaged = add(QStringLiteral("Quarterly review"), 10);
    const QString document = damaged->folder() + QStringLiteral("/project.json");
    // Only the type of one value is damaged: the number 75.9 becomes the text "75.9". The file is
    // still well-formed JSON, and the toast can name the field and what was expected there.
    QByteArray bytes = *zavoro::core::files::readAll(document);
    bytes.replace("\"duration\": 75.9", "\"duration\": \"75.9\"");
    // QByteArray::replace does nothing when the text is not found. Without this check a change in
    // how the document is written would leave it intact, and the failure would turn up further
    // down with a misleading cause.
    ASSERT_TRUE(bytes.contains("\"duration\": \"75.9\""));
    {
        // The block ends the file's life, which flushes and closes it before the new repository
        // reads the folder.
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    zavoro::project::ProjectRepository loading(zavoro::project::ProjectRepository::Loading::inBackground);
    zavoro::ui::workspace::LibraryContentView view({loading, theme, toasts, nullptr}, {},
                                                   [](const zavoro::project::ProjectPtr&) {});
    ASSERT_TRUE(test::waitUntil([&] { return loading.hasLoaded(); }));
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->message,
              QStringLiteral("“Quarterly review” cannot be opened: its project.json could not be read "
                             "(duration: expected a number). Its folder was left as it is."));
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::error);
    // The sound project is still listed: one unreadable document does not stop the rest from
    // loading.
    EXPECT_EQ(view.list()->countText(), QStringLiteral("1"));
    // Reloads read nothing new and say nothing more; the document stays as it was.
    toasts.dismiss();
    int loads = 0;
    QObject::connect(&loading, &zavoro::project::ProjectRepository::loaded, [&] { ++loads; });
    loading.loadProjectsInBackground();
    // Waiting for the signal makes sure the reload is over; a toast that is absent earlier would
    // prove nothing.
    ASSERT_TRUE(test::waitUntil([&] { return loads > 0; }));
    EXPECT_FALSE(toasts.currentToast());
    EXPECT_EQ(*zavoro::core::files::readAll(document), bytes);
    // A library page made later names it too.
    zavoro::ui::workspace::LibraryContentView later({loading, theme, toasts, nullptr}, {},
                                                    [](const zavoro::project::ProjectPtr&) {});
    // There is no wait here: the load ended before this page was made, so no signal will tell it
    // of the failure. It has to ask the repository while it is being built.
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_TRUE(toasts.currentToast()->message.startsWith(QStringLiteral("“Quarterly review”")));
}

TEST_F(LibraryPage, ChipsSelectTheFilterAndTheListFollowsWithItsEmptyState) {
    add(QStringLiteral("Plain"), 5);
    auto view = page();
    ASSERT_EQ(view->chips().size(), 7u);
    // Chips are addressed by position. The check of the selected filter below ties position 3 to
    // favorites, so reordering the chips fails there rather than quietly testing another filter.
    QTest::mouseClick(view->chips()[3], Qt::LeftButton); // Favorites
    EXPECT_EQ(view->selectedFilter(), zavoro::ui::workspace::CaptureFilter::favorites);
    EXPECT_TRUE(view->list()->showsEmptyState());
    EXPECT_EQ(view->list()->countText(), QStringLiteral("0"));
    // A chip is not a toggle: clicking the selected one does not fall back to showing everything.
    QTest::mouseClick(view->chips()[3], Qt::LeftButton); // again: nothing changes
    EXPECT_EQ(view->selectedFilter(), zavoro::ui::workspace::CaptureFilter::favorites);
    QTest::mouseClick(view->chips()[0], Qt::LeftButton);
    EXPECT_FALSE(view->list()->showsEmptyState());
    EXPECT_EQ(view->list()->countText(), QStringLiteral("1"));
}

TEST_F(LibraryPage, ImportShowsItsStateAddsAndOpensTheProjectAndToldAFailure) {
    const QString video = home.path() + QStringLiteral("/clip.mp4");
    ASSERT_TRUE(test::makeLavfi(video, QStringLiteral("testsrc=size=320x180:rate=30:duration=1"),
                                {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("ultrafast")}));
    auto view = page();
    // Cancelled: nothing changes.
    view->setFileChooser([](QWidget*) { return std::optional<QString>(); });
    // The injected chooser stands in for the file dialog, so the click returns without anyone
    // answering it. An empty optional means that the user cancelled, and the page must not enter
    // its importing state.
    QTest::mouseClick(view->importButton(), Qt::LeftButton);
    EXPECT_FALSE(view->isImporting());
    EXPECT_TRUE(view->importButton()->isEnabled());

    view->setFileChooser([&](QWidget*) { return std::optional<QString>(video); });
    QTest::mouseClick(view->importButton(), Qt::LeftButton);
    // The import goes on after the click returns. While it runs the button is disabled, which
    // keeps a second import from being started from it.
    EXPECT_TRUE(view->isImporting());
    EXPECT_FALSE(view->importButton()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return !view->isImporting(); }, 30000));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first()->name(), QStringLiteral("clip"));
    EXPECT_TRUE(opened.first()->isImported());
    EXPECT_TRUE(store.projects().contains(opened.first()));
    EXPECT_TRUE(view->importButton()->isEnabled());

    // A file that is no video: a toast, no project, and the button back to "Import".
    const QString bad = home.path() + QStringLiteral("/notes.mp4");
    // The name ends in .mp4 like the real clip's, so it is the content that has to give the file
    // away.
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a video");
    f.close();
    view->setFileChooser([&](QWidget*) { return std::optional<QString>(bad); });
    QTest::mouseClick(view->importButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isImporting(); }, 30000));
    // Both counts stay at the one project of the successful import: the failure neither adds a
    // project nor opens one.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(store.projects().size(), 1);
    ASSERT_TRUE(toasts.currentToast().has_value());
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::error);
    EXPECT_TRUE(view->importError().has_value());
}

TEST_F(LibraryPage, RenameFocusesTheNameAndReturnMovesOnThenSavesTrimmedTexts) {
    auto p = add(QStringLiteral("Old name"), 5);
    auto view = page();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->presentRename(p);
    zavoro::ui::workspace::RenameProjectDrawer* drawer = view->renameDrawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->width(), 320);
    EXPECT_EQ(drawer->nameField()->text(), QStringLiteral("Old name"));
    EXPECT_TRUE(drawer->descriptionField()->toPlainText().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return drawer->nameField()->hasFocus(); }, 2000));

    // A name of nothing but white space counts as blank, so saving is off. Return in the name
    // field moves the focus all the same, and the save is refused only when Return is pressed in
    // the description.
    drawer->nameField()->setText(QStringLiteral("  \t"));
    EXPECT_FALSE(drawer->canSave());
    EXPECT_FALSE(drawer->saveButton()->isEnabled());
    QTest::keyClick(drawer->nameField(), Qt::Key_Return);
    EXPECT_TRUE(drawer->descriptionField()->hasFocus());
    QTest::keyClick(drawer->descriptionField(), Qt::Key_Return); // blank name: neither saves nor closes
    EXPECT_TRUE(view->isRenaming());
    EXPECT_EQ(p->name(), QStringLiteral("Old name"));

    // Trimming takes the white space at the ends and leaves what is inside: the two blanks between
    // the words survive. The description trims to nothing and is stored as no description at all,
    // not as an empty text.
    drawer->nameField()->setText(QStringLiteral("\n  New  name \t"));
    drawer->descriptionField()->setPlainText(QStringLiteral("   \n  "));
    QTest::keyClick(drawer->nameField(), Qt::Key_Return); // moves on, does not save
    EXPECT_EQ(p->name(), QStringLiteral("Old name"));
    const QDateTime before = p->updatedAt();
    QTest::keyClick(drawer->descriptionField(), Qt::Key_Return);
    EXPECT_EQ(p->name(), QStringLiteral("New  name"));
    EXPECT_FALSE(p->projectDescription().has_value());
    // Not strictly greater, as the save may fall in the same millisecond as the stamp read before
    // it.
    EXPECT_GE(p->updatedAt(), before);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isRenaming(); }));

    // Cancel after edits leaves the project; showing again loads the stored values.
    view->presentRename(p);
    // The drawer is fetched anew after each presentRename instead of reusing the pointer from the
    // first showing, which has been closed since.
    view->renameDrawer()->nameField()->setText(QStringLiteral("Abandoned"));
    QTest::mouseClick(view->renameDrawer()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isRenaming(); }));
    EXPECT_EQ(p->name(), QStringLiteral("New  name"));
    view->presentRename(p);
    EXPECT_EQ(view->renameDrawer()->nameField()->text(), QStringLiteral("New  name"));
    // A click on the backdrop closes without saving.
    QTest::mouseClick(view->renameBackdrop(), Qt::LeftButton, {}, QPoint(100, 300));
    // The click is far to the left, clear of the drawer, which rests against the right edge from x
    // = 1100 − 320 = 780.
    ASSERT_TRUE(test::waitUntil([&] { return !view->isRenaming(); }));
}

TEST_F(LibraryPage, DeleteAsksFirstAndCancelLeavesEverything) {
    auto p = add(QStringLiteral("Doomed"), 5);
    auto view = page();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The request returns with the question still open, so the test can look at the box and press
    // its buttons. These are found by object name and not by their label.
    view->list()->requestDelete(p);
    QMessageBox* box = view->list()->deleteConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Delete Project"));
    EXPECT_EQ(box->text(),
              QStringLiteral("Are you sure you want to delete this project? This action cannot be undone."));
    box->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_TRUE(store.projects().contains(p));
    EXPECT_TRUE(QFileInfo::exists(p->folder()));

    view->list()->requestDelete(p);
    view->list()->deleteConfirmation()->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
    // The folder is gone as soon as the button's click returns, whereas the list may catch up
    // later and is waited for.
    EXPECT_FALSE(QFileInfo::exists(p->folder()));
    ASSERT_TRUE(test::waitUntil([&] { return view->list()->showsEmptyState(); }));
}

TEST_F(LibraryPage, AFailedDeletionKeepsTheCardAndSaysWhy) {
    auto p = add(QStringLiteral("Linked"), 5);
    const QString real = home.path() + QStringLiteral("/real");
    QDir().mkpath(real);
    // The project's folder makes way for a symbolic link to another directory; the link cannot be
    // created while something stands at its path. Deleting through it must fail, and the directory
    // it points to must survive.
    QDir(p->folder()).removeRecursively();
    ASSERT_TRUE(QFile::link(real, p->folder()));
    auto view = page();
    // Called directly, past the confirmation, since what matters here is how a failure is handled.
    // The project stays in the store and the toast names it, so the user can tell which deletion
    // failed.
    view->list()->deleteProject(p);
    EXPECT_TRUE(store.projects().contains(p));
    EXPECT_TRUE(QFileInfo::exists(real));
    ASSERT_TRUE(toasts.currentToast().has_value());
    EXPECT_TRUE(toasts.currentToast()->message.contains(QStringLiteral("Linked")));
}

TEST_F(LibraryPage, TheMenuOffersTheFavouriteEntryThatFitsAndFavouritingSaves) {
    auto p = add(QStringLiteral("Star me"), 5);
    auto view = page();
    QMenu* menu = view->list()->buildMenu(p);
    QStringList titles;
    for (QAction* a : menu->actions())
        titles << a->text();
    // The empty title is the separator that sets Delete apart from the other entries. It counts as
    // an action, so it takes up a position in the list.
    EXPECT_EQ(titles, (QStringList{"Edit", "Add to Favorites", "Rename", "", "Delete"}));
    menu->actions()[1]->trigger();
    EXPECT_TRUE(p->isFavorite());
    delete menu;
    // The entry's wording is chosen when the menu is built, so a new menu is needed to see the
    // change. The caller owns the menu and deletes it.
    menu = view->list()->buildMenu(p);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Remove from Favorites"));
    menu->actions()[0]->trigger();
    ASSERT_EQ(opened.size(), 1);
    delete menu;
}

TEST_F(LibraryPage, HoveringACardShowsItsHoverLook) {
    add(QStringLiteral("Hover me"), 5);
    setDark(true);
    auto view = page();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QListView* grid = view->list()->grid();
    const QRect cell = grid->visualRect(view->list()->model().index(0));
    ASSERT_TRUE(cell.isValid());
    const QPoint inside = cell.center();
    const QPoint inGrid = grid->viewport()->mapTo(view.get(), inside);
    // The probed point lies 16 + 32 + 8 + 16 = 72 px in from the card's right edge, at half its
    // height. It is mapped into the page's coordinates because the whole page is rendered, not the
    // grid alone.
    const QPoint editSpot =
        grid->viewport()->mapTo(view.get(), QPoint(cell.right() - 16 - 32 - 8 - 16, inside.y()));
    // Taken before the pointer moves; the look at rest is what the hover look must differ from.
    const QColor before = pixelAt(render(*view), editSpot);
    QTest::mouseMove(grid->viewport(), inside);
    // Renders again at every try, as the change need not be there right after the move. The test
    // asks for a different colour, not for a particular one.
    ASSERT_TRUE(test::waitUntil([&] { return !near(pixelAt(render(*view), editSpot), before); }, 2000));
    (void)inGrid;
    saveShot(render(*view, Qt::transparent, 2.0), QStringLiteral("library-hover-dark@2x"));
}

TEST_F(LibraryPage, LooksInBothThemesAndScales) {
    // The four cards differ on purpose, so one picture shows many variants: made 0, 1, 2 and 3
    // days ago, in three heights, the second a favorite, the third exported and the fourth with a
    // camera video.
    for (int i = 0; i < 4; ++i)
        add(QStringLiteral("Recording %1").arg(i + 1), 60 * 24 * i,
            i == 0   ? 2160
            : i == 1 ? 720
                     : 1080,
            [i](zavoro::project::Project& p) {
                p.setIsFavorite(i == 1);
                p.setIsExported(i == 2);
                if (i == 3) p.setCameraVideoPath(QStringLiteral("camera.mov"));
            });
    for (bool dark : {false, true}) {
        setDark(dark);
        auto view = page();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Inside this loop the name hides the fixture's theme object and stands for the text used
        // in the file names.
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QImage full = render(*view, Qt::transparent, 1.0);
        EXPECT_TRUE(
            near(pixelAt(full, {5, 5}), dark ? zavoro::ui::kit::ThemeColors::dark().backgroundPrimary
                                             : zavoro::ui::kit::ThemeColors::light().backgroundPrimary));
        saveShot(full, QStringLiteral("library-full-") + theme);
        saveShot(render(*view, Qt::transparent, 2.0),
                 QStringLiteral("library-full-") + theme + QStringLiteral("@2x"));
        // A search that finds nothing brings up the empty state for its picture. It is cleared
        // again so that the rename picture has the cards behind the drawer.
        view->setSearchText(QStringLiteral("nothing like it"));
        saveShot(render(*view, Qt::transparent, 1.0), QStringLiteral("library-empty-") + theme);
        view->setSearchText({});
        view->presentRename(store.projects().first());
        ASSERT_TRUE(zavoro::test::waitUntil([&] {
            const auto* drawer = view->renameDrawer();
            // The drawer is at rest once it stands against the right edge and carries no graphics
            // effect any more. A picture taken earlier could show it halfway in and would differ
            // from run to run.
            return drawer &&
                   drawer->x() == view->width() - zavoro::ui::workspace::RenameProjectDrawer::kWidth &&
                   !drawer->graphicsEffect();
        })) << "the drawer comes to rest";
        saveShot(render(*view, Qt::transparent, 1.0), QStringLiteral("library-rename-") + theme);
    }
}

} // namespace
