// Writes pictures of the timeline for a person to look at: a selected title, the playhead at
// 1.5 s, a trimmed video clip and a trimmed sound with their pictures and levels made from the
// recording, at zoom 1 and 2.5, light and dark, scale 1 and 2 ("timeline-<look>-<scale>x-zoom<zoom>.png").

#include "LookFolder.h"
#include "ui/timeline/TimelineFixture.h"
#include "ui/timeline/TimelineToolbar.h"

#include <QLayout>
#include <QMenu>

namespace zavoro::test {
namespace {

using TimelineLook = TimelineFixture;

TEST_F(TimelineLook, Pictures) {
    const QString dir = lookFolder();
    if (dir.isEmpty()) return;
    vm->selectedClipIds.set({ids[3]});
    vm->currentTime.set(1.5);
    // The second video clip and the second sound trimmed to their last 1.5 s, their pictures
    // and levels made from the recording.
    vm->timeline.modify([&](timeline::EditorTimeline& doc) {
        for (auto* c : {&doc.tracks[0].clips[1], &doc.tracks[4].clips[0]}) {
            c->sourceStartTime = 0.5;
            c->duration = 1.5;
        }
        doc.tracks[4].clips[0].clipData.get<timeline::AudioClipData>()->waveform.reset();
    });
    const auto made = [&] {
        settle();
        return vm->pendingThumbnailClipIds().empty() && vm->pendingWaveformClipIds().empty() &&
               area().decodedThumbnailCount(ids[1]) > 0 &&
               clip(ids[5])->clipData.get<timeline::AudioClipData>()->waveform.has_value();
    };
    for (double zoom : {1.0, 2.5}) {
        vm->setTimelineZoom(zoom);
        ASSERT_TRUE(waitUntil(made, 20000));
        ASSERT_TRUE(waitUntil([&] { return settle(), vm->pendingThumbnailClipIds().empty(); }, 20000));
        for (bool dark : {false, true}) {
            theme.setThemeMode(dark ? ui::kit::ThemeMode::dark : ui::kit::ThemeMode::light);
            settle();
            for (double dpr : {1.0, 2.0})
                grab(dpr).save(dir + QStringLiteral("/timeline-%1-%2x-zoom%3.png")
                                         .arg(dark ? "dark" : "light")
                                         .arg(dpr)
                                         .arg(zoom));
        }
    }
    // Narrow, as beside a side panel at scale 2: the toolbar folds into its menu. (A window of
    // its own would keep the width its layout asks for.)
    view->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    view->setMinimumSize(0, 0);
    for (int width : {620, 420}) {
        view->resize(width, 320);
        settle();
        for (bool dark : {false, true}) {
            theme.setThemeMode(dark ? ui::kit::ThemeMode::dark : ui::kit::ThemeMode::light);
            settle();
            for (double dpr : {1.0, 2.0}) {
                grab(dpr).save(dir + QStringLiteral("/timeline-%1-%2x-width%3.png")
                                         .arg(dark ? "dark" : "light")
                                         .arg(dpr)
                                         .arg(width));
                QMenu* menu = view->toolbar()->moreMenu();
                menu->ensurePolished();
                menu->adjustSize();
                QImage list(menu->size() * dpr, QImage::Format_ARGB32_Premultiplied);
                list.setDevicePixelRatio(dpr);
                list.fill(Qt::magenta);
                menu->render(&list);
                list.save(dir + QStringLiteral("/timeline-menu-%1-%2x-width%3.png")
                                    .arg(dark ? "dark" : "light")
                                    .arg(dpr)
                                    .arg(width));
            }
        }
    }
    // Cells whose pictures have not come (the file is gone) keep the placeholder.
    view->resize(900, 320);
    vm->timeline.modify([&](timeline::EditorTimeline& doc) {
        doc.tracks[0].clips[0].clipData.get<timeline::VideoClipData>()->url =
            QUrl::fromLocalFile(QStringLiteral("/nonexistent/gone.mp4"));
    });
    vm->setTimelineZoom(3.0);
    for (bool dark : {false, true}) {
        theme.setThemeMode(dark ? ui::kit::ThemeMode::dark : ui::kit::ThemeMode::light);
        settle();
        for (double dpr : {1.0, 2.0})
            grab(dpr).save(
                dir +
                QStringLiteral("/timeline-placeholder-%1-%2x.png").arg(dark ? "dark" : "light").arg(dpr));
    }
}

} // namespace
} // namespace zavoro::test
