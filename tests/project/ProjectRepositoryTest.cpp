/*
 * Runs ProjectRepository against real folders below a temporary data home and checks what it
 * lists, writes, reloads and deletes, and how it reports folders it cannot load. Tests usually put
 * documents on disk first, because a plainly constructed repository has loaded before its
 * constructor returns. One constructed with Loading::inBackground fills its list later, while the
 * event loop runs. The captured output, loadFailures(), documentsRead() and counted signals show
 * work that the list alone would hide. The last tests use raw system calls for folder names that
 * are not valid UTF-8.
 */
#include "project/ProjectRepository.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "project/ProjectBackup.h"
#include "support/PermissionsBind.h"
#include "support/TempDir.h"

#include "ProjectSamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zavoro;
using Json = nlohmann::json;

namespace {

// Creates the parent folders first, since QFile does not. The ASSERT leaves only this helper, not
// the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Times are given in whole seconds because the document keeps no finer ones. createdAt decides the
// place in the list, so tests pick it to fix the order.
zavoro::project::ProjectPtr projectCreatedAt(qint64 secs, const QString& name) {
    auto p = test::sampleProject(name);
    p->setCreatedAt(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC));
    p->setUpdatedAt(p->createdAt());
    return p;
}

// Keeps the order of the list, so comparing the result checks sorting as well as content.
QStringList names(const zavoro::project::ProjectRepository& store) {
    QStringList out;
    for (const auto& p : store.projects())
        out << p->name();
    return out;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty data home. That home
// is in place before the test body makes its first repository.
class Store : public ::testing::Test {
protected:
    test::ScopedXdgHome home;
    QString projectsDir() const { return home.dataHome() + "/Zavoro/Projects"; }

    // Writes a project's document into a folder of the projects folder.
    void writeProject(const zavoro::project::ProjectPtr& p, const QString& folderName = {}) {
        // Without a folder name the project goes where the repository itself would put it, in a
        // folder named by its id. A given name makes copies and oddly named folders possible.
        writeFile(projectsDir() + "/" +
                      (folderName.isEmpty() ? zavoro::core::json::uuidQText(p->id()) : folderName) +
                      "/project.json",
                  *p->backup().encode());
    }
};

} // namespace

TEST_F(Store, SavedProjectReadsBackWithEveryValue) {
    auto original = test::sampleProject();
    test::setEveryProperty(*original);
    original->setMainVideoPath(QStringLiteral("/media/imported.mov"));
    {
        // The inner scope ends this repository before the next one is made, so what the second one
        // lists can only come from disk.
        zavoro::project::ProjectRepository store;
        EXPECT_TRUE(store.projects().isEmpty());
        store.addProject(original);
        ASSERT_EQ(store.projects().size(), 1);
        EXPECT_EQ(store.projects().front().get(), original.get());
    }
    zavoro::project::ProjectRepository reloaded;
    ASSERT_EQ(reloaded.projects().size(), 1);
    const zavoro::project::ProjectPtr& back = reloaded.projects().front();
    // A different object proves that the values compared below went through the document.
    EXPECT_NE(back.get(), original.get());
    ASSERT_TRUE(back->readWhole()); // listed with what its card shows
    test::expectSameProperties(*original, *back);
    EXPECT_EQ(back->folder(), projectsDir() + "/" + zavoro::core::json::uuidQText(original->id()));
    EXPECT_FALSE(reloaded.isLoading());
}

TEST_F(Store, DamagedDocumentsAreSkippedWhileTheOthersLoad) {
    // Each is named for the user as the document names it, else by its folder.
    const struct {
        const char* what;
        // Changes the parsed document in place. A row that needs text that is no JSON replaces the
        // whole document with a string, which is then written raw.
        std::function<void(Json&)> damage;
        const char* shownAs;
    } cases[] = {
        {"missing required member", [](Json& d) { d.erase("videoScale"); }, "damaged"},
        {"wrong JSON type", [](Json& d) { d["isComplete"] = "yes"; }, "damaged"},
        {"a number as text", [](Json& d) { d["duration"] = "12.5"; }, "damaged"},
        {"bad date", [](Json& d) { d["updatedAt"] = "2024-13-45T99:00:00Z"; }, "damaged"},
        {"bad Base64", [](Json& d) { d["timelineData"] = "%%%="; }, "damaged"},
        {"data that is not text",
         [](Json& d) {
             d["magicZoomSegmentsData"] = Json::array({1, 2});
         },
         "damaged"},
        {"id that is not a UUID", [](Json& d) { d["id"] = "../../somewhere"; }, "damaged"},
        {"not JSON", [](Json& d) { d = "<<truncated"; }, "Damaged"},
        {"nested too deeply",
         [](Json& d) { d = "{\"videoScale\": " + std::string(50000, '[') + std::string(50000, ']') + "}"; },
         "Damaged"},
    };
    for (const auto& c : cases) {
        // A home of its own for each row keeps the damaged folders of earlier rows out of the list
        // and the log.
        test::ScopedXdgHome caseHome;
        const QString dir = caseHome.dataHome() + "/Zavoro/Projects";
        for (auto p : {projectCreatedAt(1000, "old"), projectCreatedAt(3000, "new")})
            writeFile(dir + "/" + zavoro::core::json::uuidQText(p->id()) + "/project.json",
                      *p->backup().encode());
        // Its date lies between the two good projects, so they have to load on both sides of it
        // and close up as "new", "old".
        auto damaged = projectCreatedAt(2000, "damaged");
        Json doc = Json::parse(damaged->backup().encode()->toStdString());
        c.damage(doc);
        // Dumping a string would put quotes around it and make it valid JSON again, so its bare
        // text is written instead.
        const QByteArray bytes = doc.is_string() ? QByteArray::fromStdString(doc.get<std::string>())
                                                 : QByteArray::fromStdString(doc.dump(2));
        writeFile(dir + "/Damaged/project.json", bytes);

        testing::internal::CaptureStdout();
        zavoro::project::ProjectRepository store;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(names(store), (QStringList{"new", "old"})) << c.what;
        // rfind with position 0 matches only at the very start, so this asks whether the output
        // begins with the prefix.
        EXPECT_EQ(out.rfind("Failed to load project from Damaged: ", 0), 0u) << c.what << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what;
        // The message names the folder but must not give away the path of the home it lies in.
        EXPECT_EQ(out.find(caseHome.path().toStdString()), std::string::npos) << out;
        EXPECT_EQ(*core::files::readAll(dir + "/Damaged/project.json"), bytes) << c.what; // left as it was
        const auto failures = store.loadFailures();
        ASSERT_EQ(failures.size(), 1) << c.what;
        EXPECT_EQ(failures.front().folder, dir + "/Damaged") << c.what;
        EXPECT_EQ(failures.front().name, QString::fromUtf8(c.shownAs)) << c.what;
        // The reason kept for the user and the one in the log have to be the same text.
        EXPECT_EQ("Failed to load project from Damaged: " + failures.front().why.toStdString() + "\n", out)
            << c.what;
        // Told once: an unchanged folder is not read again, and stays among the failures.
        store.loadProjects();
        EXPECT_EQ(store.loadFailures(), failures) << c.what;
    }
}

TEST_F(Store, TheListReadsOnlyWhatACardShowsAndEveryWriteKeepsTheRest) {
    auto original = projectCreatedAt(1000, "whole");
    test::setEveryProperty(*original);
    writeProject(original);
    const QString document =
        projectsDir() + "/" + zavoro::core::json::uuidQText(original->id()) + "/project.json";

    zavoro::project::ProjectRepository store;
    ASSERT_EQ(store.projects().size(), 1);
    const zavoro::project::ProjectPtr listed = store.projects().front();
    // A card holds the plain members but none of the five data members checked below. Their
    // absence means "not read", not "empty".
    EXPECT_TRUE(listed->isCardOnly());
    EXPECT_FALSE(listed->timelineData());
    EXPECT_FALSE(listed->magicZoomEventsData());
    EXPECT_FALSE(listed->magicZoomSegmentsData());
    EXPECT_FALSE(listed->videoColorAdjustmentsData());
    EXPECT_FALSE(listed->cameraColorAdjustmentsData());
    EXPECT_EQ(listed->name(), original->name());
    EXPECT_EQ(listed->createdAt(), original->createdAt());
    EXPECT_EQ(listed->duration(), original->duration());
    EXPECT_EQ(listed->cameraVideoPath(), original->cameraVideoPath());

    // A favourite from the card writes the document with its data as it was.
    listed->setIsFavorite(!original->isFavorite());
    // Saving a card has to fetch the data members from the document first; writing the card as it
    // stands would erase them. That is why listed is no longer a card afterwards.
    store.saveProject(listed);
    original->setIsFavorite(listed->isFavorite());
    auto stored = zavoro::project::ProjectBackup::decode(*core::files::readAll(document));
    ASSERT_TRUE(stored);
    const auto fromDisk = zavoro::project::Project::make(*stored);
    // Saving stamps a new time that is finer in memory than on disk. The expected value is
    // therefore set to the disk's time for one comparison and to the object's time for the other.
    original->setUpdatedAt(fromDisk->updatedAt()); // the document keeps whole seconds
    test::expectSameProperties(*original, *fromDisk);
    EXPECT_FALSE(listed->isCardOnly());
    original->setUpdatedAt(listed->updatedAt());
    test::expectSameProperties(*original, *listed);
    // Back to the time on disk, for the comparison with the freshly loaded project further down.
    original->setUpdatedAt(fromDisk->updatedAt());

    // A card read again takes its new values but never drops the data a whole project holds.
    listed->setTimelineData(QByteArray("{\"edited\":1}"));
    // Plays the part of a reload: the document is read without its data members, as for a list
    // entry. The edit just made to timelineData is in memory only, so a wrong takeover would lose
    // it.
    auto again = zavoro::project::ProjectBackup::decode(*core::files::readAll(document),
                                                        zavoro::project::ProjectBackup::Members::withoutData);
    ASSERT_TRUE(again);
    again->name = QStringLiteral("renamed elsewhere");
    auto card = zavoro::project::Project::make(*again);
    // Marks the missing data as unread, so that takeValuesOf() takes the new name but leaves the
    // timeline and zoom data of the whole project alone.
    card->setCardOnly(true);
    listed->takeValuesOf(*card);
    EXPECT_EQ(listed->name(), "renamed elsewhere");
    EXPECT_EQ(listed->timelineData(), QByteArray("{\"edited\":1}"));
    EXPECT_EQ(listed->magicZoomEventsData(), original->magicZoomEventsData());
    EXPECT_FALSE(listed->isCardOnly());

    // Read whole for opening: every value, as the document holds it.
    zavoro::project::ProjectRepository fresh;
    ASSERT_EQ(fresh.projects().size(), 1);
    ASSERT_TRUE(fresh.projects().front()->readWhole());
    test::expectSameProperties(*original, *fresh.projects().front());
    // A document that no longer reads whole leaves the project as a card, and is not overwritten.
    zavoro::project::ProjectRepository third;
    // This repository has listed its card before the document is damaged, so the failure can only
    // come up when the rest is read.
    const zavoro::project::ProjectPtr later = third.projects().front();
    Json doc = Json::parse(core::files::readAll(document)->toStdString());
    doc["timelineData"] = "%%%=";
    writeFile(document, QByteArray::fromStdString(doc.dump(2)));
    const QByteArray damaged = *core::files::readAll(document);
    EXPECT_FALSE(later->readWhole());
    EXPECT_TRUE(later->isCardOnly());
    testing::internal::CaptureStdout();
    // Saving has to refuse here: the data could not be read, and a document written from the card
    // would replace it with nothing.
    EXPECT_FALSE(later->saveJSONBackup());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(*core::files::readAll(document), damaged);
}

TEST_F(Store, ABackgroundLoadListsTheNewestDocumentsFirstWhileItReads) {
    // Written oldest first; their documents' times say so too.
    for (int i = 0; i < 30; ++i) {
        auto p = projectCreatedAt(1000 + i, QStringLiteral("p%1").arg(i));
        writeProject(p);
        const QByteArray path =
            QFile::encodeName(projectsDir() + "/" + zavoro::core::json::uuidQText(p->id()) + "/project.json");
        // The two entries are the access and the modification time. They are set by hand because
        // files written this quickly could end up with equal times; p29 gets the latest,
        // 1'700'000'029.
        const timespec times[2] = {{1'700'000'000 + i, 0}, {1'700'000'000 + i, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    }
    // Connecting after construction misses no list change, because the list is filled on a later
    // turn of the event loop.
    zavoro::project::ProjectRepository store(zavoro::project::ProjectRepository::Loading::inBackground);
    QStringList listedWhileLoading;
    QObject::connect(&store, &zavoro::project::ProjectRepository::objectWillChange, [&] {
        // Keeps the first list that is not empty: an announcement with nothing listed yet leaves
        // the variable empty, and the next one tries again.
        if (store.isLoading() && listedWhileLoading.isEmpty()) listedWhileLoading = names(store);
    });
    ASSERT_TRUE(test::waitUntil([&] { return store.hasLoaded(); }));
    // The first card read is listed at once, before the rest.
    EXPECT_EQ(listedWhileLoading, QStringList{"p29"});
    ASSERT_EQ(store.projects().size(), 30);
    // The finished list is sorted by creation date, 1029 for p29 down to 1000 for p0, which here
    // agrees with the order of the file times.
    EXPECT_EQ(store.projects().front()->name(), "p29");
    EXPECT_EQ(store.projects().back()->name(), "p0");
}

TEST_F(Store, LoadingAFolderRemovesTemporaryFilesOfSavesThatDied) {
    auto p = projectCreatedAt(1000, "saved");
    writeProject(p);
    const QString folder = projectsDir() + "/" + zavoro::core::json::uuidQText(p->id());
    // The leading dot and the ".saving-" part followed by an id mark a temporary file of a save
    // that did not finish.
    const QString stale = folder + "/.project.json.saving-6F9619FF-8B86-D011-B42D-00C04FC964FF";
    writeFile(stale, "{\"half");
    // A file the user put there has to stay; only the names of unfinished saves are cleared away.
    writeFile(folder + "/notes.txt", "mine");
    zavoro::project::ProjectRepository store;
    EXPECT_EQ(names(store), QStringList{"saved"});
    // The stale file's name starts with a dot, so without QDir::Hidden it would be missing from
    // this listing even if it were still there.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"notes.txt", "project.json"}));
}

TEST_F(Store, OtherEntriesAreSkippedSilently) {
    writeFile(projectsDir() + "/plain-file", "x");
    // The document itself is valid; the dot in front of the folder's name is what keeps it out of
    // the list.
    writeProject(projectCreatedAt(1000, "hidden"), ".hidden");
    QDir().mkpath(projectsDir() + "/empty-folder");
    // A link to a project folder elsewhere is no project folder: it is neither listed nor,
    // through deleting all projects, emptied.
    const QString elsewhere = home.path() + "/elsewhere";
    writeFile(elsewhere + "/project.json", *projectCreatedAt(1000, "linked")->backup().encode());
    QFile::link(elsewhere, projectsDir() + "/linked");
    testing::internal::CaptureStdout();
    zavoro::project::ProjectRepository store;
    // Entries that are no project folders are not failures, so none of the four may leave a line
    // in the log.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(store.projects().isEmpty());
    EXPECT_FALSE(store.isLoading());
    store.deleteAllProjects();
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/project.json"));
}

TEST_F(Store, AFolderThatMayNotBeReadIsNamedInTheLogWithWhy) {
    writeProject(projectCreatedAt(1000, "mine"));
    // Copied from another account: a project folder nobody may enter or list.
    const QString foreign = projectsDir() + "/From another account";
    writeFile(foreign + "/project.json", *projectCreatedAt(2000, "theirs")->backup().encode());
    ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0), 0);
    std::string out;
    QStringList listed;
    // The superuser may enter a folder whatever its mode says, so the load has to run where mode 0
    // really binds. The repository lives only inside the lambda, so its output and names are
    // carried out in variables.
    const QString problem = test::runWherePermissionsBind([&] {
        testing::internal::CaptureStdout();
        zavoro::project::ProjectRepository store;
        out = testing::internal::GetCapturedStdout();
        listed = names(store);
    });
    ::chmod(QFile::encodeName(foreign).constData(), 0700);
    // Skipping comes after the mode is back at 0700, so the folder can be entered and removed on
    // this path too.
    if (!problem.isEmpty())
        GTEST_SKIP() << "permissions cannot bind this superuser: " << problem.toStdString();
    EXPECT_EQ(listed, QStringList{"mine"});
    EXPECT_EQ(out, "Failed to load project from From another account: the folder cannot be read: "
                   "Permission denied\n");
}

TEST_F(Store, ListsNewestFirstAndKeepsEqualDatesInListingOrder) {
    // Folder names and dates are deliberately out of step. B and D share the date 2000, and
    // "middle" comes first because its folder does.
    writeProject(projectCreatedAt(2000, "middle"), "B");
    writeProject(projectCreatedAt(3000, "newest"), "C");
    writeProject(projectCreatedAt(1000, "oldest"), "A");
    writeProject(projectCreatedAt(2000, "middle too"), "D");
    zavoro::project::ProjectRepository store;
    EXPECT_EQ(names(store), (QStringList{"newest", "middle", "middle too", "oldest"}));

    // A new entry goes behind those with an equal date: "added" at 2000 lands after "middle too"
    // and before "oldest" at 1000.
    store.addProject(projectCreatedAt(2000, "added"));
    auto saved = projectCreatedAt(2500, "saved");
    // saveProject() is given a project here that has no folder yet and is not listed, so the
    // folder is made first. It then enters the list at its sorted place, 2500 between 3000 and
    // 2000.
    ASSERT_TRUE(saved->createProjectFolder());
    store.saveProject(saved);
    EXPECT_EQ(names(store), (QStringList{"newest", "saved", "middle", "middle too", "added", "oldest"}));
}

TEST_F(Store, AddingAListedIdRewritesTheFileButKeepsTheEntry) {
    auto first = projectCreatedAt(1000, "first");
    zavoro::project::ProjectRepository store;
    store.addProject(first);

    // A second object with the same id, since it is made from the first one's values.
    auto twin = project::Project::make(first->backup());
    twin->setName(QStringLiteral("twin"));
    int announced = 0;
    QObject::connect(&store, &zavoro::project::ProjectRepository::objectWillChange, [&] { ++announced; });
    store.addProject(twin);
    EXPECT_GE(announced, 1);
    ASSERT_EQ(store.projects().size(), 1);
    // The list keeps the object it had, although the document now holds the twin's name.
    // saveProject() differs: it puts the object it is given into the list.
    EXPECT_EQ(store.projects().front().get(), first.get());
    auto onDisk =
        zavoro::project::ProjectBackup::decode(*core::files::readAll(first->folder() + "/project.json"));
    EXPECT_EQ(onDisk->name, "twin");
}

TEST_F(Store, SavingStampsTheDateAndReplacesTheEntryInPlace) {
    writeProject(projectCreatedAt(3000, "a"));
    writeProject(projectCreatedAt(2000, "b"));
    writeProject(projectCreatedAt(1000, "c"));
    zavoro::project::ProjectRepository store;
    auto edited = project::Project::make(store.projects()[1]->backup()); // as an editor would hold it
    // Sorted anew, 5000 would put this project first. It has to stay at index 1, so that an entry
    // does not jump while it is being edited.
    edited->setCreatedAt(QDateTime::fromSecsSinceEpoch(5000, Qt::UTC));
    edited->setName(QStringLiteral("b edited"));
    const QDateTime before = edited->updatedAt();

    store.saveProject(edited);
    EXPECT_EQ(names(store), (QStringList{"a", "b edited", "c"})); // not re-ordered
    EXPECT_EQ(store.projects()[1].get(), edited.get());
    // updatedAt started at 2000 seconds after the epoch, so a stamp with the current time is
    // certain to be later.
    EXPECT_GT(edited->updatedAt(), before);
    auto onDisk =
        zavoro::project::ProjectBackup::decode(*core::files::readAll(edited->folder() + "/project.json"));
    EXPECT_EQ(onDisk->name, "b edited");
}

TEST_F(Store, ABurstOfRefreshRequestsGivesOneReload) {
    zavoro::project::ProjectRepository store;
    // Written after the repository has loaded, so only a reload can bring it into the list.
    writeProject(projectCreatedAt(1000, "appeared later"));

    // A load announces three writes: isLoading set, the list, isLoading cleared.
    int announcedWhileLoading = 0;
    QObject::connect(&store, &zavoro::project::ProjectRepository::objectWillChange, [&] {
        // Counts an announcement only while isLoading() is true, which leaves out the one that
        // clears it. One reload therefore gives 2, and another would push the count higher.
        if (store.isLoading()) ++announcedWhileLoading;
    });
    for (int i = 0; i < 5; ++i)
        store.scheduleRefresh();
    EXPECT_TRUE(store.projects().isEmpty()); // nothing happens at once
    ASSERT_TRUE(test::waitUntil([&] { return store.projects().size() == 1; }));
    test::letEventsRunFor(300); // room for any further reload to show up
    EXPECT_EQ(announcedWhileLoading, 2);
    EXPECT_EQ(names(store), QStringList{"appeared later"});
}

TEST_F(Store, DeleteAllRemovesOnlyTheListedFolders) {
    writeProject(projectCreatedAt(1000, "listed"));
    // Lacks the required members, so it is not listed. Deleting goes by the list and not by what
    // lies in the projects folder, so this folder has to survive.
    writeFile(projectsDir() + "/Unlisted/project.json", "{}");
    zavoro::project::ProjectRepository store;
    ASSERT_EQ(store.projects().size(), 1);
    // Taken before the deletion, because the list is empty afterwards.
    const QString listedFolder = store.projects().front()->folder();
    store.deleteAllProjects();
    EXPECT_TRUE(store.projects().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(listedFolder));
    EXPECT_TRUE(QFileInfo::exists(projectsDir() + "/Unlisted/project.json"));
}

TEST_F(Store, AReloadUpdatesTheListedObjectsInPlace) {
    writeProject(projectCreatedAt(2000, "kept"));
    writeProject(projectCreatedAt(1000, "renamed"));
    zavoro::project::ProjectRepository store;
    // The list holds kept at 2000, then renamed at 1000, so index 1 is the project about to change
    // on disk.
    const zavoro::project::ProjectPtr held = store.projects()[1]; // as the open editor holds it
    auto renamed = project::Project::make(held->backup());
    renamed->setName(QStringLiteral("renamed on disk"));
    writeProject(renamed);
    auto added = projectCreatedAt(3000, "added");
    writeProject(added);

    store.loadProjects();
    EXPECT_EQ(names(store), (QStringList{"added", "kept", "renamed on disk"}));
    // The new project moves this one from index 1 to 2, but it has to stay the same object. With a
    // fresh one in the list, whoever holds the old one would see no new name and edit a project
    // the list no longer has.
    EXPECT_EQ(store.projects()[2].get(), held.get());
    EXPECT_EQ(held->name(), "renamed on disk");
}

TEST_F(Store, AReloadReadsOnlyTheFoldersThatChanged) {
    std::vector<zavoro::project::ProjectPtr> onDisk;
    for (int i = 0; i < 5; ++i) {
        onDisk.push_back(projectCreatedAt(1000 + i, QStringLiteral("p%1").arg(i)));
        writeProject(onDisk.back());
    }
    writeFile(projectsDir() + "/Damaged/project.json", "{\"half");
    testing::internal::CaptureStdout();
    zavoro::project::ProjectRepository store;
    ASSERT_EQ(store.projects().size(), 5);
    // Five projects and the damaged document: a document that fails to load counts as read too.
    EXPECT_EQ(store.documentsRead(), 6);
    // Newest first, so first[0] is p4 with date 1004 and first[4] is p0 with date 1000. The
    // indexes below rely on this.
    const QList<zavoro::project::ProjectPtr> first = store.projects();

    // Nothing changed: nothing is read, the damaged one is not reported again, nobody is told.
    int announcedLists = 0;
    QObject::connect(&store, &zavoro::project::ProjectRepository::objectWillChange, [&] {
        if (store.isLoading()) ++announcedLists;
    });
    store.loadProjects();
    EXPECT_EQ(store.documentsRead(), 6);
    EXPECT_EQ(store.projects(), first);
    EXPECT_EQ(announcedLists, 1) << "only isLoading going back";

    // What the store saved itself is not read back either.
    store.projects()[0]->setName(QStringLiteral("saved by us"));
    store.saveProject(store.projects()[0]);
    store.addProject(projectCreatedAt(900, "added by us"));
    store.loadProjects();
    // The repository has to remember the state its own writes leave behind; otherwise each save
    // would cost another read on the next load.
    EXPECT_EQ(store.documentsRead(), 6);

    // Changed on disk by someone else: one rewritten, one new, one removed, one whose save
    // was cut short (its folder changed, its document did not).
    const zavoro::project::ProjectPtr held = first[3]; // p1, as an open editor holds it
    auto rewritten = project::Project::make(held->backup());
    rewritten->setName(QStringLiteral("p1 renamed elsewhere"));
    writeProject(rewritten);
    writeProject(projectCreatedAt(5000, "new elsewhere"));
    ASSERT_TRUE(QDir(first[4]->folder()).removeRecursively()); // p0
    const QString stale = first[2]->folder() + "/.project.json.saving-6F9619FF-8B86-D011-B42D-00C04FC964FF";
    writeFile(stale, "{\"half");
    store.loadProjects();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Failed to load project from Damaged: ", 0), 0u) << out;
    // The capture has been running since the first load, so a single line shows that the damaged
    // folder was reported once over all the loads.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    // The three reads are p1 with its new document, the new project, and p2, whose folder changed
    // through the leftover file. The removed p0 needs none.
    EXPECT_EQ(store.documentsRead(), 6 + 3);
    EXPECT_EQ(names(store), (QStringList{"new elsewhere", "saved by us", "p3", "p2", "p1 renamed elsewhere",
                                         "added by us"}));
    EXPECT_EQ(store.projects()[4].get(), held.get()) << "updated in place";
    // p4 was renamed and saved through the repository, and still has its first object.
    EXPECT_EQ(store.projects()[1].get(), first[0].get());
    EXPECT_FALSE(QFileInfo::exists(stale));

    // A new store reads everything.
    zavoro::project::ProjectRepository fresh;
    // Six projects are left on disk, and the damaged document makes seven.
    EXPECT_EQ(fresh.documentsRead(), 7);
}

TEST_F(Store, ABackgroundLoadFillsTheListFromTheWorker) {
    for (int i = 0; i < 20; ++i)
        writeProject(projectCreatedAt(1000 + i, QStringLiteral("p%1").arg(i)));
    zavoro::project::ProjectRepository store(zavoro::project::ProjectRepository::Loading::inBackground);
    // The constructor read nothing; the list is filled on a later turn of the event loop.
    EXPECT_EQ(store.documentsRead(), 0);
    EXPECT_TRUE(store.projects().isEmpty());
    EXPECT_TRUE(store.isLoading());
    EXPECT_FALSE(store.hasLoaded());
    // Registered while the load runs: kept as it was made, listed once.
    auto recorded = projectCreatedAt(9000, "recorded meanwhile");
    store.addProject(recorded);
    ASSERT_TRUE(test::waitUntil([&] { return store.hasLoaded(); }));
    EXPECT_FALSE(store.isLoading());
    ASSERT_EQ(store.projects().size(), 21);
    EXPECT_EQ(store.projects().front().get(), recorded.get());
    EXPECT_EQ(store.projects().back()->name(), "p0");
    // Projects read by the worker have to end up on the repository's thread, because Qt handles an
    // object's queued signals and events in the thread it belongs to.
    for (const zavoro::project::ProjectPtr& p : store.projects())
        EXPECT_EQ(p->thread(), store.thread()) << p->name().toStdString();

    // Asked again while one runs: one more follows it; only the new folder is read.
    const int readBefore = store.documentsRead();
    int loads = 0;
    QObject::connect(&store, &zavoro::project::ProjectRepository::loaded, [&] { ++loads; });
    writeProject(projectCreatedAt(9500, "written meanwhile"));
    // The first call starts a load and the other two merge into one follow-up, so loaded comes
    // twice. Only one of the two loads has a new folder to read.
    store.loadProjectsInBackground();
    store.loadProjectsInBackground();
    store.loadProjectsInBackground();
    ASSERT_TRUE(test::waitUntil([&] { return loads == 2; }));
    // The condition is never true, so this simply lets events run until the time is up.
    test::waitUntil([] { return false; }, 200); // room for any further load to show up
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(store.projects().front()->name(), "written meanwhile");
    EXPECT_EQ(store.documentsRead(), readBefore + 1);
}

TEST_F(Store, AStoreGoneWhileItsLoadRunsStopsIt) {
    for (int i = 0; i < 50; ++i)
        writeProject(projectCreatedAt(1000 + i, QStringLiteral("p%1").arg(i)));
    for (int run = 0; run < 5; ++run) {
        // Destroyed at the end of each round, with a load started and a refresh scheduled. Neither
        // may touch the repository afterwards. Five rounds give the worker several chances to be
        // caught at a different point.
        zavoro::project::ProjectRepository store(zavoro::project::ProjectRepository::Loading::inBackground);
        store.scheduleRefresh();
    }
    // All 50 projects load, so the broken-off loads left the folders as they were.
    zavoro::project::ProjectRepository after;
    EXPECT_EQ(after.projects().size(), 50);
}

TEST_F(Store, ACopiedFolderNeverTouchesTheOriginal) {
    auto original = projectCreatedAt(1000, "original");
    writeProject(original);
    // The same document in two folders, so the id cannot tell them apart. Saving and deleting have
    // to use the folder a project was read from and not one worked out from its id.
    writeProject(original, "Copy of project");
    const QString originalDoc =
        projectsDir() + "/" + zavoro::core::json::uuidQText(original->id()) + "/project.json";
    const QByteArray originalBytes = *core::files::readAll(originalDoc);

    zavoro::project::ProjectRepository store;
    ASSERT_EQ(store.projects().size(), 2); // the same id twice: both are listed
    zavoro::project::ProjectPtr copy;
    for (const auto& p : store.projects())
        if (p->folder().endsWith("/Copy of project")) copy = p;
    ASSERT_TRUE(copy);
    copy->setName(QStringLiteral("the copy"));
    EXPECT_TRUE(copy->saveJSONBackup());
    EXPECT_TRUE(copy->deleteProjectFolder());
    EXPECT_EQ(*core::files::readAll(originalDoc), originalBytes);
}

namespace {

// Names as the file system holds them, bytes and all: Qt's own listings leave out every name
// that is not valid UTF-8.
std::vector<QByteArray> rawEntries(const QByteArray& folder) {
    // A folder that cannot be opened gives an empty list. "." and ".." are left out, since
    // removeRawEntries() would otherwise walk in circles or climb out of the folder. The names are
    // sorted because readdir promises no order.
    std::vector<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Removes everything in `folder`, also what Qt cannot see (and so not remove) itself.
void removeRawEntries(const QByteArray& folder) {
    for (const QByteArray& name : rawEntries(folder)) {
        const QByteArray path = folder + '/' + name;
        struct stat st {};
        // lstat does not follow links, so a link to a folder is removed as a link and its target
        // keeps its files. A real folder is emptied first, because rmdir takes only empty ones.
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            removeRawEntries(path);
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }
}

// Writes a file under a path given in bytes, which QFile cannot open when they are not UTF-8.
bool writeRaw(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A write that stores only part of the bytes counts as a failure too.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close comes first in the condition so that it runs even when writing failed; the other way
    // round, the descriptor would stay open.
    return ::close(fd) == 0 && written;
}

// A projects folder whose names need not be UTF-8; emptied afterwards through the bytes.
class StoreWithRawNames : public Store {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(projectsDir())); }
    void TearDown() override { removeRawEntries(root()); }
    QByteArray root() const { return QFile::encodeName(projectsDir()); }
};

} // namespace

// A folder copied from a system that names files in another encoding: its name is not UTF-8.
TEST_F(StoreWithRawNames, AProjectFolderWhoseNameIsNotUtf8IsRenamedListedSavedAndDeleted) {
    auto p = projectCreatedAt(1000, "from elsewhere");
    // A relative path, so the film is found only if the project looks in its folder under the new
    // name.
    p->setMainVideoPath(QStringLiteral("main.mov"));
    // The bytes FF and FE do not occur in UTF-8. In the literal, the hyphen also ends the hex
    // escape; a letter from a to f there would be read as part of it.
    const QByteArray raw = root() + "/\xff\xfe-project";
    ASSERT_EQ(::mkdir(raw.constData(), 0700), 0);
    ASSERT_TRUE(writeRaw(raw + "/project.json", *p->backup().encode()));
    ASSERT_TRUE(writeRaw(raw + "/main.mov", "not really a film"));

    testing::internal::CaptureStdout();
    zavoro::project::ProjectRepository store;
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(names(store), QStringList{"from elsewhere"});
    // Each invalid byte shows as one replacement character in the old name and as a percent sign
    // with two hex digits in the new one.
    EXPECT_EQ(
        out,
        "Renamed the project folder \uFFFD\uFFFD-project to %FF%FE-project: its name was not valid UTF-8\n");
    // The rename happens on disk and not just in the list, which is what lets Qt's file functions
    // reach the folder.
    EXPECT_EQ(rawEntries(root()), std::vector<QByteArray>{"%FF%FE-project"});

    // Opened: its files are found where the project names them.
    const zavoro::project::ProjectPtr listed = store.projects().front();
    EXPECT_EQ(listed->folder(), projectsDir() + "/%FF%FE-project");
    ASSERT_TRUE(listed->mainVideoURL());
    EXPECT_EQ(*core::files::readAll(*listed->mainVideoURL()), "not really a film");

    // Saved, and read back by the next start without another rename.
    listed->setName(QStringLiteral("saved here"));
    store.saveProject(listed);
    testing::internal::CaptureStdout();
    zavoro::project::ProjectRepository next;
    // The new name is valid UTF-8 and is left as it is, so the second start has nothing to report.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(names(next), QStringList{"saved here"});

    // Deleted with everything in it.
    ASSERT_TRUE(next.deleteProject(next.projects().front()));
    EXPECT_TRUE(next.projects().isEmpty());
    EXPECT_TRUE(rawEntries(root()).empty());
}

TEST_F(StoreWithRawNames, AProjectFolderNotUtf8NamedThatCannotTakeItsNewNameIsReportedAndLeftAlone) {
    // Its new name is taken by the folder of another project.
    auto p = projectCreatedAt(1000, "in the way");
    // FF turns into %FF, so this is exactly the name the folder made next would be given.
    writeProject(p, "%FF-project");
    ASSERT_EQ(::mkdir((root() + "/\xff-project").constData(), 0700), 0);
    ASSERT_TRUE(writeRaw(root() + "/\xff-project/project.json",
                         *projectCreatedAt(2000, "hidden behind")->backup().encode()));
    // A folder of such a name without project.json, and a link of such a name to a project
    // elsewhere, are no project folders: skipped silently, as any other.
    ASSERT_EQ(::mkdir((root() + "/\xfe-empty").constData(), 0700), 0);
    // Goes beside the projects folder and not into it, so the project can be reached only through
    // the link made next.
    writeProject(projectCreatedAt(3000, "linked"), "../elsewhere");
    // A relative target is resolved from the folder the link lies in, so it leads to the folder
    // just written.
    ASSERT_EQ(::symlink("../elsewhere", (root() + "/\xfd-link").constData()), 0);

    testing::internal::CaptureStdout();
    zavoro::project::ProjectRepository store;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(names(store), QStringList{"in the way"});
    EXPECT_EQ(out,
              "Failed to load project from \uFFFD-project: its name is not valid UTF-8 and it could not be "
              "renamed: an entry named %FF-project is there already\n");
    // All four names are as they were made: nothing was renamed, merged or removed. The percent
    // sign sorts before the high bytes.
    EXPECT_EQ(rawEntries(root()),
              (std::vector<QByteArray>{"%FF-project", "\xfd-link", "\xfe-empty", "\xff-project"}));
    // The project that was in the way has to keep its own document, not receive that of the folder
    // that failed to take its name.
    EXPECT_EQ(*core::files::readAll(projectsDir() + "/%FF-project/project.json"), *p->backup().encode());
}
