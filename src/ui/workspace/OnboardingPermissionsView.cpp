/*
 * Builds the onboarding card, keeps one set of permission statuses and redraws everything from it.
 * Showing the view starts a check, a repeating timer and the entrance animation. Each check's
 * answer goes through showStatuses(), which stores it, sets the row tooltips and calls
 * updateContinue() to bring the buttons into line. Rows and their buttons keep no status of their
 * own: they ask the view through a callback each time they paint, so changing statuses_ has to be
 * followed by a repaint. Service answers may arrive after the view is gone, so those callbacks
 * hold a QPointer and test it first.
 */
#include "ui/workspace/OnboardingPermissionsView.h"

#include "ui/workspace/WorkspaceControls.h"

#include "services/ToastManager.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace zavoro::ui::workspace {

namespace {

// The strings are read with fromLatin1, so text added here must stay within Latin-1; UTF-8
// characters beyond it would show garbled.
struct RowText {
    const char* icon;
    const char* title;
    const char* subtitle;
};
// Entry i belongs to Row(i): the constructor, updateContinue(), the tooltips and the settings
// panes all index by that order, so a reordering here must be made in the enum and in those places
// too.
constexpr RowText kRows[] = {
    {"rectangle.dashed.badge.record", "Screen Recording", "Required"},
    {"hand.raised.fill", "Accessibility", "Required"},
    {"camera.fill", "Camera", "Optional"},
    {"mic.fill", "Microphone", "Optional"},
};

// One permission: its round icon, title and subtitle; the button sits at the right.
class PermissionItemRow : public QWidget {
public:
    PermissionItemRow(kit::ThemeManager& theme, const RowText& text,
                      std::function<services::PermissionStatus()> status, QWidget* parent)
        : QWidget(parent), theme_(theme), text_(text), status_(std::move(status)) {
        setFixedHeight(48);
        setAccessibleName(QString::fromLatin1(text.title));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const kit::ThemeColors& c = theme_.colors();
        // Moves the outline half a pixel inwards so that the 1-pixel pen falls on whole pixels and
        // is not cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = ui::kit::continuousRoundedRect(r, 6);
        p.fillPath(shape, c.backgroundSecondary);
        p.setPen(QPen(ui::kit::withOpacity(c.buttonOutline, 0.5), 1));
        p.drawPath(shape);
        // The icon takes its colour from the same look as the button, so the two cannot disagree
        // about the status.
        const QColor icon = permissionButtonLook(status_(), c).icon;
        const QRectF disc(12, height() / 2.0 - 16, 32, 32);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::kit::withOpacity(icon, 0.15));
        p.drawEllipse(disc);
        ui::kit::icons::draw(p, disc, QString::fromLatin1(text_.icon), 16, icon);
        const QFont title = ui::kit::systemFont(12, QFont::Medium);
        const QFont sub = ui::kit::systemFont(10);
        const double th = QFontMetricsF(title).height(), sh = QFontMetricsF(sub).height();
        // Centres the two lines of text as one block with a 1-pixel gap. With heights of 15 and 12
        // the block is 28 high, so in a 48-pixel row it starts at 24 - 14 = 10.
        const double top = height() / 2.0 - (th + 1 + sh) / 2;
        p.setFont(title);
        p.setPen(c.textPrimary);
        // The text starts at x = 56: a 12 margin, the 32-wide disc and a 12 gap.
        p.drawText(QRectF(12 + 32 + 12, top, width(), th), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(text_.title));
        p.setFont(sub);
        p.setPen(c.textTertiary);
        p.drawText(QRectF(12 + 32 + 12, top + th + 1, width(), sh), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(text_.subtitle));
    }

private:
    kit::ThemeManager& theme_;
    RowText text_;
    // Asked on each paint instead of storing a status, so update() is enough to show a new one.
    std::function<services::PermissionStatus()> status_;
};

} // namespace

// Maps a status to the button's text, colours and clickability and to the row's icon colour. The
// returned values are positional and must follow the field order of PermissionButtonLook. Only
// granted is not clickable, as nothing is left to do there.
PermissionButtonLook permissionButtonLook(services::PermissionStatus status, const kit::ThemeColors& c) {
    switch (status) {
    case services::PermissionStatus::notDetermined:
        return {QStringLiteral("Allow"),
                Qt::white,
                c.accentPrimary,
                ui::kit::withOpacity(c.buttonOutline, 0),
                true,
                1.0,
                c.textTertiary};
    case services::PermissionStatus::granted:
        return {QStringLiteral("Granted"),
                kit::design::successGreen(),
                ui::kit::withOpacity(kit::design::successGreen(), 0.15),
                ui::kit::withOpacity(c.buttonOutline, 0.5),
                false,
                0.8,
                kit::design::successGreen()};
    case services::PermissionStatus::denied:
        return {QStringLiteral("Settings"),
                c.textPrimary,
                c.backgroundTertiary,
                ui::kit::withOpacity(c.buttonOutline, 0.5),
                true,
                1.0,
                kit::design::errorRed()};
    }
    // A value that matches no case gets the struct's defaults: an empty title, invalid colours and
    // a clickable button.
    return {};
}

// Only the title is used here and it does not depend on the colours, so any palette would do.
QString permissionButtonName(const QString& permission, services::PermissionStatus status) {
    const QString title = permissionButtonLook(status, kit::ThemeColors::light()).title;
    return status == services::PermissionStatus::notDetermined ? title + QLatin1Char(' ') + permission
                                                               : permission + QLatin1Char(' ') + title;
}

OnboardingPermissionsView::OnboardingPermissionsView(kit::ThemeManager& theme,
                                                     services::PermissionService& permissions,
                                                     services::ToastManager& toasts,
                                                     std::function<void()> onCompleted, QWidget* parent)
    : QWidget(parent), theme_(theme), permissions_(permissions), toasts_(toasts),
      onCompleted_(std::move(onCompleted)) {
    setObjectName(QStringLiteral("onboarding"));
    setFixedSize(340, 500);

    content_ = new QWidget(this);
    // Starts 12 pixels low, where the entrance animation begins.
    content_->setGeometry(0, 12, 340, 500);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(16);

    // Header: logo, welcome and explanation.
    auto* header = new QWidget(content_);
    // An empty widget that only reserves room in the column; paintEvent() draws the logo and texts
    // over its place. This height and the offsets there must change together: 48 logo, 8 gap,
    // title, 8 gap, explanation.
    const double welcomeH = QFontMetricsF(kit::design::roundedSemibold16()).height();
    const double explainH = QFontMetricsF(kit::design::regular12()).height();
    header->setFixedHeight(int(std::ceil(48 + 8 + welcomeH + 8 + explainH)));
    header->setObjectName(QStringLiteral("onboardingHeader"));
    column->addWidget(header);

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(16, 0, 16, 0);
    rows->setSpacing(12);
    for (int i = 0; i < 4; ++i) {
        const Row row = Row(i);
        auto* item = new PermissionItemRow(
            theme_, kRows[i], [this, row] { return status(row); }, content_);
        auto* line = new QHBoxLayout(item);
        line->setContentsMargins(12, 8, 12, 8);
        // The stretch pushes the button to the right and leaves the left side to the icon and
        // texts the row paints itself.
        line->addStretch(1);
        auto* button = makePaintedButton(
            theme_, QSize(70, 26),
            [this, row](QPainter& p, const QRectF& r, bool) {
                // Looked up on each paint, so a new status or theme shows at the next repaint
                // without the button being told.
                const PermissionButtonLook look = permissionButtonLook(status(row), theme_.colors());
                p.setOpacity(look.opacity);
                const QPainterPath shape =
                    ui::kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6);
                p.fillPath(shape, look.fill);
                p.setPen(QPen(look.outline, 1));
                p.drawPath(shape);
                p.setFont(ui::kit::systemFont(11, QFont::Medium));
                p.setPen(look.text);
                p.drawText(r, Qt::AlignCenter, look.title);
            },
            item);
        button->setFixedSize(70, 26);
        button->setObjectName(QStringLiteral("permissionButton:") + QString::fromLatin1(kRows[i].title));
        button->setAction([this, row] { rowClicked(row); });
        line->addWidget(button);
        rows->addWidget(item);
        rows_[size_t(i)] = item;
        rowButtons_[size_t(i)] = button;
    }
    column->addLayout(rows);

    const QFont refreshFont = ui::kit::systemFont(11, QFont::Medium);
    const QString refreshText = QStringLiteral("Refresh Permissions");
    const QFontMetricsF rm(refreshFont);
    // Left margin 12, icon 13, gap 4, text, right margin 12; the painter below uses the same
    // offsets. Rounding up keeps the last letter from being cut.
    const QSize refreshSize(int(std::ceil(12 + 13 + 4 + rm.horizontalAdvance(refreshText) + 12)),
                            int(std::ceil(rm.height() + 12)));
    refresh_ = makePaintedButton(
        theme_, refreshSize,
        [this, refreshFont, refreshText](QPainter& p, const QRectF& r, bool) {
            const kit::ThemeColors& c = theme_.colors();
            p.fillPath(ui::kit::continuousRoundedRect(r, 6), c.backgroundTertiary);
            ui::kit::icons::draw(p, QRectF(r.left() + 12 - 1, r.center().y() - 7, 14, 14), u"arrow.clockwise",
                                 13, c.textSecondary);
            p.setFont(refreshFont);
            p.setPen(c.textSecondary);
            p.drawText(r.adjusted(12 + 13 + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, refreshText);
        },
        content_);
    refresh_->setObjectName(QStringLiteral("refreshPermissions"));
    refresh_->setAccessibleName(refreshText);
    refresh_->setFixedSize(refreshSize);
    refresh_->setAction([this] { refreshPermissions(); });
    column->addWidget(refresh_, 0, Qt::AlignHCenter);

    continue_ = new ui::kit::AppButton(theme_, content_);
    continue_->setObjectName(QStringLiteral("continueButton"));
    continue_->setButtonStyle(ui::kit::AppButtonStyle::primary);
    continue_->setAction([this] {
        // Checks the statuses again at the click, so completion depends on them and not only on
        // the button's enabled state. An empty onCompleted_ makes the click do nothing.
        if (requiredPermissionsGranted(statuses_) && onCompleted_) onCompleted_();
    });
    auto* continueRow = new QHBoxLayout;
    continueRow->setContentsMargins(16, 0, 16, 0);
    continueRow->addWidget(continue_);
    column->addLayout(continueRow);
    column->addStretch(1);

    auto* fade = new QGraphicsOpacityEffect(content_);
    fade->setOpacity(0);
    // content_ takes ownership of the effect. Setting another one would delete it while the lambda
    // below still uses its plain pointer.
    content_->setGraphicsEffect(fade);
    entrance_ = new ui::kit::SpringAnimation(0.5, 0.8, this);
    // The spring value may pass 1, so the opacity is clamped while the position is not. At 0.5 the
    // content sits 6 pixels low; at 1.05 it sits 1 pixel above its place.
    connect(entrance_, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant& v) {
        animateIn_ = v.toDouble();
        fade->setOpacity(std::clamp(animateIn_, 0.0, 1.0));
        content_->move(0, int(std::lround(12 * (1 - animateIn_))));
    });

    poll_ = new QTimer(this);
    poll_->setInterval(1000);
    connect(poll_, &QTimer::timeout, this, &OnboardingPermissionsView::checkAllPermissions);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] {
        update();
        for (QWidget* r : rows_)
            r->update();
    });
    // Gives the buttons their titles, names and enabled state from the initial statuses, before a
    // check has answered.
    updateContinue();
}

services::PermissionStatus OnboardingPermissionsView::status(Row row) const {
    switch (row) {
    case Row::screenRecording:
        return statuses_.screenRecording;
    case Row::accessibility:
        return statuses_.accessibility;
    case Row::camera:
        return statuses_.camera;
    case Row::microphone:
        return statuses_.microphone;
    }
    return services::PermissionStatus::notDetermined;
}

QString OnboardingPermissionsView::rowToolTip(Row row) const {
    return rows_[size_t(row)]->toolTip();
}

void OnboardingPermissionsView::setPollInterval(int ms) {
    poll_->setInterval(ms);
}

// Lets one check run at a time. Calls made meanwhile, however many, are remembered as a single
// further check that starts when the current answer arrives.
void OnboardingPermissionsView::checkAllPermissions() {
    if (checking_) {
        recheckWanted_ = true;
        return;
    }
    checking_ = true;
    QPointer<OnboardingPermissionsView> self(this);
    permissions_.checkAllPermissionsLater([self](services::PermissionStatuses s) {
        if (!self) return;
        // Cleared before the follow-up call below, which would otherwise count as made during a
        // check and start nothing.
        self->checking_ = false;
        self->showStatuses(s);
        if (self->recheckWanted_) {
            self->recheckWanted_ = false;
            self->checkAllPermissions();
        }
    });
}

void OnboardingPermissionsView::refreshPermissions() {
    // Clearing comes first, so that the check started below cannot be answered from the old cache.
    permissions_.clearCachedStatuses();
    if (checking_) recheckWanted_ = true; // the probe out may have read the old cache
    checkAllPermissions();
}

void OnboardingPermissionsView::finishEntrance() {
    // Stopped first, so that no later animation step overwrites the final values set below.
    entrance_->stop();
    animateIn_ = 1.0;
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(content_->graphicsEffect())) fade->setOpacity(1.0);
    content_->move(0, 0);
    update();
}

void OnboardingPermissionsView::showStatuses(const services::PermissionStatuses& s) {
    statuses_ = s;
    rows_[0]->setToolTip(permissions_.screenRecordingProblem());
    rows_[1]->setToolTip(permissions_.accessibilityProblem());
    rows_[2]->setToolTip(permissions_.cameraProblem());
    rows_[3]->setToolTip(permissions_.microphoneProblem());
    updateContinue();
}

// Must run after each change to statuses_, since this is where the buttons' enabled state, titles
// and accessible names follow it.
void OnboardingPermissionsView::updateContinue() {
    const bool granted = requiredPermissionsGranted(statuses_);
    continue_->setTitle(granted ? QStringLiteral("Get Started")
                                : QStringLiteral("Grant Required Permissions"));
    continue_->setEnabled(granted);
    for (size_t i = 0; i < 4; ++i) {
        rowButtons_[i]->setEnabled(permissionButtonLook(status(Row(i)), theme_.colors()).clickable);
        rowButtons_[i]->setAccessibleName(
            permissionButtonName(QString::fromLatin1(kRows[i].title), status(Row(i))));
        // Needed even when the enabled state stays the same: going from notDetermined to denied
        // keeps the button clickable but changes its text from "Allow" to "Settings".
        rowButtons_[i]->update();
        rows_[i]->update();
    }
}

void OnboardingPermissionsView::rowClicked(Row row) {
    const services::PermissionStatus s = status(row);
    if (s == services::PermissionStatus::granted) return;
    if (s == services::PermissionStatus::denied) {
        // Listed in the order of Row, which is the index used below.
        const services::PermissionPane panes[] = {
            services::PermissionPane::screenRecording, services::PermissionPane::accessibility,
            services::PermissionPane::camera, services::PermissionPane::microphone};
        openSettings(panes[size_t(row)]);
        return;
    }
    QPointer<OnboardingPermissionsView> self(this);
    switch (row) {
    case Row::screenRecording:
        // The answer itself is ignored; a full check then updates all four rows and their
        // tooltips.
        permissions_.requestScreenRecordingPermission([self](services::PermissionStatus) {
            if (self) self->checkAllPermissions();
        });
        break;
    case Row::accessibility:
        // Nothing is requested for this one, so the click just looks again.
        checkAllPermissions();
        break;
    case Row::camera:
        permissions_.requestCameraPermission([self](services::PermissionStatus answer) {
            if (!self) return;
            // Shows the answer at once without waiting for a check. Tooltips stay as they were
            // until the next check, which replaces the whole set.
            self->statuses_.camera = answer;
            self->updateContinue();
        });
        break;
    case Row::microphone:
        permissions_.requestMicrophonePermission([self](services::PermissionStatus answer) {
            if (!self) return;
            self->statuses_.microphone = answer;
            self->updateContinue();
        });
        break;
    }
}

void OnboardingPermissionsView::openSettings(services::PermissionPane pane) {
    if (auto opened = permissions_.openSettings(pane); !opened)
        toasts_.show(opened.error(), services::ToastManager::ToastStyle::error, 5.0);
}

void OnboardingPermissionsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Checked now because the timer first fires only after a full interval.
    checkAllPermissions();
    poll_->start();
    // Starts from the current value, so showing the view again after the entrance has finished
    // does not replay it.
    entrance_->animateTo(animateIn_, 1.0);
}

void OnboardingPermissionsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A check already under way still delivers its answer; only new timed ones stop.
    poll_->stop();
}

void OnboardingPermissionsView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    p.fillRect(rect(), c.backgroundPrimary);
    // The header, drawn where the content column placed it.
    QWidget* header = content_->findChild<QWidget*>(QStringLiteral("onboardingHeader"));
    if (!header) return;
    // The header is painted on this view, out of reach of the fade effect on content_, so the same
    // opacity is applied by hand. The background above is filled before this and stays opaque.
    p.setOpacity(std::clamp(animateIn_, 0.0, 1.0));
    // Turns the header's place within content_ into this view's coordinates, so the drawing
    // follows the content as it slides up.
    const QRectF h = QRectF(header->geometry()).translated(content_->pos());
    paintAppLogo(p, QRectF(h.center().x() - 24, h.top(), 48, 48), c);
    const double welcomeH = QFontMetricsF(kit::design::roundedSemibold16()).height();
    p.setFont(kit::design::roundedSemibold16());
    p.setPen(c.textPrimary);
    // 56 is the 48-pixel logo plus the 8-pixel gap reserved in the constructor.
    p.drawText(QRectF(h.left(), h.top() + 56, h.width(), welcomeH), Qt::AlignHCenter,
               QStringLiteral("Welcome to Zavoro"));
    p.setFont(kit::design::regular12());
    p.setPen(c.textSecondary);
    p.drawText(QRectF(h.left(), h.top() + 56 + welcomeH + 8, h.width(), h.bottom()), Qt::AlignHCenter,
               QStringLiteral("Grant permissions to get started"));
}

} // namespace zavoro::ui::workspace
