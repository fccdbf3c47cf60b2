// Writes pictures of the toast bubble for a person to look at: the import refusals, a short
// success and the word while a large photo is prepared, in light and dark at scale 1 and 2, in a
// window of the library's width and in a narrow one where the longest wraps
// ("toast-<n>-<light|dark>-<scale>x.png").

#include "LookFolder.h"
#include "ui/kit/KitFixture.h"

#include "ui/kit/ToastOverlay.h"

#include <QCoreApplication>

using namespace zavoro;
using namespace zavoro::ui::kit;
using namespace zavoro::ui::kit::test;
using Style = zavoro::services::ToastManager::ToastStyle;

TEST(Toast, Pictures) {
    const QString folder = zavoro::test::lookFolder();
    if (folder.isEmpty()) return;
    KitFixture f;
    zavoro::services::ToastManager toasts;
    const struct {
        QString message;
        Style style;
        int width;
    } looks[] = {
        {QStringLiteral("\u201Cempty.mp4\u201D is empty"), Style::error, 1000},
        {QStringLiteral("\u201Cnotes.mp4\u201D is not a video Zavoro can read"), Style::error, 1000},
        {QStringLiteral(
             "\u201Cvoice memo.m4a\u201D has no picture: add its sound to a project with Import Audio "
             "in the editor"),
         Style::error, 1000},
        {QStringLiteral(
             "\u201Cvoice memo.m4a\u201D has no picture: add its sound to a project with Import Audio "
             "in the editor"),
         Style::error, 420},
        {QStringLiteral("Subtitles imported"), Style::success, 1000},
        {QStringLiteral(
             "Preparing \u201CIMG_4032.jpg\u201D at 2880 \u00D7 2160, the largest size it can be shown at"),
         Style::info, 1000},
    };
    int n = 0;
    for (const auto& look : looks) {
        ++n;
        QWidget window;
        window.resize(look.width, 160);
        ToastOverlay overlay(toasts, f.theme, &window);
        window.show();
        toasts.show(look.message, look.style, 60);
        overlay.finishAnimations();
        QCoreApplication::processEvents();
        for (bool dark : {false, true}) {
            f.setDark(dark);
            for (double dpr : {1.0, 2.0}) {
                const QImage image = render(window, f.theme.colors().backgroundPrimary, dpr);
                image.save(QStringLiteral("%1/toast-%2-%3-%4x.png")
                               .arg(folder)
                               .arg(n)
                               .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                               .arg(dpr));
            }
        }
    }
}
