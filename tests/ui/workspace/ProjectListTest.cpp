/*
 * Checks how the project library is filtered, ordered, paged and described in text. The store
 * tests fill a real repository in a temporary home, then pass its projects straight to the filter
 * function or let a list model read them. Dates are counted back from one fixed moment, which the
 * filter calls take as an argument and the paging test feeds in through the model's clock.
 * Deletion is checked against real folders on disk, and the card text against plain tables of
 * input and expected output.
 */
#include "ui/workspace/LibraryRules.h"
#include "ui/workspace/ProjectListModel.h"

#include "project/ProjectRepository.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// A fixed "now" keeps the date filters independent of the day the tests run. Three days back is 15
// March, inside the last week; 40 days back is 6 February, outside the last month.
const QDateTime kNow(QDate(2026, 3, 18), QTime(15, 0), QTimeZone::utc());

// Only the name, the date and the three flags vary between tests. The project belongs to no store
// until a test adds it.
zavoro::project::ProjectPtr project(const QString& name, QDateTime createdAt, bool imported = false,
                                    bool exported = false, bool favorite = false) {
    auto p = project::Project::make(name, 1, QStringLiteral("Display"), 1920, 1080, 60, false,
                                    QStringLiteral("auto"));
    p->setCreatedAt(createdAt);
    p->setIsImported(imported);
    p->setIsExported(exported);
    p->setIsFavorite(favorite);
    return p;
}

QStringList names(const QList<zavoro::project::ProjectPtr>& list) {
    QStringList out;
    for (const auto& p : list)
        out << p->name();
    return out;
}

// A real store in a temporary XDG home, filled with the given projects.
struct StoreFixture : ::testing::Test {
    test::ScopedXdgHome home;
    zavoro::project::ProjectRepository store;

    void add(const zavoro::project::ProjectPtr& p) { store.addProject(p); }
};

// The table fixes the limits of the match. Case is ignored, but accents count ("cafe" misses
// "Café") and "ß" is not widened to "ss". Spaces are not trimmed: two spaces find "My  Clip",
// while one space does not find "MyClip". An empty search matches anything.
TEST(LibrarySearch, MatchesTheNameWithoutRegardToCaseAndUsesTheTextAsItStands) {
    struct Case {
        const char* name;
        const char* search;
        bool found;
    } cases[] = {
        {"Quarterly Demo", "demo", true},
        {"Quarterly Demo", "QUARTERLY", true},
        {"Café tour", "CAFÉ", true},
        {"Café tour", "cafe", false},
        {"Straße", "STRASSE", false},
        {"My  Clip", "  ", true},
        {"MyClip", " ", false},
        {"Onboarding", "boar", true},
        {"Onboarding", "onboarding!", false},
        {"", "x", false},
        {"Anything", "", true},
    };
    // The strings go through fromUtf8 because some hold letters outside ASCII. The locale is
    // passed in, so the case rules do not follow the machine's own.
    for (const Case& c : cases)
        EXPECT_EQ(zavoro::ui::workspace::nameContains(QString::fromUtf8(c.name), QString::fromUtf8(c.search),
                                                      QLocale(QLocale::English)),
                  c.found)
            << c.name << " / '" << c.search << "'";
}

TEST_F(StoreFixture, ListsNewestFirstKeepsStoreOrderOnTiesAndSearchesOnlyTheName) {
    const QDateTime t = kNow.addDays(-2);
    add(project(QStringLiteral("Older"), t.addSecs(-60)));
    add(project(QStringLiteral("Tie A"), t));
    add(project(QStringLiteral("Tie B"), t));
    add(project(QStringLiteral("Newest"), t.addSecs(60)));
    // This project has "tie" in its description but not in its name. If the search below read
    // descriptions, it would appear as a third result.
    auto described = project(QStringLiteral("Plain"), t.addSecs(-120));
    described->setProjectDescription(QStringLiteral("tie in the description"));
    add(described);

    const auto all = filteredProjects(store.projects(), {}, zavoro::ui::workspace::CaptureFilter::all, kNow);
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all.first()->name(), QStringLiteral("Newest"));
    // Which of the two ties comes first is not assumed. They only have to be neighbours here; the
    // order between them is compared with the store's own further down.
    const int a = names(all).indexOf(QStringLiteral("Tie A")),
              b = names(all).indexOf(QStringLiteral("Tie B"));
    EXPECT_EQ(std::abs(a - b), 1);
    // Equal dates keep the store's order.
    QStringList storeOrder;
    for (const auto& p : store.projects())
        if (p->name().startsWith(QStringLiteral("Tie"))) storeOrder << p->name();
    // Cuts the two ties out of the full list, starting at the earlier one, so their order can be
    // compared with the order read from the store.
    EXPECT_EQ(names(all).mid(std::min(a, b), 2), storeOrder);

    EXPECT_EQ(names(filteredProjects(store.projects(), QStringLiteral("tie"),
                                     zavoro::ui::workspace::CaptureFilter::all, kNow)),
              storeOrder);
}

// Three projects with different ages and flags are enough to tell the filters apart. A filter and
// a search must both hold: "demo" under the imported filter finds nothing, although each finds
// something alone.
TEST_F(StoreFixture, FiltersAndSearchCombineAndEachHasItsEmptyState) {
    add(project(QStringLiteral("Imported talk"), kNow.addDays(-40), true));
    add(project(QStringLiteral("Exported demo"), kNow.addDays(-3), false, true));
    // One hour before 15:00 is still the same day, and the exported demo dates from three days
    // back, so the yesterday filter has nothing to show.
    add(project(QStringLiteral("Favourite demo"), kNow.addSecs(-3600), false, false, true));

    struct Case {
        zavoro::ui::workspace::CaptureFilter filter;
        QString search;
        QStringList expected;
    } cases[] = {
        {zavoro::ui::workspace::CaptureFilter::all, {}, {"Favourite demo", "Exported demo", "Imported talk"}},
        {zavoro::ui::workspace::CaptureFilter::imported, {}, {"Imported talk"}},
        {zavoro::ui::workspace::CaptureFilter::exported, {}, {"Exported demo"}},
        {zavoro::ui::workspace::CaptureFilter::favorites, {}, {"Favourite demo"}},
        {zavoro::ui::workspace::CaptureFilter::week, {}, {"Favourite demo", "Exported demo"}},
        {zavoro::ui::workspace::CaptureFilter::month,
         QStringLiteral("DEMO"),
         {"Favourite demo", "Exported demo"}},
        {zavoro::ui::workspace::CaptureFilter::imported, QStringLiteral("demo"), {}},
        {zavoro::ui::workspace::CaptureFilter::yesterday, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(filteredProjects(store.projects(), c.search, c.filter, kNow)), c.expected)
            << rawValue(c.filter).toStdString() << " '" << c.search.toStdString() << "'";

    // A single space already counts as a search, so the search message wins over the one for the
    // favorites filter.
    EXPECT_EQ(libraryEmptyState(QStringLiteral(" "), zavoro::ui::workspace::CaptureFilter::favorites).title,
              QStringLiteral("No results found"));
    const std::pair<zavoro::ui::workspace::CaptureFilter, const char*> empties[] = {
        {zavoro::ui::workspace::CaptureFilter::all, "No recordings yet"},
        {zavoro::ui::workspace::CaptureFilter::imported, "No imported videos"},
        {zavoro::ui::workspace::CaptureFilter::exported, "No exported videos"},
        {zavoro::ui::workspace::CaptureFilter::favorites, "No favorites yet"},
        {zavoro::ui::workspace::CaptureFilter::yesterday, "No recordings from yesterday"},
        {zavoro::ui::workspace::CaptureFilter::week, "No recordings in the last week"},
        {zavoro::ui::workspace::CaptureFilter::month, "No recordings in the last month"},
    };
    for (const auto& [filter, title] : empties) {
        const auto state = libraryEmptyState({}, filter);
        EXPECT_EQ(state.title, QString::fromLatin1(title));
        // The subtitle and icon only have to be present; their wording and choice are left open.
        EXPECT_FALSE(state.subtitle.isEmpty());
        EXPECT_FALSE(state.icon.isEmpty());
    }
}

TEST_F(StoreFixture, PagesByFiftyWithALoadingRowAndReturnsToTheFirstPageOnANewSearchOrFilter) {
    // Each clip is a minute older than the one before, so newest first puts Clip 0 on top. The
    // oldest is 119 minutes back, so the week filter used later still keeps all 120.
    for (int i = 0; i < 120; ++i)
        add(project(QStringLiteral("Clip %1").arg(i), kNow.addSecs(-i * 60)));
    zavoro::ui::workspace::ProjectListModel model(store);
    // The clock is set before the refresh, so the list is built against the fixed moment and not
    // the real time.
    model.setClock([] { return kNow; });
    model.refresh();
    EXPECT_EQ(model.filteredProjects().size(), 120);
    EXPECT_EQ(model.rowCount(), 51); // 50 cards and the loading row
    EXPECT_TRUE(model.index(50).data(zavoro::ui::workspace::ProjectListModel::IsLoadingRowRole).toBool());
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("Clip 0"));
    ASSERT_TRUE(model.canFetchMore({}));
    // The second page gives 100 cards and a loading row, 101 in all. The third brings the last 20
    // cards, and with nothing left to load the extra row goes.
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 101);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 120);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_FALSE(model.index(119).data(zavoro::ui::workspace::ProjectListModel::IsLoadingRowRole).toBool());

    // Every name contains "Clip", so there are still 120 matches. The fall from 120 rows to 51 can
    // only come from the return to the first page.
    model.setSearchText(QStringLiteral("Clip"));
    EXPECT_EQ(model.rowCount(), 51);
    // Moves past the first page again, so that the filter change has something to reset.
    model.fetchMore({});
    model.setFilter(zavoro::ui::workspace::CaptureFilter::week);
    EXPECT_EQ(model.displayedCount(), 50);
    EXPECT_EQ(model.rowCount(), 51);
}

TEST_F(StoreFixture, FollowsTheStoreOnALaterTurnAndAShrinkingStoreKeepsThePage) {
    for (int i = 0; i < 60; ++i)
        add(project(QStringLiteral("Clip %1").arg(i), kNow.addSecs(-i)));
    zavoro::ui::workspace::ProjectListModel model(store);
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 60);
    store.setProjects(store.projects().mid(0, 55));
    // The model takes up a store change on a later turn of the event loop, so the row count has to
    // be waited for and not read at once.
    ASSERT_TRUE(test::waitUntil([&] { return model.rowCount() == 55; }));
    // The displayed count is a limit, not the number of rows: it stays at 60 while only 55
    // projects are left to fill it.
    EXPECT_EQ(model.displayedCount(), 60);
    EXPECT_FALSE(model.canFetchMore({}));
}

TEST_F(StoreFixture, DeletingAnnouncesFirstAndListsTheProjectUntilItsFolderIsGone) {
    auto kept = project(QStringLiteral("Kept"), kNow);
    auto gone = project(QStringLiteral("Gone"), kNow);
    add(kept);
    add(gone);
    QFile(QDir(gone->folder()).filePath(QStringLiteral("clip.mov"))).open(QIODevice::WriteOnly);
    QSignalSpy announced(&store, &zavoro::project::ProjectRepository::projectDeleted);
    bool listedWhenAnnounced = false;
    // The check has to run inside the signal, because the project has left the list by the time
    // deleteProject returns. The spy can count the signal but cannot show the store's state at
    // that moment.
    QObject::connect(&store, &zavoro::project::ProjectRepository::projectDeleted, &store,
                     [&] { listedWhenAnnounced = store.projects().contains(gone); });
    ASSERT_TRUE(store.deleteProject(gone));
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.first().first().toUuid(), gone->id());
    EXPECT_TRUE(listedWhenAnnounced);
    EXPECT_FALSE(QFileInfo::exists(gone->folder()));
    EXPECT_EQ(names(store.projects()), QStringList{QStringLiteral("Kept")});

    // A folder that is itself a link stays, and so does the project.
    const QString real = home.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(real);
    QFile(real + QStringLiteral("/keep.txt")).open(QIODevice::WriteOnly);
    // The real folder has to go first, since a link cannot be made where something already exists.
    QDir(kept->folder()).removeRecursively();
    ASSERT_TRUE(QFile::link(real, kept->folder()));
    const auto refused = store.deleteProject(kept);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(QStringLiteral("link")));
    // The file behind the link must survive, which shows that deletion did not follow the link
    // into a folder elsewhere.
    EXPECT_TRUE(QFileInfo::exists(real + QStringLiteral("/keep.txt")));
    EXPECT_EQ(names(store.projects()), QStringList{QStringLiteral("Kept")});
}

TEST(ProjectCardText, ResolutionLabelAndColourFollowTheWholeHeight) {
    const zavoro::ui::kit::ThemeColors& c = zavoro::ui::kit::ThemeColors::dark();
    // The expected 4K colour comes from the function under test, so the table only shows that both
    // 4K heights share it. The last check makes sure that it differs from the 1080p accent.
    const QColor orange = zavoro::ui::workspace::resolutionColor(2160, c);
    struct Case {
        double height;
        const char* label;
        QColor color;
    } cases[] = {
        {4320, "4K", orange},
        {2160, "4K", orange},
        {2159.9, "1080p", c.accentPrimary},
        {1080, "1080p", c.accentPrimary},
        {1079, "720p", c.textTertiary},
        {720, "720p", c.textTertiary},
        {719, "719p", c.textTertiary},
        {480.7, "480p", c.textTertiary},
        {0, "0p", c.textTertiary},
        {std::nan(""), "—", c.textTertiary},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(zavoro::ui::workspace::resolutionLabel(k.height), QString::fromUtf8(k.label)) << k.height;
        EXPECT_EQ(zavoro::ui::workspace::resolutionColor(k.height, c), k.color) << k.height;
    }
    EXPECT_NE(orange, c.accentPrimary);
}

TEST(ProjectCardText, CreationDateIsAMediumDateAndAShortTime) {
    // The time is built in the system's zone, so it reads 3:07 on any machine. The explicit locale
    // fixes the order of the date's parts and the 12-hour clock.
    const QString text = zavoro::ui::workspace::formattedCreationDate(
        QDateTime(QDate(2026, 3, 4), QTime(15, 7), QTimeZone::systemTimeZone()),
        QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(text.contains(QStringLiteral("Mar 4, 2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3:07"))) << text.toStdString();
}

} // namespace
