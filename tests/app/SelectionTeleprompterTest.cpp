// The pickers hand the recording teleprompter over: its panel goes while a picker is open, comes
// back as it closes when the teleprompter is visible with a script, waits for the recording when
// one follows; cancelled without a script, the teleprompter is switched off. With a script the
// pickers' cards carry its quick controls.

#include "ShellFixture.h"

#include "app/RecordingStack.h"
#include "app/SelectionPickers.h"
#include "media/ThumbnailGeneratorActor.h"
#include "services/PermissionService.h"
#include "ui/teleprompter/TeleprompterQuickControls.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

using test::waitUntil;

TEST(SelectionTeleprompter, ThePanelGoesWhileAPickerIsOpenAndComesBackAfterwards) {
    test::ShellFixture f;
    services::PermissionService permissions;
    media::ThumbnailGeneratorActor thumbnails;
    app::RecordingStack recording(
        {f.settings, f.analytics, core::UserDefaults::standard(), permissions, thumbnails}, {});
    speech::TeleprompterService& service = recording.teleprompter();
    ui::teleprompter::RecordingTeleprompterWindowController& panel = recording.teleprompterPanel();
    app::SelectionPickers::Teleprompter handOver(panel, service, f.theme);
    EXPECT_EQ(handOver.makeQuickControls(nullptr), nullptr) << "no quick controls without a script";

    const QString file = f.home.path() + QStringLiteral("/Talk.txt");
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Good morning. Today we look at the quarter.");
    text.close();
    bool loaded = false;
    service.importScript(file, [&](auto result) { loaded = result.hasValue(); });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    // With a script the pickers' cards carry the teleprompter's quick controls.
    std::unique_ptr<QWidget> quick(handOver.makeQuickControls(nullptr));
    ASSERT_TRUE(quick);
    EXPECT_TRUE(dynamic_cast<ui::teleprompter::TeleprompterQuickControls*>(quick.get()));
    quick.reset();
    service.setVisible(true);
    panel.setEnabled(true);
    panel.updatePanel();
    ASSERT_TRUE(panel.isPanelShown());

    handOver.enterSelection();
    EXPECT_FALSE(panel.isPanelShown()) << "away while the picker is open";
    EXPECT_TRUE(panel.isEnabled());
    handOver.leaveSelection(false);
    EXPECT_TRUE(panel.isPanelShown()) << "back after a cancel: visible with a script";

    handOver.enterSelection();
    handOver.leaveSelection(true);
    EXPECT_TRUE(panel.isEnabled()) << "armed for the recording";
    EXPECT_FALSE(panel.isPanelShown()) << "the window panel waits for the recording to run";

    service.clearScript();
    handOver.enterSelection();
    handOver.leaveSelection(false);
    EXPECT_FALSE(panel.isEnabled()) << "no script: switched off";
    EXPECT_FALSE(panel.isPanelShown());
}

} // namespace
} // namespace zavoro
