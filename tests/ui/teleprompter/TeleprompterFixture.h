/*
 * Builds a teleprompter service whose files, time and speech input are all under the test's
 * control. Preferences live in a temporary home, delayed work waits on a virtual scheduler, and
 * views read the time from a number the test changes. A test loads a script first, which goes
 * through the service's real import and returns once it has settled, and then drives the service
 * or a view over it. The free functions supply a sample script and render a widget to an image at
 * a chosen pixel ratio.
 */
#pragma once
// What the teleprompter view tests share: the real teleprompter service over private
// preferences, with the speech tests' scripted recogniser (nobody speaks here) and virtual
// scheduler, a script loaded from a real file, a clock the test moves, and looks saved as
// PNG files when ZAVORO_LOOK_DIR names a folder.

#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "speech/LiveFixtures.h"
#include "speech/TeleprompterService.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace zavoro::ui::teleprompter::test {

// Member order matters: each member is built from those above it, and destruction runs the other
// way, so the service goes before the scheduler, speech source and settings it was given.
struct TeleprompterFixture {
    zavoro::test::ScopedXdgHome home;
    core::UserDefaults defaults{home.configHome() + QStringLiteral("/preferences.json")};
    services::AppSettingsStore settings{defaults};
    zavoro::test::ScriptedLiveSpeech live;
    zavoro::test::VirtualClock scheduler;
    std::unique_ptr<speech::TeleprompterService> service = [this] {
        // The permission request is answered with false straight away, so speech access is refused
        // without any system prompt.
        auto tracker = std::make_unique<speech::TeleprompterSpeechTracker>(
            live.factory(),
            speech::SpeechPermissions{[](std::function<void(bool)> done) { done(false); }, {}});
        return std::make_unique<speech::TeleprompterService>(settings, defaults, std::move(tracker),
                                                             scheduler);
    }();
    double now = 100;
    // Reads the member at each call, so changing now is enough to move time for whoever holds this
    // function.
    std::function<double()> clock = [this] { return now; };

    // Must return void, as the fatal assertions need; a failure leaves only this function, and the
    // calling test goes on.
    void load(const QString& text, const QString& name = QStringLiteral("Keynote")) {
        const QString file = home.path() + QStringLiteral("/") + name + QStringLiteral(".txt");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        bool done = false;
        service->importScript(file, [&](auto) { done = true; });
        ASSERT_TRUE(zavoro::test::waitUntil([&] { return done; }));
        // The import callback alone isn't enough: matching work still pending could change the
        // service's state later, in the middle of a test.
        ASSERT_TRUE(zavoro::test::waitUntil([&] { return service->pendingSpeechMatches() == 0; }));
    }
};

inline QImage grabAt(QWidget& widget, double dpr) {
    // The image is sized in device pixels, so a 520 × 320 widget at ratio 2 gives 1040 × 640.
    QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(60, 60, 70));
    // DrawChildren without the window background flag leaves the fill colour visible wherever the
    // widget paints nothing.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline void saveLook(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("ZAVORO_LOOK_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    image.save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
}

inline QString longScript() {
    return QStringLiteral(
        "Welcome to the quarterly review. Today we look at what shipped and what comes next. "
        "First the numbers: revenue grew by twelve percent over the last quarter. "
        "Then the product: three releases went out, each on time. "
        "Finally the team: we welcomed four new colleagues this spring. "
        "Thank you all for your work, and let us open the floor to questions.");
}

} // namespace zavoro::ui::teleprompter::test
