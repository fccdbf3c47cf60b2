// Golden pictures of the workspace's painted views in both themes: a project card (at rest
// and under the pointer), the library's empty state, the onboarding view and the sign-in
// sheet. ZAVORO_UPDATE_GOLDEN=1 rewrites them after a deliberate change of look.

#include "ui/workspace/LoginView.h"
#include "ui/workspace/OnboardingPermissionsView.h"
#include "ui/workspace/ProjectCard.h"
#include "ui/workspace/VideoListView.h"

#include "WorkspaceFixture.h"
#include "project/ProjectRepository.h"
#include "services/ToastManager.h"
#include "services/WorkspaceRouter.h"
#include "support/GoldenImages.h"
#include "support/ViewProbes.h"
#include "ui/kit/AppButton.h"

#include <QPainter>
#include <QTemporaryDir>

using namespace zavoro;
using namespace zavoro::ui::workspace::test;
using zavoro::test::atOpacity;
using zavoro::test::boxIn;
using zavoro::test::colorAt;
using zavoro::test::inkBounds;
using zavoro::test::LookPalette;
using zavoro::test::lookPalette;
using zavoro::test::over;
using zavoro::test::strongestInk;

namespace {

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

struct Goldens : ::testing::Test, ThemeFixture {
    zavoro::services::ToastManager toasts;
    // The card's date is written the way this locale writes it.
    QLocale previous;
    Goldens() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~Goldens() override { QLocale::setDefault(previous); }

    static QString themed(const char* name, bool dark) {
        return QString::fromLatin1(name) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }
};

TEST_F(Goldens, ProjectCard) {
    auto p = project::Project::make(QStringLiteral("Quarterly review"), 1, QStringLiteral("D"), 3840, 2160,
                                    60, false, QStringLiteral("auto"));
    p->setDuration(75.9);
    p->setIsFavorite(true);
    p->setIsExported(true);
    p->setCameraVideoPath(QStringLiteral("camera.mov"));
    p->setCreatedAt(QDateTime(QDate(2026, 3, 4), QTime(15, 7), QTimeZone::systemTimeZone()).toUTC());
    for (bool dark : {false, true})
        for (bool hovered : {false, true}) {
            const zavoro::ui::kit::ThemeColors& c =
                dark ? zavoro::ui::kit::ThemeColors::dark() : zavoro::ui::kit::ThemeColors::light();
            QImage image(QSize(560, 140) * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(c.backgroundPrimary);
            QPainter painter(&image);
            ui::workspace::paintProjectCard(painter,
                                            QRectF(20, 9, 520, zavoro::ui::workspace::kProjectCardHeight), *p,
                                            {hovered ? 1.0 : 0.0, {}}, c);
            painter.end();
            const QString name = themed(hovered ? "card-hovered" : "card", dark);
            EXPECT_EQ(test::matchesGolden(image, name, 8), "") << name.toStdString();

            SCOPED_TRACE(name.toStdString());
            const LookPalette& l = lookPalette(dark);
            // The card: rounded by 16, on the secondary background (at 40 % at rest).
            const QColor fill = hovered ? l.backgroundSecondary
                                        : over(atOpacity(l.backgroundSecondary, 0.4), l.backgroundPrimary);
            EXPECT_TRUE(colorAt(image, QPointF(300, 9 + 122 - 6), fill));
            EXPECT_TRUE(colorAt(image, QPointF(20 + 2.5, 9 + 2.5), l.backgroundPrimary));
            // The thumbnail 16 in: 160 × 90, its placeholder running from the tertiary background
            // at the top-leading corner to the secondary at the bottom-trailing one, and 40 of
            // shade at the bottom going to black at 70 %.
            const QPointF thumb(20 + 16, 9 + 16);
            const auto placeholder = [&](double x, double y) {
                return mix(l.backgroundTertiary, l.backgroundSecondary,
                           (x * 160 + y * 90) / (160.0 * 160 + 90 * 90));
            };
            for (const QPointF at : {QPointF(14, 6), QPointF(150, 6), QPointF(40, 40)})
                if (!hovered || at.y() < 20) {
                    EXPECT_TRUE(colorAt(image, thumb + at, placeholder(at.x(), at.y()), 5))
                        << at.x() << "," << at.y();
                }
            EXPECT_TRUE(colorAt(image, thumb + QPointF(20, 88.5),
                                over(atOpacity(Qt::black, 0.7 * (88.5 - 50) / 40), placeholder(20, 88.5)),
                                6));
            EXPECT_TRUE(colorAt(image, thumb + QPointF(-4, 45), fill, hovered ? 40 : 6));
            // The camera badge: the second accent at 15 %; the name (after the favourite's star)
            // in the primary text colour, the date in the tertiary one.
            const QRectF info(20 + 16 + 160 + 20, 9, 230, 122);
            EXPECT_TRUE(
                zavoro::test::showsColor(image, info, over(atOpacity(l.accentSecondary, 0.15), fill), 3));
            EXPECT_TRUE(near(strongestInk(image, QRectF(info.left() + 24, 9 + 16, 200, 30), fill),
                             l.textPrimary, 10));
            EXPECT_TRUE(near(strongestInk(image, QRectF(info.left(), 9 + 122 - 40, 230, 22), fill),
                             l.textTertiary, 10));
            // Under the pointer the Edit button and the menu sit on circles of the tertiary
            // background at the trailing end; at rest the Edit button is gone and the menu clear.
            const double y = 9 + 122 / 2.0 - 12;
            EXPECT_TRUE(colorAt(image, QPointF(540 - 16 - 16, y), hovered ? l.backgroundTertiary : fill, 6));
            EXPECT_TRUE(
                colorAt(image, QPointF(540 - 16 - 32 - 8 - 16, y), hovered ? l.backgroundTertiary : fill, 6));
        }
}

TEST_F(Goldens, EmptyLibrary) {
    zavoro::project::ProjectRepository store;
    for (bool dark : {false, true}) {
        setDark(dark);
        zavoro::ui::workspace::VideoListView list(store, theme, toasts, nullptr);
        list.resize(700, 460);
        const QColor bg = theme.colors().backgroundPrimary;
        const QImage image = render(list, bg, 1.0);
        EXPECT_EQ(test::matchesGolden(image, themed("library-empty", dark), 8), "");

        SCOPED_TRACE(themed("library-empty", dark).toStdString());
        const LookPalette& l = lookPalette(dark);
        // The header: "Your Recordings" 28 in, in the secondary text colour, beside the count on
        // an accent capsule.
        const QRectF header(0, 0, 350, 40);
        EXPECT_NEAR(inkBounds(image, header, l.backgroundPrimary).left(), 28, 1.5);
        EXPECT_TRUE(
            near(strongestInk(image, QRectF(28, 0, 60, 40), l.backgroundPrimary), l.textSecondary, 10));
        EXPECT_TRUE(zavoro::test::showsColor(image, header,
                                             over(atOpacity(l.accentPrimary, 0.12), l.backgroundPrimary), 3));
        // The badge: a disc 80 across on the secondary background in the middle of the width.
        const double cx = 350;
        double discTop = -1;
        for (int yy = 40; yy < 300 && discTop < 0; ++yy)
            if (zavoro::test::runThrough(image, QPointF(cx, yy), l.backgroundSecondary, 3) >= 10)
                discTop = yy;
        ASSERT_GT(discTop, 0);
        // A chord 25 from the centre of a circle of radius 40 is 62.4 long.
        EXPECT_NEAR(zavoro::test::runThrough(image, QPointF(cx - 25, discTop + 40), l.backgroundSecondary, 3),
                    62.4, 2);
        // The title 20 under the badge (whose halo reaches 10 past the disc) in the secondary
        // text colour, the subtitle 8 under it in the tertiary one; both centred.
        const double discBottom = discTop + 80;
        const QRectF title(0, discBottom + 28, 700, 24), subtitle(0, discBottom + 56, 700, 24);
        const QRectF titleInk = inkBounds(image, title, l.backgroundPrimary);
        const QRectF subtitleInk = inkBounds(image, subtitle, l.backgroundPrimary);
        EXPECT_NEAR(titleInk.center().x(), cx, 1.5);
        EXPECT_NEAR(subtitleInk.center().x(), cx, 1.5);
        EXPECT_TRUE(near(strongestInk(image, title, l.backgroundPrimary), l.textSecondary, 10));
        EXPECT_TRUE(near(strongestInk(image, subtitle, l.backgroundPrimary), l.textTertiary, 10));
    }
}

TEST_F(Goldens, Onboarding) {
    QTemporaryDir noCameras;
    zavoro::services::PermissionService permissions{
        zavoro::services::PermissionService::Environment{noCameras.path(), {noCameras.path()}, {}}};
    using S = zavoro::services::PermissionStatus;
    for (bool dark : {false, true}) {
        setDark(dark);
        zavoro::ui::workspace::OnboardingPermissionsView view(theme, permissions, toasts, [] {});
        view.showStatuses({S::granted, S::denied, S::notDetermined, S::granted});
        view.finishEntrance();
        const QImage image = render(view, Qt::transparent, 1.0);
        EXPECT_EQ(test::matchesGolden(image, themed("onboarding", dark), 8), "");

        SCOPED_TRACE(themed("onboarding", dark).toStdString());
        const LookPalette& l = lookPalette(dark);
        EXPECT_EQ(view.size(), QSize(340, 500));
        EXPECT_TRUE(colorAt(image, QPointF(4, 4), l.backgroundPrimary));
        // Welcome in the primary text colour, the explanation in the secondary one, under the
        // 48-high logo 24 from the top.
        EXPECT_TRUE(near(strongestInk(image, QRectF(20, 24 + 48 + 4, 300, 20), l.backgroundPrimary),
                         l.textPrimary, 10));
        EXPECT_TRUE(near(strongestInk(image, QRectF(20, 24 + 48 + 28, 300, 20), l.backgroundPrimary),
                         l.textSecondary, 12));
        // Rows 16 in from the sides, 12 apart, on the secondary background: the icon on a 32
        // circle of its state's colour at 15 %, the button 70 × 26 at the trailing end, 12 in.
        const struct {
            zavoro::ui::workspace::OnboardingPermissionsView::Row row;
            QColor icon;
            QColor button;
        } rows[] = {
            {zavoro::ui::workspace::OnboardingPermissionsView::Row::screenRecording,
             zavoro::test::lookSuccessGreen(),
             over(atOpacity(zavoro::test::lookSuccessGreen(), 0.15 * 0.8), l.backgroundSecondary)},
            {zavoro::ui::workspace::OnboardingPermissionsView::Row::accessibility,
             zavoro::test::lookErrorRed(), l.backgroundTertiary},
            {zavoro::ui::workspace::OnboardingPermissionsView::Row::camera, l.textTertiary, l.accentPrimary},
            {zavoro::ui::workspace::OnboardingPermissionsView::Row::microphone,
             zavoro::test::lookSuccessGreen(),
             over(atOpacity(zavoro::test::lookSuccessGreen(), 0.15 * 0.8), l.backgroundSecondary)},
        };
        QRect previous;
        for (const auto& r : rows) {
            ui::kit::AppButton* button = view.rowButton(r.row);
            QWidget* row = button->parentWidget();
            const QRect box = boxIn(*row, view), bb = boxIn(*button, view);
            EXPECT_EQ(box.left(), 16);
            EXPECT_EQ(box.width(), 340 - 32);
            if (!previous.isNull()) {
                EXPECT_EQ(box.top() - previous.bottom() - 1, 12);
            }
            previous = box;
            EXPECT_TRUE(colorAt(image, QPointF(box.left() + 6.5, box.top() + 3.5), l.backgroundSecondary));
            const double mid = box.top() + box.height() / 2.0;
            EXPECT_TRUE(colorAt(image, QPointF(box.left() + 12 + 4, mid),
                                over(atOpacity(r.icon, 0.15), l.backgroundSecondary)));
            EXPECT_EQ(bb.size(), QSize(70, 26));
            EXPECT_EQ(box.right() - bb.right(), 12);
            EXPECT_TRUE(colorAt(image, QPointF(bb.left() + 4.5, bb.center().y() + 0.5), r.button));
        }
        EXPECT_FALSE(view.continueButton()->isEnabled());
        EXPECT_EQ(view.continueButton()->title(), QStringLiteral("Grant Required Permissions"));
    }
}

TEST_F(Goldens, SignInSheet) {
    zavoro::services::WorkspaceRouter router;
    for (bool dark : {false, true}) {
        setDark(dark);
        QWidget window;
        window.resize(900, 620);
        zavoro::ui::workspace::LoginView sheet(
            theme, router, toasts, [] { return QUrl(); }, &window);
        sheet.setGeometry(window.rect());
        sheet.finishEntrance();
        const QImage image = render(sheet, theme.colors().backgroundPrimary, 1.0);
        EXPECT_EQ(test::matchesGolden(image, themed("signin", dark), 8), "");

        SCOPED_TRACE(themed("signin", dark).toStdString());
        const LookPalette& l = lookPalette(dark);
        // The backdrop: the window darkened by black at 40 %, away from the glows.
        const QColor backdrop = over(atOpacity(Qt::black, 0.4), l.backgroundPrimary);
        EXPECT_TRUE(colorAt(image, QPointF(5, 5), backdrop, 6));
        EXPECT_TRUE(colorAt(image, QPointF(895, 5), backdrop, 6));
        // The card: 420 wide in the middle.
        const QRect card = sheet.cardRect();
        EXPECT_EQ(card.width(), 420);
        EXPECT_EQ(card.left(), (900 - 420) / 2);
        EXPECT_NEAR(card.top() + card.height() / 2.0, 310, 1);
        // The sign-in button 40 in from the card's sides.
        const QRect button = boxIn(*sheet.signInButton(), sheet);
        EXPECT_EQ(button.left() - card.left(), 40);
        EXPECT_EQ(card.right() - button.right(), 40);
        // On the dark window the card shows its grey (white level 0.1 at 75 %), away from the
        // glows, whether its shadow shows through it or not; the title in the primary text colour.
        if (dark) {
            EXPECT_TRUE(colorAt(image, QPointF(card.right() - 40, card.top() + 52),
                                over(atOpacity(QColor::fromRgbF(0.1f, 0.1f, 0.1f), 0.75), backdrop), 4));
            const QRectF title(card.left() + 40, card.top() + 44 + 80 + 16, 340, 40);
            EXPECT_TRUE(near(strongestInk(image, title, QColor(40, 40, 40)), l.textPrimary, 10));
        }
    }
}

} // namespace
