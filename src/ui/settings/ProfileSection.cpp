/*
 * Turns the user record into display strings and builds the account card from them.
 * profileValues() does the conversion without touching the widgets, and rebuild() replaces the
 * whole card with a new one on construction and again on each userChanged signal. The picture
 * takes a slower path: the loader's answer is stored in picture_, which the card's avatar reads
 * through a pointer when it paints, so a repaint is enough to show it. Sign Out sits outside the
 * card and survives the rebuilds.
 */
#include "ui/settings/ProfileSection.h"

#include "services/AuthService.h"
#include "services/AvatarLoader.h"
#include "services/WorkspaceRouter.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/SettingsBlocks.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zavoro::ui::settings {

using ui::kit::TextStyle;

namespace {

// The type is checked before get(), which throws on a value that is not a string. A missing key, a
// null or a number gives nullopt, so the caller can move on to its next choice.
std::optional<QString> text(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// A letter is raised only at the very start or straight after a space: "single sign-ON" becomes
// "Single Sign-on", and the letters of "2fa" stay small because the digit has used up the start.
QString capitalised(const QString& words) {
    QString out = words.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

// Both a scheme and a host are required, so a bare path such as "/me.png" gives nullopt, and so
// does a file URL without a host.
std::optional<QUrl> address(const QString& s) {
    const QUrl url(s, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
    return url;
}

} // namespace

ProfileValues profileValues(const std::optional<services::AuthUser>& user, const QLocale& locale,
                            const QTimeZone& zone) {
    ProfileValues v;
    // An empty object stands in for the metadata of a missing user. It is a named local because
    // `meta` is a reference and needs something that lives as long as it does.
    const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& meta = user ? user->userMetadata : none;
    const QString email = user ? user->email : QString();
    // The name is the first that exists of full_name, name, the part of the e-mail before the "@"
    // (the whole text if there is none) and "User".
    if (auto full = text(meta, "full_name"))
        v.userName = *full;
    else if (auto name = text(meta, "name"))
        v.userName = *name;
    else if (!email.isEmpty())
        v.userName = email.contains(QLatin1Char('@')) ? email.section(QLatin1Char('@'), 0, 0) : email;
    else
        v.userName = QStringLiteral("User");
    v.email = email;
    // The key is chosen by whether it holds a string, not by whether that string is a usable
    // address. If avatar_url is a string that address() rejects, `picture` is not tried and the
    // avatar shows the initial.
    if (auto a = text(meta, "avatar_url"))
        v.avatarURL = address(*a);
    else if (auto p = text(meta, "picture"))
        v.avatarURL = address(*p);
    const auto provider = user ? text(user->appMetadata, "provider") : std::nullopt;
    v.providerName = provider ? capitalised(*provider) : QStringLiteral("Email");
    if (!user) {
        v.memberSince = QStringLiteral("Unknown");
    } else {
        // The time is moved into the viewer's zone before the month is taken: an account made at
        // 23:30 UTC on 31 January reads "Feb" in a zone two hours ahead. Text that does not parse
        // gives "Unknown".
        const QDateTime created = QDateTime::fromString(user->createdAt, Qt::ISODateWithMs);
        v.memberSince = created.isValid()
                            ? locale.toString(created.toTimeZone(zone), QStringLiteral("MMM yyyy"))
                            : QStringLiteral("Unknown");
    }
    return v;
}

namespace {

// The 72-point avatar: the picture cut to a 64-point circle, else the initial on the accent
// gradient.
class Avatar : public QWidget {
public:
    // `picture` is kept as a pointer and read at each paint, so it has to outlive this widget. A
    // null pointer or a null image means the initial is drawn.
    Avatar(kit::ThemeManager& theme, QString name, const QImage* picture)
        : theme_(theme), name_(std::move(name)), picture_(picture) {
        setFixedSize(72, 72);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const kit::ThemeColors& c = theme_.colors();
        p.setPen(Qt::NoPen);
        p.setBrush(c.backgroundTertiary);
        // The full disc is painted before the clip is set; what stays visible of it is a ring 4
        // points wide around the inner circle.
        p.drawEllipse(rect());
        const QRectF inner(4, 4, 64, 64);
        QPainterPath clip;
        clip.addEllipse(inner);
        p.setClipPath(clip);
        if (picture_ && !picture_->isNull()) {
            // Scaled in device pixels to keep the picture sharp on dense screens, and expanded so
            // that it covers the circle. At ratio 2 a 400x200 picture becomes 256x128, and the
            // source rectangle takes the middle 128 pixels from x = 64.
            const QImage fill = picture_->scaled(QSize(64, 64) * devicePixelRatioF(),
                                                 Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRectF source((fill.width() - 64 * devicePixelRatioF()) / 2,
                                (fill.height() - 64 * devicePixelRatioF()) / 2, 64 * devicePixelRatioF(),
                                64 * devicePixelRatioF());
            p.drawImage(inner, fill, source);
            return;
        }
        QLinearGradient g(inner.topLeft(), inner.bottomRight());
        g.setColorAt(0, c.accentPrimary);
        g.setColorAt(1, c.accentSecondary);
        p.fillRect(inner, g);
        p.setPen(Qt::white);
        p.setFont(ui::kit::systemFont(24, QFont::Bold));
        p.drawText(inner, Qt::AlignCenter, name_.isEmpty() ? QString() : name_.left(1).toUpper());
    }

private:
    kit::ThemeManager& theme_;
    QString name_;
    const QImage* picture_;
};

// A capsule badge: symbol and text in the accent on a faint accent fill.
class Badge : public QWidget {
public:
    Badge(kit::ThemeManager& theme, QString icon, QString label)
        : theme_(theme), icon_(std::move(icon)), text_(std::move(label)) {
        const QFontMetricsF m(ui::kit::font(TextStyle::caption, QFont::Medium));
        // Left padding 10, symbol 10, gap 6, text, right padding 10. Rounding up keeps the text
        // from being cut: a text 41.3 wide gives 77.3, hence 78. paintEvent() starts the text at
        // 26, the sum of the first three, so the numbers have to change together.
        setFixedSize(int(std::ceil(10 + 10 + 6 + m.horizontalAdvance(text_) + 10)),
                     int(std::ceil(4 + m.height() + 4)));
        setAccessibleName(text_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = theme_.colors().accentPrimary;
        // A radius of half the height turns the rectangle into a capsule.
        p.fillPath(ui::kit::continuousRoundedRect(QRectF(rect()), height() / 2.0),
                   ui::kit::withOpacity(accent, 0.12));
        ui::kit::icons::draw(p, QRectF(10, 0, 10, height()), icon_, 10, accent);
        p.setFont(ui::kit::font(TextStyle::caption, QFont::Medium));
        p.setPen(accent);
        p.drawText(QRectF(26, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
    }

private:
    kit::ThemeManager& theme_;
    QString icon_, text_;
};

// A labelled tile on a faint tertiary fill.
class InfoItem : public QWidget {
public:
    InfoItem(kit::ThemeManager& theme, const QString& icon, const QString& title, const QString& value)
        : theme_(theme) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        row->addWidget(new SymbolView(icon, 14, theme.colors().textTertiary, QSize(20, 20)));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(new ThemedLabel(theme, title, ui::kit::font(TextStyle::caption),
                                         &kit::ThemeColors::textTertiary));
        auto* v = new ThemedLabel(theme, value, ui::kit::font(TextStyle::subheadline, QFont::Medium),
                                  &kit::ThemeColors::textPrimary);
        v->setObjectName(QStringLiteral("memberSince"));
        lines->addWidget(v);
        row->addLayout(lines, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(ui::kit::continuousRoundedRect(QRectF(rect()), 8),
                   ui::kit::withOpacity(theme_.colors().backgroundTertiary, 0.35));
    }

private:
    kit::ThemeManager& theme_;
};

} // namespace

// Without a loader from outside, the page makes one with itself as parent, so Qt deletes it along
// with the page. The services are held by reference and have to outlive the page.
ProfileSection::ProfileSection(kit::ThemeManager& theme, services::AuthService& auth,
                               services::WorkspaceRouter& router, services::AvatarLoader* avatars,
                               std::function<void(const QString&)> tell, QWidget* parent)
    : QWidget(parent), theme_(theme), auth_(auth), router_(router),
      avatars_(avatars ? avatars : new services::AvatarLoader(this)), tell_(std::move(tell)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(20);
    column->addWidget(
        new SectionHeader(theme, QStringLiteral("Profile"), QStringLiteral("Manage your account")));
    auto* signOutRow = new QHBoxLayout;
    signOutRow->addStretch(1);
    auto* signOut = new ui::kit::AppButton(theme);
    signOut->setAccessibleName(QStringLiteral("Sign Out"));
    // Qt then repaints the button when the pointer enters or leaves, which the label needs because
    // it picks its colours from underMouse() while painting.
    signOut->setAttribute(Qt::WA_Hover);
    QPointer<ui::kit::AppButton> self(signOut);
    const QFont font = ui::kit::font(TextStyle::subheadline, QFont::Medium);
    signOut->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [self, font](QPainter& p, const QRectF& r) {
            const bool hovering = self && self->underMouse();
            const QColor red = kit::design::errorRed();
            p.fillPath(ui::kit::continuousRoundedRect(r, 8), hovering ? red : ui::kit::withOpacity(red, 0.1));
            const QColor ink = hovering ? QColor(Qt::white) : red;
            // These insets, the 12-point symbol and the text offset of 18 (12 plus a gap of 6) are
            // the same numbers that make up the size given below; changing one side alone would
            // misplace or cut the label.
            const QRectF inner = r.adjusted(16, 8, -16, -8);
            ui::kit::icons::draw(p, QRectF(inner.left(), inner.top(), 12, inner.height()),
                                 QStringLiteral("rectangle.portrait.and.arrow.right"), 12, ink);
            p.setFont(font);
            p.setPen(ink);
            p.drawText(inner.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("Sign Out"));
        },
        QSize(int(std::ceil(16 + 12 + 6 + QFontMetricsF(font).horizontalAdvance(QStringLiteral("Sign Out")) +
                            16)),
              int(std::ceil(8 + QFontMetricsF(font).height() + 8)))});
    signOut->setAction([this] { this->signOut(); });
    signOutRow->addWidget(signOut);
    column->addLayout(signOutRow);
    column->addStretch(1);
    connect(&auth_, &services::AuthService::userChanged, this, &ProfileSection::rebuild);
    // Comes after the header and the Sign Out row are in place, because rebuild() inserts the card
    // between them by index.
    rebuild();
}

void ProfileSection::rebuild() {
    values_ = profileValues(auth_.user());
    // Dropped with the old card, so the new one starts from the initial rather than the previous
    // picture.
    picture_ = QImage();
    // The cast holds because the constructor installs a QVBoxLayout on this widget.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (card_) {
        // deleteLater() takes effect once control is back in the event loop. Hiding the old card
        // takes it out of view and out of the layout's space until then.
        card_->hide();
        card_->deleteLater();
    }
    auto* grid = new SettingsSectionGrid;
    auto* card = new SettingsCard(theme_, 20);
    card->body()->addWidget(
        new CardTitle(theme_, QStringLiteral("person.crop.circle"), QStringLiteral("Account")));
    auto* identity = new QHBoxLayout;
    identity->setSpacing(16);
    auto* avatar = new Avatar(theme_, values_.userName, &picture_);
    identity->addWidget(avatar);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto* name = new ThemedLabel(theme_, values_.userName, ui::kit::font(TextStyle::title3, QFont::DemiBold),
                                 &kit::ThemeColors::textPrimary);
    name->setObjectName(QStringLiteral("userName"));
    lines->addWidget(name);
    lines->addWidget(new ThemedLabel(theme_, values_.email, ui::kit::font(TextStyle::subheadline),
                                     &kit::ThemeColors::textSecondary));
    auto* badges = new QHBoxLayout;
    badges->setContentsMargins(0, 6, 0, 0);
    badges->addWidget(new Badge(theme_, QStringLiteral("link"), values_.providerName));
    badges->addStretch(1);
    lines->addLayout(badges);
    identity->addLayout(lines, 1);
    card->body()->addLayout(identity);
    card->body()->addWidget(dividerLine(theme_, 0.4));
    auto* items = new QHBoxLayout;
    items->setSpacing(12);
    items->addWidget(
        new InfoItem(theme_, QStringLiteral("calendar"), QStringLiteral("Member Since"), values_.memberSince),
        1);
    items->addStretch(1);
    card->body()->addLayout(items);
    grid->addCard(card);
    // Index 0 is the section header, so the card lands right under it, ahead of an old card still
    // waiting to be deleted.
    layout->insertWidget(1, grid);
    // Shown after the layout has given the grid a parent; a widget shown without one opens as a
    // window of its own.
    grid->show();
    card_ = grid;
    // The picture arrives later; the initial stands in until it is there, and when it fails.
    if (avatars_ && auth_.user() && values_.avatarURL) {
        QPointer<ProfileSection> self(this);
        // The avatar is tracked apart from the page, because a rebuild can delete it while the
        // page lives on.
        QPointer<QWidget> shownAvatar(avatar);
        avatars_->load(*auth_.user(), [self, shownAvatar](std::optional<QImage> image) {
            if (!self || !image) return;
            self->picture_ = *image;
            if (shownAvatar) shownAvatar->update();
        });
    }
}

void ProfileSection::signOut() {
    // The session here ends at once; a revoke the backend refused is told. The tab moves to
    // General either way.
    services::WorkspaceRouter* router = &router_;
    // The callback takes a copy of `tell` and a pointer to the router instead of `this`, so it
    // does not depend on the page still existing when the answer comes. The router has to live
    // until then.
    auto tell = tell_;
    auth_.signOut([router, tell](std::optional<services::AuthError> failed) {
        if (failed && tell)
            tell(QStringLiteral("Signed out here, but the other devices could not be signed out: ") +
                 failed->message);
        router->setSelectedSettingsSection(services::SettingsSection::general);
    });
}

} // namespace zavoro::ui::settings
