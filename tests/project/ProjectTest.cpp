/*
 * Exercises the project object in memory: its starting values, the notice sent ahead of a write,
 * equality, the duration text and deletion across threads. The write test expands the
 * ZAVORO_PROJECT_FIELDS list, so a property added there is covered with no new line here. Signals
 * and deferred deletion are handled on the test's own thread, which is the thread the projects
 * belong to.
 */
#include "project/Project.h"
#include "project/ProjectBackup.h"

#include "ProjectSamples.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>

using namespace zavoro;

TEST(Project, DesignatedInitialiserGivesTheInitialValues) {
    // The two clock readings bracket the construction, so both timestamps can be checked as a
    // range without a fixed clock.
    const auto before = QDateTime::currentDateTimeUtc();
    project::Project p(QStringLiteral("Rec"), 7, QStringLiteral("Area"), 1280, 720, 30, false,
                       QStringLiteral("Vuzev Adaz"));
    const auto after = QDateTime::currentDateTimeUtc();

    EXPECT_FALSE(p.id().isNull());
    EXPECT_EQ(p.name(), "Rec");
    EXPECT_EQ(p.displayId(), 7u);
    EXPECT_EQ(p.fps(), 30);
    EXPECT_LE(before, p.createdAt());
    EXPECT_LE(p.createdAt(), p.updatedAt());
    EXPECT_LE(p.updatedAt(), after);
    EXPECT_FALSE(p.projectDescription() || p.mainVideoPath() || p.timelineData() ||
                 p.magicZoomSegmentsData());
    EXPECT_EQ(p.outputAspectRatio(), QString());
    EXPECT_EQ(p.previewResolutionRaw(), QString());
    EXPECT_EQ(p.cameraRecordedFPS(), 30);
    EXPECT_EQ(p.audioNoiseReduction(), 0.4);
    EXPECT_EQ(p.backgroundGradientColorsHex(), "#8B5CF6,#3B82F6");
    EXPECT_EQ(p.cursorType(), "arrow");
    EXPECT_EQ(p.cameraPosition(), 3);
    EXPECT_TRUE(p.cameraOverlayEnabled());
}

TEST(Project, EveryWriteIsAnnouncedBeforeTheValueChangesEvenWhenEqual) {
    auto p = test::sampleProject();
    int announced = 0;
    QString nameSeen;
    // Connected without a context object, the lambda runs inside the setter, so it reads whatever
    // the project holds at the moment of the signal.
    QObject::connect(p.get(), &project::Project::objectWillChange, [&] {
        ++announced;
        nameSeen = p->name();
    });

    p->setName(QStringLiteral("New name"));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(nameSeen, "Sample"); // the old value was still there when observers heard of it

    // Writing every property its own value again still announces each write.
    announced = 0;
    int expected = 0;
// The field's own row supplies the signal argument, which decides whether its write should count.
// Comparing the running count after each write ties a missing or doubled notice to the field's
// name.
#define ZAVORO_WRITE_SAME(name, setter, kind, presence, signal, initial, docIndex)                           \
    p->setter(p->name());                                                                                    \
    if (::zavoro::project::project_fields::Signal::signal ==                                                 \
        ::zavoro::project::project_fields::Signal::Announced)                                                \
        ++expected;                                                                                          \
    EXPECT_EQ(announced, expected) << #name;
    ZAVORO_PROJECT_FIELDS(ZAVORO_WRITE_SAME)
#undef ZAVORO_WRITE_SAME
    EXPECT_EQ(expected, zavoro::project::project_fields::kFieldCount - 1); // all but magicZoomSegmentsData

    announced = 0;
    p->setMagicZoomSegmentsData(QByteArray("[]"));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(p->magicZoomSegmentsData(), QByteArray("[]"));
}

TEST(Project, EqualityIsByIdAlone) {
    auto a = test::sampleProject(QStringLiteral("A"));
    // Two projects made from one document share its id, so they stay equal even after one is
    // renamed.
    const zavoro::project::ProjectBackup doc = a->backup();
    auto b = project::Project::make(doc);
    auto c = project::Project::make(doc);
    b->setName(QStringLiteral("Different"));
    EXPECT_NE(b.get(), c.get());
    EXPECT_TRUE(*b == *c);
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *test::sampleProject(QStringLiteral("A")));
}

TEST(Project, FormattedDurationHasNoHourField) {
    // Minutes run past 59 (3725 s is 62 * 60 + 5) and fractions are dropped, not rounded.
    const struct {
        double duration;
        const char* text;
    } cases[] = {{0.0, "0:00"},     {59.9, "0:59"}, {60.0, "1:00"},  {3725.0, "62:05"},
                 {3725.9, "62:05"}, {9.0, "0:09"},  {-65.0, "-1:-5"}};
    auto p = test::sampleProject();
    for (const auto& c : cases) {
        p->setDuration(c.duration);
        EXPECT_EQ(p->formattedDuration(), c.text) << c.duration;
    }
    // Converting such values to an integer is undefined in C++, so they need their own path to
    // "0:00".
    for (double odd :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        p->setDuration(odd);
        EXPECT_EQ(p->formattedDuration(), "0:00") << odd;
    }
}

TEST(Project, LastOwnerOnAnotherThreadLeavesTheDeletionToTheProjectsThread) {
    auto p = test::sampleProject();
    // QPointer owns nothing and turns null when the object is destroyed, which makes the moment of
    // deletion visible.
    QPointer<project::Project> watch(p.get());
    // Moving the pointer into the lambda makes the worker's reset drop the last reference.
    QThread* worker = QThread::create([owned = std::move(p)]() mutable { owned.reset(); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_FALSE(watch.isNull()); // not deleted on the worker
    // No event loop runs here, so the pending deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}
