// Writes pictures of the teleprompter card for a person to look at: empty, recording with the
// script part read, and filling a window of its own, at scale 1 and 2 ("card-<state>-<scale>x.png").

#include "LookFolder.h"
#include "ui/teleprompter/TeleprompterFixture.h"

#include "ui/teleprompter/DraggableTeleprompterView.h"

#include <QCoreApplication>

using namespace zavoro;
using namespace zavoro::ui::teleprompter;
using namespace zavoro::ui::teleprompter::test;

namespace {

// Builds each view on the fixture's one service, settings and clock, so a script loaded or cleared
// there concerns every view made here.
struct Card : TeleprompterFixture, ::testing::Test {
    std::unique_ptr<DraggableTeleprompterView> make(QSize container, bool windowPositioning = false) {
        auto view = std::make_unique<DraggableTeleprompterView>(
            *service, settings, defaults,
            DraggableTeleprompterView::Options{QStringLiteral("SelfieRec_"), windowPositioning,
                                               windowPositioning},
            TeleprompterPresentationHooks{[] { return false; }, [] {}, [] {}}, clock);
        view->resize(container);
        view->show();
        // Handles the events that resizing and showing have posted before the caller takes a
        // picture.
        QCoreApplication::processEvents();
        return view;
    }
};

} // namespace

TEST_F(Card, Pictures) {
    // The helper has already recorded the failure, so the test only has to stop.
    if (zavoro::test::lookFolder().isEmpty()) return;
    load(longScript());
    for (double dpr : {1.0, 2.0}) {
        auto empty = make({520, 380});
        // Cleared after the view is built with a script loaded, so the script has to be loaded
        // again for the next card.
        service->clearScript();
        saveLook(grabAt(*empty, dpr), QStringLiteral("card-empty-%1x").arg(dpr));
        load(longScript());
        auto card = make({520, 380});
        service->setSpeechRecognitionEnabled(false);
        card->setRecording(true, false);
        // Ticks by hand in 40 steps of 0.1, moving the fixture's time on by 4 in all.
        for (int i = 0; i < 40; ++i) {
            now += 0.1;
            card->scriptArea()->tick();
        }
        saveLook(grabAt(*card, dpr), QStringLiteral("card-recording-%1x").arg(dpr));
        card->setRecording(false, false);
        // The flag turns on both of the view's last two options.
        auto panel = make({520, 380}, true);
        saveLook(grabAt(*panel, dpr), QStringLiteral("card-panel-%1x").arg(dpr));
    }
}
