// The About page and the update dialog over the real update service, driven through its states:
// the dialog's header and content per state and its buttons, the tab's backdrop that closes the
// dialog except while an update downloads or installs, and the page's reactions to the outcome
// of a check the user asked for.

#include "ui/settings/AboutSection.h"
#include "core/UserDefaults.h"
#include "services/AppConfig.h"
#include "services/UpdateService.h"
#include "services/WorkspaceRouter.h"
#include "support/TempDir.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/SettingsContentView.h"
#include "ui/settings/UpdateModalView.h"

#include <QDBusConnection>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::settings;
using Kind = zavoro::services::UpdateState::Kind;

namespace {

// The members are built in the order they stand, and it matters: the temporary home first, then
// the reset of the shared defaults, then the theme and the service that use them. `root` comes
// before the service, whose config path lies in it.
struct Updates {
    test::ScopedXdgHome home;
    // A member just so that the reset runs between its neighbours; the comma expression drops the
    // call's own result and yields true. Its path is worked out after the temporary home is in
    // place.
    bool reset =
        (zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath()), true);
    // No D-Bus connection of this name is opened, so the object is a disconnected one and the
    // desktop's own settings do not reach the test.
    zavoro::ui::kit::ThemeManager theme{zavoro::core::UserDefaults::standard(),
                                        QDBusConnection(QStringLiteral("none"))};
    QTemporaryDir root;
    // Nobody writes this config file, so the service has no feed and a real check ends in an
    // error, which the page's test relies on.
    zavoro::services::UpdateService service{
        zavoro::services::AppConfig(QStringList{root.filePath("config.json")}),
        zavoro::services::UpdateService::Options{}};
};

// Finds a button by its accessible name, the first match in the widget tree, or null. Widgets of
// an earlier state that still wait for deletion would be found too, so the tests flush deletions
// before they look.
ui::kit::AppButton* button(QWidget& w, const QString& name) {
    for (auto* b : w.findChildren<ui::kit::AppButton*>())
        if (b->accessibleName() == name) return b;
    return nullptr;
}

// Handling one event may post another, so a single pass might leave the last of them waiting.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(UpdateRules, HeadersPercentagesAndTitles) {
    struct Case {
        Kind kind;
        const char* title;
        UpdateDialogHeader::Tint tint;
    };
    // The title alone does not tell idle, checking and up to date apart; of these three, the last
    // has a green tint.
    for (const Case c : {Case{Kind::available, "Update Available", UpdateDialogHeader::Tint::accent},
                         Case{Kind::downloading, "Downloading Update", UpdateDialogHeader::Tint::accent},
                         Case{Kind::readyToInstall, "Installing Update", UpdateDialogHeader::Tint::accent},
                         Case{Kind::error, "Update Error", UpdateDialogHeader::Tint::orange},
                         Case{Kind::idle, "Software Update", UpdateDialogHeader::Tint::accent},
                         Case{Kind::checking, "Software Update", UpdateDialogHeader::Tint::accent},
                         Case{Kind::upToDate, "Software Update", UpdateDialogHeader::Tint::green}}) {
        EXPECT_EQ(updateDialogHeader(c.kind).title, QString::fromLatin1(c.title));
        EXPECT_EQ(updateDialogHeader(c.kind).tint, c.tint) << c.title;
    }
    EXPECT_EQ(downloadPercentText(0), "0%");
    // The percentage is cut, not rounded: 0.999 is 99.9 percent and shows 99%, so 100% does not
    // appear before the download is whole.
    EXPECT_EQ(downloadPercentText(0.999), "99%");
    EXPECT_EQ(downloadPercentText(1), "100%");
    EXPECT_EQ(updateButtonTitle(int(Kind::available)), "Update available");
    EXPECT_EQ(updateButtonTitle(int(Kind::checking)), "Checking...");
    EXPECT_EQ(updateButtonTitle(int(Kind::upToDate)), "Up to date");
    EXPECT_EQ(updateButtonTitle(int(Kind::error)), "Check for Updates");
    // The empty last field is the site's address, which the version line does not need.
    EXPECT_EQ(aboutVersionLine({"Zavoro", "1.4.0", "12", {}}), "Version 1.4.0 (Build 12)");
    EXPECT_EQ(architectureLabel("x86_64"), "Intel (x86_64)");
}

// One dialog is taken through the states one after another, and `dismissed` adds up over the whole
// test: Later, the header's close, Close and OK make four.
TEST(UpdateDialog, ShowsEachStateAndItsButtonsDoWhatTheySay) {
    Updates u;
    int dismissed = 0;
    // The callback counts and closes nothing, so the same dialog can go on to its next state.
    UpdateModalView dialog(u.theme, u.service, [&] { ++dismissed; });
    dialog.show();
    zavoro::services::UpdateInfo info;
    info.version = "9.9.9";
    info.releaseNotes = "<b>Faster</b>\nexports";
    u.service.setState(zavoro::services::UpdateState::available(info));
    // processEvents() does not carry out deleteLater(), so the deferred deletions are sent by
    // hand. Otherwise findChild() could return a label of the state before, and the check for
    // missing notes further down could find the old block.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog.shownKind(), Kind::available);
    EXPECT_EQ(dialog.findChild<QLabel*>("newVersion")->text(), "9.9.9");
    auto* notes = dialog.findChild<QLabel*>("releaseNotes");
    ASSERT_TRUE(notes);
    // As plain text the tags in "<b>Faster</b>" show as they are written and are not read as
    // markup.
    EXPECT_EQ(notes->textFormat(), Qt::PlainText) << "release notes are shown as text";
    QTest::mouseClick(button(dialog, "Later"), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);

    // Without notes there is no notes block.
    info.releaseNotes.reset();
    info.version = "9.9.8";
    u.service.setState(zavoro::services::UpdateState::available(info));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog.findChild<QLabel*>("releaseNotes"));

    u.service.setState(zavoro::services::UpdateState::error("the archive is not the one the feed names"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Fits the dialog to its new content; a layout that had missed the change would leave it too
    // low for the limit below.
    dialog.adjustSize();
    EXPECT_GT(dialog.height(), 150) << "the content shown after a change of state takes its room";
    EXPECT_EQ(dialog.findChild<QLabel*>("errorMessage")->text(), "the archive is not the one the feed names");
    // The header's close hides the dialog and keeps the failure; Close clears it.
    QTest::mouseClick(dialog.findChild<ui::kit::AppButton*>("dialogClose"), Qt::LeftButton);
    EXPECT_EQ(dismissed, 2);
    EXPECT_EQ(u.service.state().kind, Kind::error);
    QTest::mouseClick(button(dialog, "Close"), Qt::LeftButton);
    EXPECT_EQ(dismissed, 3);
    EXPECT_EQ(u.service.state().kind, Kind::idle);

    // Pictures for looking at (ZAVORO_VIEW_SHOTS): the offer, the download and the failure.
    if (const QString out = qEnvironmentVariable("ZAVORO_VIEW_SHOTS"); !out.isEmpty()) {
        // The notes were reset above, so they are given again for the picture. The steps after
        // this block set their own states and do not depend on whether it ran.
        info.releaseNotes = QStringLiteral("Faster exports\nA new camera bubble");
        for (const zavoro::services::UpdateState& st : {zavoro::services::UpdateState::available(info),
                                                        zavoro::services::UpdateState::downloading(0.42),
                                                        zavoro::services::UpdateState::error("offline")}) {
            u.service.setState(st);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            dialog.adjustSize();
            const QPixmap shot = dialog.grab();
            EXPECT_TRUE(shot.save(QStringLiteral("%1/update-%2.png").arg(out).arg(int(st.kind))))
                << shot.width() << "x" << shot.height();
        }
    }

    // A download's next fraction redraws the ring and bar it has, making no new content.
    u.service.setState(zavoro::services::UpdateState::downloading(0.1));
    // The widgets of the state before must be gone before the list is taken, or their later
    // deletion would look like a change.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget*> parts = dialog.findChildren<QWidget*>();
    u.service.setState(zavoro::services::UpdateState::downloading(0.6));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Compares the pointers and their order, so a widget that was replaced by an equal one would
    // fail here.
    EXPECT_EQ(dialog.findChildren<QWidget*>(), parts);

    u.service.setState(zavoro::services::UpdateState::upToDate());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(button(dialog, "OK"), Qt::LeftButton);
    EXPECT_EQ(dismissed, 4);
}

TEST(UpdateDialog, TheBackdropClosesItExceptWhileAnUpdateDownloadsOrInstalls) {
    Updates u;
    zavoro::services::WorkspaceRouter router;
    // The page factory gives no pages; the test needs just the dialog and the backdrop over the
    // tab.
    SettingsContentView tab(u.theme, router, [](zavoro::services::SettingsSection) { return nullptr; });
    tab.setUpdateService(&u.service);
    tab.resize(900, 600);
    tab.show();
    for (const zavoro::services::UpdateState& busy :
         {zavoro::services::UpdateState::downloading(0.4),
          zavoro::services::UpdateState::readyToInstall("/tmp/a.tar.gz")}) {
        u.service.setState(busy);
        tab.setShowUpdateModal(true);
        ASSERT_TRUE(tab.showsUpdateModal());
        // A point near the overlay's corner, so the press lands on the backdrop and not on the
        // dialog.
        QTest::mouseClick(tab.updateOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
        // A close that is carried out by a later event has to get its chance first, or the check
        // that the dialog is still there would prove nothing.
        settle();
        EXPECT_TRUE(tab.showsUpdateModal()) << int(busy.kind);
    }
    // The same click as before now closes the dialog, so it was the state that held it open.
    u.service.setState(zavoro::services::UpdateState::upToDate());
    QTest::mouseClick(tab.updateOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_FALSE(tab.showsUpdateModal());
}

TEST(AboutPage, ReactsToTheOutcomeOfACheckTheUserAskedFor) {
    Updates u;
    // Collects each request of the page to show or hide the dialog, in order.
    std::vector<bool> asked;
    AboutSection page(u.theme, &u.service, {"Zavoro", "1.0.0", "1", "https://site.example"},
                      [&](bool show) { asked.push_back(show); });
    // The path is put behind the site's address; "/" gives one slash at the end, not two.
    EXPECT_EQ(page.linkAddress("/terms"), "https://site.example/terms");
    EXPECT_EQ(page.linkAddress("/"), "https://site.example/");
    EXPECT_EQ(page.findChild<QLabel*>("versionLine")->text(), "Version 1.0.0 (Build 1)");

    // A failure of a check started on appear shows nothing.
    u.service.setState(zavoro::services::UpdateState::error("offline"));
    EXPECT_FALSE(page.showsCheckError());
    // A failure after a click shows the line (no feed is configured here, so the check fails);
    // the next click hides it at once.
    u.service.setState(zavoro::services::UpdateState::idle());
    QTest::mouseClick(page.checkButton(), Qt::LeftButton);
    // The check runs on after the click returns, so its outcome is read once the service is no
    // longer busy.
    test::waitUntil([&] { return !u.service.isBusy(); }, 10000);
    ASSERT_EQ(u.service.state().kind, Kind::error);
    EXPECT_TRUE(page.showsCheckError());
    EXPECT_TRUE(page.findChild<QLabel*>("checkFailure")->text().startsWith("Update check failed: "));
    // A later outcome of a check nobody asked for takes the line away.
    u.service.setState(zavoro::services::UpdateState::idle());
    // Set straight on the service with no click before it, so the page must take it for a check of
    // its own accord.
    u.service.setState(zavoro::services::UpdateState::error("offline"));
    EXPECT_FALSE(page.showsCheckError());
    // While checking the button does not react; a newer version opens the dialog.
    u.service.setState(zavoro::services::UpdateState::checking());
    EXPECT_FALSE(page.checkButton()->isEnabled());
    zavoro::services::UpdateInfo info;
    info.version = "2.0.0";
    u.service.setState(zavoro::services::UpdateState::available(info));
    // Guards the next line: back() on an empty vector is undefined.
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked.back());
    EXPECT_TRUE(page.checkButton()->isEnabled());
}
