/*
 * Checks the thin scroll bar by grabbing a page and reading pixels along the bar's middle column.
 * The page paints the theme's background itself and the scroll area above it is kept transparent,
 * so what differs from that colour must come from the bar. A switch of the theme is then checked
 * through the bar's style sheet.
 */
#include "ui/kit/ScrollBarLook.h"
#include "ui/kit/ThemeManager.h"

#include "core/UserDefaults.h"
#include "support/TempDir.h"

#include <QDBusConnection>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

// A dark page that scrolls: the page's own fill behind a scroll area whose content is taller.
class DarkPage : public QWidget {
public:
    explicit DarkPage(ui::kit::ThemeManager& theme) : theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // Painted from the theme at each repaint, so the page needs no colour of its own.
        QPainter(this).fillRect(rect(), theme_.colors().backgroundPrimary);
    }

private:
    ui::kit::ThemeManager& theme_;
};

int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(ScrollBarLookTest, AThinBarWithoutArrowsOrTrackInTheThemesColours) {
    test::ScopedXdgHome home;
    core::UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    defaults.setString("themeMode", "dark");
    ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));

    DarkPage page(theme);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* content = new QWidget;
    // Much taller than the page, so the vertical bar is needed, and narrow enough to stay clear of
    // its column.
    content->setFixedSize(200, 2000);
    scroll->setWidget(content);
    layout->addWidget(scroll);
    ui::kit::followThemeInScrollBar(scroll->verticalScrollBar(), theme);
    page.resize(300, 400);
    page.show();
    layout->activate();

    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->width(), 8);
    const QImage drawn = page.grab().toImage();
    const int x = bar->mapTo(&page, bar->rect().center()).x();
    const QColor page_ = theme.colors().backgroundPrimary;
    // The area shows 400 of 2000 rows, so a thumb in proportion covers about the top 80 pixels: 20
    // lies on it, while 300 and 398 lie below.
    EXPECT_GT(distance(drawn.pixelColor(x, 20), page_), 30) << "the thumb shows at the top";
    EXPECT_LT(distance(drawn.pixelColor(x, 300), page_), 12) << "no track below the thumb";
    EXPECT_LT(distance(drawn.pixelColor(x, 398), page_), 12) << "no arrow at the foot";

    theme.setThemeMode(ui::kit::ThemeMode::light);
    EXPECT_EQ(bar->styleSheet(), ui::kit::thinScrollBarStyle(ui::kit::ThemeColors::light()));
}

} // namespace
} // namespace zavoro
