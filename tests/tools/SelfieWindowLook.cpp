// Writes pictures of the camera-only recording window for a person to look at: ready in dark and
// light, with an error, and recording ("selfie-dark.png", "selfie-light.png", "selfie-error.png",
// "selfie-recording.png").

#include "LookFolder.h"
#include "ui/recording/SelfieWindowFixture.h"

using namespace zavoro;
using namespace zavoro::test;

TEST_F(SelfieWindow, Pictures) {
    const QString dir = lookFolder();
    if (dir.isEmpty()) return;
    windows->show();
    turn();
    view()->resize(1280, 900);
    turn();
    for (bool dark : {true, false}) {
        theme.setThemeMode(dark ? zavoro::ui::kit::ThemeMode::dark : zavoro::ui::kit::ThemeMode::light);
        manager.setLightMode(!dark);
        turn();
        QImage image(view()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view()->render(&image);
        image.save(dir + (dark ? "/selfie-dark.png" : "/selfie-light.png"));
    }
    manager.setRecordingError(QStringLiteral("No camera selected"));
    manager.setLightMode(false);
    theme.setThemeMode(zavoro::ui::kit::ThemeMode::dark);
    turn();
    QImage image(view()->size(), QImage::Format_ARGB32_Premultiplied);
    view()->render(&image);
    image.save(dir + "/selfie-error.png");
    manager.setRecording(true);
    manager.setRecordingDuration(75);
    turn();
    view()->render(&image);
    image.save(dir + "/selfie-recording.png");
    manager.setRecording(false);
}
