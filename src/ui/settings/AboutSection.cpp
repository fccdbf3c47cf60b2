/*
 * Builds a page of two cards, the application with its update check and the web links, and turns
 * the updater's states into what the user sees. Control comes in through a click on the check
 * button, the first show event and the updater's stateChanged signal. A click sets
 * pendingManualCheck_ before it asks for a check, and the flag lasts until an outcome arrives.
 * That is how stateChanged tells a requested check from the one begun on first show: only the
 * former brings the up-to-date alert or the failure line. Without an updater the page still shows
 * its information and links.
 */
#include "ui/settings/AboutSection.h"

#include "services/UpdateService.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/SettingsBlocks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace zavoro::ui::settings {

using ui::kit::TextStyle;
using Kind = services::UpdateState::Kind;

// Both values go into one arg() call, which fills the two places in a single pass, so a "%2"
// inside the version text would stay as it is.
QString aboutVersionLine(const AboutInfo& info) {
    return QStringLiteral("Version %1 (Build %2)").arg(info.version, info.build);
}

// The two 64-bit ARM spellings keep their own name in the brackets: "arm64" gives "ARM (arm64)". A
// name outside these three comes back bare, so "riscv64" stays "riscv64".
QString architectureLabel(const QString& cpu) {
    if (cpu == QLatin1String("x86_64")) return QStringLiteral("Intel (x86_64)");
    if (cpu == QLatin1String("arm64") || cpu == QLatin1String("aarch64"))
        return QStringLiteral("ARM (") + cpu + QLatin1Char(')');
    return cpu;
}

// The state travels as an int, which lets the header do without the definition of UpdateState. The
// kinds without a title of their own are listed rather than caught by a default, so the compiler
// can warn when a new kind is added; they share the title after the switch.
QString updateButtonTitle(int stateKind) {
    switch (Kind(stateKind)) {
    case Kind::available:
        return QStringLiteral("Update available");
    case Kind::checking:
        return QStringLiteral("Checking...");
    case Kind::upToDate:
        return QStringLiteral("Up to date");
    case Kind::idle:
    case Kind::downloading:
    case Kind::readyToInstall:
    case Kind::error:
        break;
    }
    return QStringLiteral("Check for Updates");
}

namespace {

// A link card: symbol over its title on a tertiary tile, accent while hovered.
ui::kit::AppButton* linkCard(ui::kit::ThemeManager& theme, const QString& icon, const QString& title,
                             const QString& url) {
    auto* b = new ui::kit::AppButton(theme);
    b->setAccessibleName(title);
    // Makes Qt repaint the button when the pointer enters or leaves; the painter reads
    // underMouse() and would otherwise keep the old colours.
    b->setAttribute(Qt::WA_Hover);
    QPointer<ui::kit::AppButton> self(b);
    const QFont caption = ui::kit::font(TextStyle::caption);
    // 16 points of padding on each side around the title, which counts as at least 20 wide: a
    // title of 50.3 gives 82.3, rounded up to 83.
    const int w = int(std::ceil(std::max(20.0, QFontMetricsF(caption).horizontalAdvance(title)) + 32));
    // Top padding 16, symbol 20, gap 8, one line of text, bottom padding 16. The painter repeats
    // these numbers: its text begins at 16 + 20 + 8 = 44 and leaves out 44 + 16 = 60 of the
    // height, so a change here must be made there too.
    const int h = int(std::ceil(16 + 20 + 8 + QFontMetricsF(caption).height() + 16));
    b->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [&theme, icon, title, caption, self](QPainter& p, const QRectF& r) {
            const kit::ThemeColors& c = theme.colors();
            const bool hovered = self && self->underMouse();
            p.fillPath(ui::kit::continuousRoundedRect(r, 12),
                       hovered ? ui::kit::withOpacity(c.accentPrimary, 0.1) : c.backgroundTertiary);
            const QColor ink = hovered ? c.accentPrimary : c.textSecondary;
            ui::kit::icons::draw(p, QRectF(r.left(), r.top() + 16, r.width(), 20), icon, 20, ink);
            p.setFont(caption);
            p.setPen(ink);
            p.drawText(QRectF(r.left(), r.top() + 44, r.width(), r.height() - 60),
                       Qt::AlignHCenter | Qt::AlignTop, title);
        },
        QSize(w, h)});
    // linkAddress gives an empty address when no website is set, and the card is then disabled
    // instead of opening nothing.
    b->setEnabled(!url.isEmpty());
    b->setAction([url] { QDesktopServices::openUrl(QUrl(url)); });
    return b;
}

// An inline link without a tile. Hovering changes only the underline, so the size measured once
// from the plain caption font holds in both states; a title 61.2 wide gets 62 + 2 = 64.
ui::kit::AppButton* textLink(ui::kit::ThemeManager& theme, const QString& title, const QString& url) {
    auto* b = new ui::kit::AppButton(theme);
    b->setAccessibleName(title);
    b->setAttribute(Qt::WA_Hover);
    QPointer<ui::kit::AppButton> self(b);
    const QFont caption = ui::kit::font(TextStyle::caption);
    b->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [&theme, title, caption, self](QPainter& p, const QRectF& r) {
            QFont f = caption;
            f.setUnderline(self && self->underMouse());
            p.setFont(f);
            p.setPen(theme.colors().accentPrimary);
            p.drawText(r, Qt::AlignCenter, title);
        },
        QSize(int(std::ceil(QFontMetricsF(caption).horizontalAdvance(title))) + 2,
              int(std::ceil(QFontMetricsF(caption).height())))});
    b->setEnabled(!url.isEmpty());
    b->setAction([url] { QDesktopServices::openUrl(QUrl(url)); });
    return b;
}

} // namespace

// updates may be null, and showUpdateDialog may be empty; both are tested before use. The updater
// is not owned and has to outlive the page, because the check button's painter reads its state at
// each paint.
AboutSection::AboutSection(kit::ThemeManager& theme, services::UpdateService* updates, AboutInfo info,
                           std::function<void(bool)> showUpdateDialog, QWidget* parent)
    : QWidget(parent), theme_(theme), updates_(updates), info_(std::move(info)),
      showUpdateDialog_(std::move(showUpdateDialog)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(
        new SectionHeader(theme, QStringLiteral("About"), QStringLiteral("App info, updates, and links")));
    auto* grid = new SettingsSectionGrid;

    auto* app = new SettingsCard(theme, 16);
    app->body()->addWidget(new CardTitle(theme, QStringLiteral("info.circle.fill"), QStringLiteral("App")));
    auto* identity = new QHBoxLayout;
    identity->setSpacing(16);
    const QIcon icon = QApplication::windowIcon();
    // Without an application icon no empty 72-point square is left, and the text lines start at
    // the card's edge.
    if (!icon.isNull()) {
        auto* picture = new QLabel;
        picture->setPixmap(icon.pixmap(72, 72));
        picture->setFixedSize(72, 72);
        identity->addWidget(picture);
    }
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addWidget(new ThemedLabel(theme, info_.name, ui::kit::font(TextStyle::headline),
                                     &kit::ThemeColors::textPrimary));
    auto* version = new ThemedLabel(theme, aboutVersionLine(info_), ui::kit::font(TextStyle::caption),
                                    &kit::ThemeColors::textTertiary);
    version->setObjectName(QStringLiteral("versionLine"));
    lines->addWidget(version);
    lines->addWidget(new ThemedLabel(theme, architectureLabel(QSysInfo::currentCpuArchitecture()),
                                     ui::kit::font(TextStyle::caption2), &kit::ThemeColors::textTertiary));
    identity->addLayout(lines);
    identity->addStretch(1);
    app->body()->addLayout(identity);

    check_ = new ui::kit::AppButton(theme);
    check_->setAccessibleName(QStringLiteral("Check for Updates"));
    check_->setAttribute(Qt::WA_Hover);
    const QFont sub = ui::kit::font(TextStyle::subheadline);
    check_->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [this, sub](QPainter& p, const QRectF& r) {
            const kit::ThemeColors& c = theme_.colors();
            const bool hovered = check_->underMouse() && check_->isEnabled();
            // The outline is one unit wide and centred on its path, so the half-unit inset keeps
            // the whole line inside the button.
            const QPainterPath shape = ui::kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10);
            p.fillPath(shape, hovered ? ui::kit::withOpacity(c.accentPrimary, 0.1) : c.backgroundSecondary);
            p.setPen(QPen(hovered ? ui::kit::withOpacity(c.accentPrimary, 0.3) : c.buttonOutline, 1));
            p.drawPath(shape);
            const QColor ink = hovered ? c.accentPrimary : c.textSecondary;
            // The kind is read while painting, not stored, so a repaint is all that a new state
            // needs. Without an updater the button looks idle.
            const int kind = updates_ ? int(updates_->state().kind) : int(Kind::idle);
            const QRectF inner = r.adjusted(20, 12, -20, -12);
            ui::kit::icons::draw(p, QRectF(inner.left(), inner.top(), 14, inner.height()),
                                 kind == int(Kind::checking) ? QStringLiteral("hourglass")
                                                             : QStringLiteral("arrow.triangle.2.circlepath"),
                                 14, ink);
            p.setFont(sub);
            p.setPen(ink);
            // 22 is the symbol's 14 plus a gap of 8, the same 14 + 8 that the width below allows
            // for.
            p.drawText(inner.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       updateButtonTitle(kind));
        },
        QSize(int(std::ceil(20 + 14 + 8 +
                            QFontMetricsF(sub).horizontalAdvance(QStringLiteral("Check for Updates")) + 20)),
              int(std::ceil(12 + std::max(14.0, QFontMetricsF(sub).height()) + 12)))});
    // The flag must be set before the check starts: stateChanged reads it, and could run before
    // checkForUpdates returns. The failure line of an earlier check goes away at once rather than
    // staying until the new outcome.
    check_->setAction([this] {
        if (!updates_) return;
        showManualCheckError_ = false;
        pendingManualCheck_ = true;
        failure_->hide();
        updates_->checkForUpdates(true, true);
    });
    app->body()->addWidget(check_, 0, Qt::AlignLeft);
    failure_ = new QLabel;
    failure_->setObjectName(QStringLiteral("checkFailure"));
    // The line carries a message from the updater, which has to appear literally even if it looks
    // like markup.
    failure_->setTextFormat(Qt::PlainText);
    failure_->setWordWrap(true);
    failure_->setFont(ui::kit::font(TextStyle::caption));
    QPalette orange = failure_->palette();
    orange.setColor(QPalette::WindowText, ui::kit::systemColor(ui::kit::SystemColor::orange));
    failure_->setPalette(orange);
    // Hidden explicitly, which takes it out of the layout and gives showsCheckError a definite
    // flag to read.
    failure_->hide();
    app->body()->addWidget(failure_);
    grid->addCard(app);

    auto* links = new SettingsCard(theme, 16);
    links->body()->addWidget(new CardTitle(theme, QStringLiteral("link"), QStringLiteral("Links")));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(linkCard(theme, QStringLiteral("globe"), QStringLiteral("Website"),
                              linkAddress(QStringLiteral("/"))));
    cards->addWidget(linkCard(theme, QStringLiteral("doc.text"), QStringLiteral("Documentation"),
                              linkAddress(QStringLiteral("/zavoro"))));
    cards->addWidget(linkCard(theme, QStringLiteral("bubble.left.and.bubble.right"),
                              QStringLiteral("Support"), linkAddress(QStringLiteral("/contact"))));
    cards->addStretch(1);
    links->body()->addLayout(cards);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(12);
    const std::pair<const char*, const char*> textLinks[] = {
        {"Terms of Service", "/terms"}, {"Privacy Policy", "/privacy"}, {"Company", "/company"}};
    for (std::size_t i = 0; i < std::size(textLinks); ++i) {
        // The bullet goes before each link but the first, so three links get two bullets and none
        // hangs at an end.
        if (i > 0)
            texts->addWidget(new ThemedLabel(theme, QStringLiteral("•"), ui::kit::font(TextStyle::caption),
                                             &kit::ThemeColors::textTertiary));
        texts->addWidget(textLink(theme, QString::fromLatin1(textLinks[i].first),
                                  linkAddress(QString::fromLatin1(textLinks[i].second))));
    }
    texts->addStretch(1);
    links->body()->addLayout(texts);
    grid->addCard(links);
    column->addWidget(grid);
    column->addStretch(1);

    // stateChanged uses updates_ without a test; it is safe to do so only because it is connected
    // here, when an updater exists.
    if (updates_)
        connect(updates_, &services::UpdateService::stateChanged, this, &AboutSection::stateChanged);
    // The custom painters ask the theme for colours each time they draw, so a switch of mode needs
    // a repaint and no rebuilding.
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
}

// Plain joining: the website must not end in "/" and the path must begin with one, so "/terms"
// lands directly behind the host. An empty result means that there is no link.
QString AboutSection::linkAddress(const QString& path) const {
    if (info_.website.isEmpty()) return {};
    return path == QLatin1String("/") ? info_.website + QLatin1Char('/') : info_.website + path;
}

// isHidden() tells whether the line itself was hidden, while isVisible() would also be false
// whenever the page around it is not on screen.
bool AboutSection::showsCheckError() const {
    return failure_ && !failure_->isHidden();
}

// Acts on the first show only; a later return to the page starts no new check. The automatic check
// leaves pendingManualCheck_ alone, so its failure or an up-to-date result stays quiet.
void AboutSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!updates_ || shown_) return;
    shown_ = true;
    const Kind kind = updates_->state().kind;
    QPointer<AboutSection> self(this);
    // Queued, so the check begins from the event loop after the show event has been handled. The
    // call is dropped if the page is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->updates_) self->updates_->checkForUpdates(true, false);
        },
        Qt::QueuedConnection);
    // The updater may have found a newer version before this page was connected to it. No signal
    // would tell of that now, so the state read above opens the dialog.
    if ((kind == Kind::available || kind == Kind::downloading || kind == Kind::readyToInstall) &&
        showUpdateDialog_)
        showUpdateDialog_(true);
}

// Runs on each change of the updater. It settles the two flags by kind and derives the failure
// line from them at the end, so that a single place decides whether the line is seen.
void AboutSection::stateChanged() {
    check_->setEnabled(updates_->state().kind != Kind::checking);
    check_->update();
    const services::UpdateState& state = updates_->state();
    switch (state.kind) {
    case Kind::available:
    case Kind::downloading:
    case Kind::readyToInstall:
        if (showUpdateDialog_) showUpdateDialog_(true);
        showManualCheckError_ = false;
        pendingManualCheck_ = false;
        break;
    case Kind::error:
        // Hands the request over to the failure line: after a click, pending true becomes show
        // true and pending false. After an automatic check pending is false, and the line stays
        // hidden.
        showManualCheckError_ = pendingManualCheck_;
        pendingManualCheck_ = false;
        break;
    case Kind::upToDate:
        if (pendingManualCheck_) {
            auto* box =
                new QMessageBox(QMessageBox::Information, QStringLiteral("You're up to date"),
                                QStringLiteral("You're already running the latest version of Zavoro."),
                                QMessageBox::Ok, this);
            box->setTextFormat(Qt::PlainText);
            box->setAttribute(Qt::WA_DeleteOnClose);
            // open() returns at once, so the flags below are cleared while the alert is still up;
            // the box deletes itself on closing.
            box->open();
        }
        showManualCheckError_ = false;
        pendingManualCheck_ = false;
        break;
    case Kind::idle:
    // No outcome yet: both flags stay, so a click is still remembered when the state passes
    // through checking on its way to a result.
    case Kind::checking:
        break;
    }
    const bool failed = showManualCheckError_ && state.kind == Kind::error;
    failure_->setText(failed ? QStringLiteral("Update check failed: ") + state.message : QString());
    failure_->setVisible(failed);
}

} // namespace zavoro::ui::settings
