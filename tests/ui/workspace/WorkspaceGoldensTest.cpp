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

#include <QPainter>
#include <QTemporaryDir>

using namespace zavoro;
using namespace zavoro::workspace::test;

namespace {

struct Goldens : ::testing::Test, ThemeFixture {
    ToastManager toasts;
    // The card's date is written the way this locale writes it.
    QLocale previous;
    Goldens() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~Goldens() override { QLocale::setDefault(previous); }

    static QString themed(const char* name, bool dark) {
        return QString::fromLatin1(name) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }
};

TEST_F(Goldens, ProjectCard) {
    auto p = Project::make(QStringLiteral("Quarterly review"), 1, QStringLiteral("D"), 3840, 2160, 60, false,
                           QStringLiteral("auto"));
    p->setDuration(75.9);
    p->setIsFavorite(true);
    p->setIsExported(true);
    p->setCameraVideoPath(QStringLiteral("camera.mov"));
    p->setCreatedAt(QDateTime(QDate(2026, 3, 4), QTime(15, 7), QTimeZone::systemTimeZone()).toUTC());
    for (bool dark : {false, true})
        for (bool hovered : {false, true}) {
            const ThemeColors& c = dark ? ThemeColors::dark() : ThemeColors::light();
            QImage image(QSize(560, 140) * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(c.backgroundPrimary);
            QPainter painter(&image);
            paintProjectCard(painter, QRectF(20, 9, 520, kProjectCardHeight), *p, {hovered ? 1.0 : 0.0, {}},
                             c);
            painter.end();
            const QString name = themed(hovered ? "card-hovered" : "card", dark);
            EXPECT_EQ(test::matchesGolden(image, name, 8), "") << name.toStdString();
        }
}

TEST_F(Goldens, EmptyLibrary) {
    ProjectRepository store;
    for (bool dark : {false, true}) {
        setDark(dark);
        VideoListView list(store, theme, toasts, nullptr);
        list.resize(700, 460);
        const QColor bg = theme.colors().backgroundPrimary;
        const QImage image = render(list, bg, 1.0);
        EXPECT_EQ(test::matchesGolden(image, themed("library-empty", dark), 8), "");
    }
}

TEST_F(Goldens, Onboarding) {
    QTemporaryDir noCameras;
    PermissionService permissions{PermissionService::Environment{noCameras.path(), {noCameras.path()}, {}}};
    using S = PermissionStatus;
    for (bool dark : {false, true}) {
        setDark(dark);
        OnboardingPermissionsView view(theme, permissions, toasts, [] {});
        view.showStatuses({S::granted, S::denied, S::notDetermined, S::granted});
        view.finishEntrance();
        const QImage image = render(view, Qt::transparent, 1.0);
        EXPECT_EQ(test::matchesGolden(image, themed("onboarding", dark), 8), "");
    }
}

TEST_F(Goldens, SignInSheet) {
    WorkspaceRouter router;
    for (bool dark : {false, true}) {
        setDark(dark);
        QWidget window;
        window.resize(900, 620);
        LoginView sheet(
            theme, router, toasts, [] { return QUrl(); }, &window);
        sheet.setGeometry(window.rect());
        sheet.finishEntrance();
        const QImage image = render(sheet, theme.colors().backgroundPrimary, 1.0);
        EXPECT_EQ(test::matchesGolden(image, themed("signin", dark), 8), "");
    }
}

} // namespace
