// The bar's update control on the real update service, with a feed signed by a key made here
// and served from 127.0.0.1: a click downloads the update once (clicks while it downloads do
// nothing), and the archive is installed once with one question, although both the control
// and the service ask for its installation.

#include "services/AppConfig.h"
#include "services/UpdateFixtures.h"
#include "services/UpdateService.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/StatusButtons.h"

#include <QTimer>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// Answers "Later" a turn after asking, as a message box would once the user clicks.
class LaterPrompter final : public zavoro::services::UpdatePrompter {
public:
    QStringList asked;
    void ask(const zavoro::services::UpdateAlert& alert, std::function<void(bool)> answer) override {
        asked << alert.message;
        QTimer::singleShot(10, [answer] { answer(false); });
    }
};

} // namespace

TEST(UpdateButton, OneClickDownloadsOnceAndTheArchiveIsInstalledOnceWithOneQuestion) {
    BarFixture f;
    QTemporaryDir root;
    SigningKey key;
    FileStore store;
    const nlohmann::json config = {{"SUPABASE_URL", store.base().toStdString()},
                                   {"CFBundleShortVersionString", "1.2.0"}};
    {
        QFile file(root.filePath("config.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(config.dump()));
    }
    QDir().mkpath(root.filePath("Zavoro"));
    const QByteArray zip =
        makeZip(root.filePath("published.zip"),
                {{"Zavoro/", {}, ZipEntry::folder}, {"Zavoro/zavoro", "#!/bin/sh\n", ZipEntry::file, 0755}});
    const nlohmann::json feed = {{"version", "1.3.0"},
                                 {"download_url", store.url("/files/Zavoro.zip").toStdString()},
                                 {"sha256", sha256Hex(zip).toStdString()},
                                 {"size", zip.size()}};
    const QByteArray feedBytes = QByteArray::fromStdString(feed.dump());
    const QByteArray feedPath = "/storage/v1/object/public/zavoro-release/version.json";
    store.files[feedPath] = feedBytes;
    store.files[feedPath + ".sig"] = key.sign(feedBytes);
    store.files["/files/Zavoro.zip"] = zip;

    zavoro::services::UpdateService::Options options;
    options.publicKey = key.publicKey;
    options.installFolder = root.filePath("Zavoro");
    options.downloadsFolder = root.filePath("Downloads");
    options.quit = [] {};
    LaterPrompter prompter;
    zavoro::services::UpdateService service(
        zavoro::services::AppConfig(QStringList{root.filePath("config.json")}), options, &prompter);
    service.checkForUpdates(true, false);
    ASSERT_TRUE(
        waitUntil([&] { return service.state().kind == zavoro::services::UpdateState::Kind::available; }));

    ui::recording::BarHover hover;
    zavoro::ui::recording::UpdateButton button(hover, f.theme, service);
    bool sawReady = false;
    QObject::connect(&service, &zavoro::services::UpdateService::stateChanged, [&] {
        if (service.state().kind != zavoro::services::UpdateState::Kind::readyToInstall) return;
        sawReady = true;
        EXPECT_FALSE(button.isEnabled()) << "disabled while the archive is ready";
        EXPECT_EQ(button.icon(), QStringLiteral("checkmark.circle"));
    });
    button.click();
    EXPECT_EQ(service.state().kind, zavoro::services::UpdateState::Kind::downloading);
    EXPECT_EQ(button.label(), QStringLiteral("Updating"));
    button.click(); // while it downloads: nothing
    button.click();
    ASSERT_TRUE(waitUntil([&] { return prompter.asked.size() == 1 && !service.isBusy(); }, 10000));
    letEventsRunFor(300);
    EXPECT_TRUE(sawReady);
    EXPECT_EQ(store.count("/files/Zavoro.zip"), 1) << "one download";
    EXPECT_EQ(prompter.asked, QStringList{"Update Ready"}) << "one installation, one question";
    EXPECT_EQ(service.state().kind, zavoro::services::UpdateState::Kind::available)
        << "\"Later\" keeps the update on offer";
    EXPECT_TRUE(button.isEnabled());
}
