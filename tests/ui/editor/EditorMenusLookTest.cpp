// The editor's menus and lists in the theme the application shows: the track and clip menus,
// the "…" menu of the timeline's controls and the export panel's frame-rate list, each opened
// as a user opens it, with the popups' look set up as the application sets it up. Each one's
// ground is read off its picture, in dark, after a switch to light and after one back.

#include "ui/editor/EditorExportPanel.h"
#include "ui/editor/EditorViewFixture.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/MenuLook.h"
#include "ui/timeline/EditorTimelineView.h"
#include "ui/timeline/TimelineToolbar.h"
#include "ui/timeline/TimelineTracksArea.h"
#include "ui/timeline/TrackHeadersView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>

namespace zavoro::ui::test {
namespace {

using zavoro::editor::ActivePanel;

int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The ground of the menu that `open` shows (it may run the menu's own loop until the menu
// closes): read right of the entries' titles, half way down, and the menu closed again.
std::optional<QColor> groundOfMenuOpenedBy(const std::function<void()>& open, const QString& shot) {
    std::optional<QColor> ground;
    bool waiting = true;
    std::function<void()> look = [&] {
        if (!waiting) return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || menu->actions().isEmpty()) {
            QTimer::singleShot(20, look);
            return;
        }
        waiting = false;
        const QImage picture = menu->grab().toImage();
        if (const QByteArray folder = qgetenv("ZAVORO_VIEW_SHOTS"); !folder.isEmpty())
            picture.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + shot + QStringLiteral(".png"));
        ground = picture.pixelColor(picture.width() - 6, picture.height() / 2);
        menu->close();
    };
    QTimer::singleShot(0, look);
    open();
    waitFor([&] { return !waiting; }, 10);
    waiting = false;
    return ground;
}

TEST(EditorMenusLook, EveryMenuAndListHasTheThemesGroundInDarkAndAfterASwitch) {
    EditorPageFixture f;
    f.setDark(true);
    const QPalette appBefore = QApplication::palette(), tipsBefore = QToolTip::palette();
    const QString styleBefore = QApplication::style()->name();
    ui::kit::followThemeInPopups(f.theme);
    auto page = openEditorPage(f, f.addProject(QStringLiteral("Menus")), QSize(960, 600));
    editor::EditorView* view = page->editorView();
    auto* timeline = static_cast<timeline::EditorTimelineView*>(view->timeline());
    auto* rows = timeline->tracks();
    const QUuid clipId = view->viewModel().timeline().tracks.at(0).clips.at(0).id;

    const auto context = [](QWidget* target, QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
    };
    struct Menu {
        const char* what;
        std::function<void()> open;
    };
    const Menu menus[] = {
        {"track", [&] { context(timeline->headers(), QPoint(40, 22)); }},
        {"clip", [&] { context(rows->viewport(), rows->clipBox(clipId)->center().toPoint()); }},
        {"more timeline controls",
         [&] {
             // Beside the export panel the window is too narrow for every control: they fold.
             view->viewModel().openPanel(ActivePanel::exportPanel);
             view->finishAnimations();
             QWidget* more = nullptr;
             for (QWidget* w : timeline->toolbar()->findChildren<QWidget*>())
                 if (w->accessibleName() == QStringLiteral("More timeline controls") && w->isVisible())
                     more = w;
             ASSERT_NE(more, nullptr);
             QTest::mouseClick(more, Qt::LeftButton);
         }},
        {"frame rate",
         [&] {
             view->viewModel().openPanel(ActivePanel::exportPanel);
             view->finishAnimations();
             auto* panel = qobject_cast<editor::EditorExportPanel*>(view->sidePanel());
             ASSERT_NE(panel, nullptr);
             QTest::mouseClick(panel->frameRateMenu(), Qt::LeftButton);
         }},
    };
    for (const kit::ThemeMode mode : {kit::ThemeMode::dark, kit::ThemeMode::light, kit::ThemeMode::dark}) {
        f.theme.setThemeMode(mode);
        settle();
        const kit::ThemeColors& c = f.theme.colors();
        for (const Menu& m : menus) {
            SCOPED_TRACE(std::string(m.what) + " in " + rawValue(mode).toStdString());
            const auto ground = groundOfMenuOpenedBy(
                m.open, QStringLiteral("menu-%1-%2").arg(QLatin1String(m.what), rawValue(mode)));
            ASSERT_TRUE(ground.has_value()) << "no menu showed";
            EXPECT_LT(distance(*ground, c.backgroundSecondary), 12)
                << ground->name().toStdString() << ", not " << c.backgroundSecondary.name().toStdString();
        }
        view->viewModel().closePanel();
        view->finishAnimations();
    }
    page.reset();
    QApplication::setPalette(appBefore);
    QToolTip::setPalette(tipsBefore);
    QApplication::setStyle(styleBefore);
}

} // namespace
} // namespace zavoro::ui::test
