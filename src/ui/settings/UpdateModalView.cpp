/*
 * Draws the software update dialog from the state held by the update service, with a header, a
 * divider and a body chosen by the state's kind. The constructor builds once, then rebuilds
 * whenever the service signals a state change or the theme switches between light and dark. A
 * rebuild replaces the widgets in the column, except while one download update follows another,
 * when the stored progress callback just moves the ring and the bar. Button clicks go to the
 * service or to the dismiss callback, and the dialog's new content follows from the service's
 * signal. The height is fixed anew at the end of each full rebuild, because it depends on the
 * wrapped text.
 */
#include "ui/settings/UpdateModalView.h"

#include "services/UpdateService.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/SettingsBlocks.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace zavoro::ui::settings {

using ui::kit::TextStyle;
using Kind = services::UpdateState::Kind;

// Maps a state's kind to icon name, title and tint. The tint stays symbolic here and becomes a
// colour in tintColor, so this mapping needs no theme.
UpdateDialogHeader updateDialogHeader(Kind kind) {
    using T = UpdateDialogHeader::Tint;
    switch (kind) {
    case Kind::available:
        return {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("Update Available"), T::accent};
    case Kind::downloading:
        return {QStringLiteral("arrow.down.circle"), QStringLiteral("Downloading Update"), T::accent};
    case Kind::readyToInstall:
        return {QStringLiteral("arrow.down.circle"), QStringLiteral("Installing Update"), T::accent};
    case Kind::error:
        return {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Update Error"), T::orange};
    case Kind::upToDate:
        return {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Software Update"), T::green};
    // These two kinds share the neutral header returned after the switch. As there is no default
    // label, compilers that check enum switches can point out a kind added later.
    case Kind::idle:
    case Kind::checking:
        break;
    }
    return {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("Software Update"), T::accent};
}

QString downloadPercentText(double fraction) {
    // NaN would pass through clamp unchanged, and casting it to an integer is undefined, so
    // non-finite values become 0 first.
    const double p = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // Truncation rather than rounding keeps "100%" back until the fraction reaches 1: 0.996
    // becomes 99.6 and shows "99%".
    return QString::number(static_cast<long long>(std::trunc(p * 100))) + QLatin1Char('%');
}

namespace {

// Orange and green are system colours, while accent comes from the theme passed in, so that result
// has to be fetched again after a theme change.
QColor tintColor(UpdateDialogHeader::Tint tint, const kit::ThemeColors& c) {
    switch (tint) {
    case UpdateDialogHeader::Tint::orange:
        return ui::kit::systemColor(ui::kit::SystemColor::orange);
    case UpdateDialogHeader::Tint::green:
        return ui::kit::systemColor(ui::kit::SystemColor::green);
    case UpdateDialogHeader::Tint::accent:
        break;
    }
    return c.accentPrimary;
}

// A full-width button of the dialog: a primary (white on the accent) or secondary label.
ui::kit::AppButton* dialogButton(ui::kit::ThemeManager& theme, const QString& title, bool primary,
                                 std::function<void()> action) {
    auto* b = new ui::kit::AppButton(theme);
    b->setAccessibleName(title);
    const QFont font =
        primary ? ui::kit::font(TextStyle::callout, QFont::Medium) : ui::kit::font(TextStyle::callout);
    // The painter runs long after this function returns, so title, primary and font are captured
    // by value. The theme is captured by reference and must outlive the button. The height is the
    // font's line height plus 20, rounded up so that a fractional metric doesn't clip the text.
    b->setCustomLabel(
        ui::kit::AppButton::CustomLabel{[&theme, title, primary, font](QPainter& p, const QRectF& r) {
                                            // Colours are looked up at paint time, so a repaint
                                            // picks up the current theme.
                                            const kit::ThemeColors& c = theme.colors();
                                            p.fillPath(ui::kit::continuousRoundedRect(r, 8),
                                                       primary ? c.accentPrimary : c.backgroundTertiary);
                                            p.setFont(font);
                                            p.setPen(primary ? QColor(Qt::white) : c.textPrimary);
                                            p.drawText(r, Qt::AlignCenter, title);
                                        },
                                        QSize(120, int(std::ceil(QFontMetricsF(font).height() + 20)))});
    // Expanding lets a lone button fill the body's width and lets "Later" and "Update Now" share
    // their row.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setAction(std::move(action));
    return b;
}

// The download's ring with its percentage, and the bar under it.
class DownloadProgress : public QWidget {
public:
    // This widget paints the ring and its percentage; the bar is a separate ProgressBar fed the
    // same fraction. The 80 height is the 72 circle plus half of the 8-wide stroke on either side.
    DownloadProgress(kit::ThemeManager& theme, double fraction) : theme_(theme), fraction_(fraction) {
        setFixedHeight(80);
    }
    // Stores the value as given and schedules a repaint; limiting it to 0…1 happens when painting.
    void setFraction(double fraction) {
        fraction_ = fraction;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const kit::ThemeColors& c = theme_.colors();
        // The stroke is centred on this rectangle's edge, so the inset of 4 at the top keeps its
        // outer half inside the widget. Subtracting 36, half of 72, centres the ring horizontally.
        const QRectF ring(width() / 2.0 - 36, 4, 72, 72);
        p.setPen(QPen(c.backgroundTertiary, 8, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(ring);
        const double f = std::clamp(fraction_, 0.0, 1.0);
        // At zero just the track shows. NaN also fails this comparison, so it never reaches the
        // angle calculation.
        if (f > 0) {
            p.setPen(QPen(c.accentPrimary, 8, Qt::SolidLine, Qt::RoundCap));
            // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. Starting at 90 * 16 puts the start at the top, and the negative span runs
            // clockwise: a fraction of 0.25 gives -1440, a quarter turn ending at three o'clock.
            p.drawArc(ring, 90 * 16, -int(std::lround(f * 360 * 16)));
        }
        p.setPen(c.textPrimary);
        p.setFont(ui::kit::font(TextStyle::title3, QFont::DemiBold));
        // The unclamped fraction can be passed because downloadPercentText limits it itself.
        p.drawText(ring, Qt::AlignCenter, downloadPercentText(fraction_));
    }

private:
    kit::ThemeManager& theme_;
    double fraction_;
};

// A full-width track with an accent fill over it, both 8 high with a corner radius of 4, which
// makes the ends round. Like the ring, it keeps the raw fraction and clamps it on painting.
class ProgressBar : public QWidget {
public:
    ProgressBar(kit::ThemeManager& theme, double fraction) : theme_(theme), fraction_(fraction) {
        setFixedHeight(8);
    }
    void setFraction(double fraction) {
        fraction_ = fraction;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(ui::kit::continuousRoundedRect(QRectF(rect()), 4), theme_.colors().backgroundTertiary);
        // With the dialog 380 wide and body margins of 20 on each side, the bar is 340 wide, so a
        // fraction of 0.5 fills 170.
        const double w = width() * std::clamp(fraction_, 0.0, 1.0);
        if (w > 0)
            p.fillPath(ui::kit::continuousRoundedRect(QRectF(0, 0, w, 8), 4), theme_.colors().accentPrimary);
    }

private:
    kit::ThemeManager& theme_;
    double fraction_;
};

// A block on a faint tertiary fill with rounded corners.
class Block : public QWidget {
public:
    explicit Block(kit::ThemeManager& theme) : theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(ui::kit::continuousRoundedRect(QRectF(rect()), 8),
                   ui::kit::withOpacity(theme_.colors().backgroundTertiary, 0.5));
    }

private:
    kit::ThemeManager& theme_;
};

// Creates a themed label with word wrap on, which makes its height depend on its width; this is
// why rebuild asks the layout for a height at the dialog's width. Passing false for centred leaves
// the alignment untouched, so the caller can set its own.
ThemedLabel* text(ui::kit::ThemeManager& theme, const QString& s, QFont font, ThemedLabel::Role role,
                  bool centred = true) {
    auto* l = new ThemedLabel(theme, s, std::move(font), role);
    l->setWordWrap(true);
    if (centred) l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

UpdateModalView::UpdateModalView(kit::ThemeManager& theme, services::UpdateService& updates,
                                 std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), theme_(theme), updates_(updates), onDismiss_(std::move(onDismiss)),
      column_(new QVBoxLayout(this)) {
    setFixedWidth(kWidth);
    setAccessibleName(QStringLiteral("Software Update"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // State changes are the normal route to new content; the click handlers don't rebuild the
    // dialog themselves.
    connect(&updates_, &services::UpdateService::stateChanged, this, &UpdateModalView::rebuild);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] {
        // Clearing the flag defeats the download shortcut in rebuild. Without it, a theme change
        // during a download would move the progress and return, leaving icons with the tints
        // chosen under the former theme.
        built_ = false;
        rebuild();
    });
    // The signals report later changes, so the state the service is in already has to be shown
    // here.
    rebuild();
}

// Brings the dialog in line with the service's current state, either by passing on new progress or
// by discarding the old widgets and building header, divider and body again. The order matters:
// the progress callback is dropped before its widgets are, and the height is measured after the
// content is in place.
void UpdateModalView::rebuild() {
    const services::UpdateState& state = updates_.state();
    // The shortcut needs existing content that was built for a download, a state that is still
    // downloading, and a callback to feed. Going from 0.40 to 0.41 then repaints two widgets
    // instead of recreating the whole dialog for each progress step.
    if (built_ && shown_ == Kind::downloading && state.kind == Kind::downloading && showProgress_) {
        showProgress_(state.progress);
        return;
    }
    built_ = true;
    shown_ = state.kind;
    // The callback holds plain pointers to the ring and bar about to be deleted, so it must be
    // emptied before they go. The downloading case sets it again.
    showProgress_ = {};
    // A button of the old content may be running its click right now: its widgets go later.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deferred deletion leaves the widget alive until control is back in the event loop,
            // so it is hidden now to keep old and new content from showing together.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands the layout item to the caller. Deleting the item does not delete the widget
        // it wraps, which is why the widget is dealt with separately above.
        delete item;
    }
    const kit::ThemeColors& c = theme_.colors();

    // Header: icon, title, close.
    header_ = new QWidget;
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(20, 20, 20, 20);
    const UpdateDialogHeader h = updateDialogHeader(state.kind);
    row->addWidget(new SymbolView(h.icon, 20, tintColor(h.tint, c), QSize(24, 24)));
    row->addWidget(
        new ThemedLabel(theme_, h.title, ui::kit::font(TextStyle::headline), &kit::ThemeColors::textPrimary),
        1);
    auto* close = new ui::kit::AppButton(theme_);
    close->setAccessibleName(QStringLiteral("Dismiss"));
    close->setObjectName(QStringLiteral("dialogClose"));
    close->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [this](QPainter& p, const QRectF& r) {
            const kit::ThemeColors& colors = theme_.colors();
            p.setPen(Qt::NoPen);
            p.setBrush(colors.backgroundTertiary);
            p.drawEllipse(r);
            ui::kit::icons::draw(p, r, QStringLiteral("xmark"), 12, colors.textTertiary);
        },
        QSize(24, 24)});
    // The close button only calls the callback and leaves the service's state alone, so closing it
    // during a download does not cancel anything here.
    close->setAction([this] {
        if (onDismiss_) onDismiss_();
    });
    row->addWidget(close);
    column_->addWidget(header_);
    QWidget* line = dividerLine(theme_);
    column_->addWidget(line);

    content_ = new QWidget;
    auto* body = new QVBoxLayout(content_);
    // The version comparison fills its body and uses vertical margins of 20; the shorter messages
    // get 40. Idle and checking set their own margins further down.
    const bool inset = state.kind != Kind::available;
    body->setContentsMargins(20, inset ? 40 : 20, 20, inset ? 40 : 20);
    body->setSpacing(16);
    // Copied into the buttons that need it, so it stays valid after rebuild returns. The check
    // matters because calling an empty std::function throws.
    const auto dismiss = [this] {
        if (onDismiss_) onDismiss_();
    };
    switch (state.kind) {
    case Kind::available: {
        auto* versions = new Block(theme_);
        auto* vr = new QHBoxLayout(versions);
        vr->setContentsMargins(12, 12, 12, 12);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(13);
        auto* left = new QVBoxLayout;
        left->setSpacing(4);
        left->addWidget(text(theme_, QStringLiteral("Current Version"), ui::kit::font(TextStyle::caption),
                             &kit::ThemeColors::textTertiary, false));
        left->addWidget(
            text(theme_, updates_.currentVersion(), mono, &kit::ThemeColors::textSecondary, false));
        vr->addLayout(left);
        vr->addStretch(1);
        vr->addWidget(new SymbolView(QStringLiteral("arrow.right"), 14, c.textTertiary, QSize(18, 18)));
        vr->addStretch(1);
        auto* right = new QVBoxLayout;
        right->setSpacing(4);
        auto* newLabel = text(theme_, QStringLiteral("New Version"), ui::kit::font(TextStyle::caption),
                              &kit::ThemeColors::textTertiary, false);
        newLabel->setAlignment(Qt::AlignRight);
        right->addWidget(newLabel);
        QFont monoBold = mono;
        monoBold.setWeight(QFont::DemiBold);
        auto* version = text(theme_, state.info.version, monoBold, &kit::ThemeColors::accentPrimary, false);
        version->setAlignment(Qt::AlignRight);
        version->setObjectName(QStringLiteral("newVersion"));
        right->addWidget(version);
        vr->addLayout(right);
        body->addWidget(versions);
        // Notes are optional: the first test guards the dereference, and the second avoids a
        // titled block with nothing in it.
        if (state.info.releaseNotes && !state.info.releaseNotes->isEmpty()) {
            auto* notes = new Block(theme_);
            auto* nc = new QVBoxLayout(notes);
            nc->setContentsMargins(12, 12, 12, 12);
            nc->setSpacing(8);
            nc->addWidget(text(theme_, QStringLiteral("What's New"),
                               ui::kit::font(TextStyle::subheadline, QFont::Medium),
                               &kit::ThemeColors::textPrimary, false));
            auto* scroll = new QScrollArea;
            scroll->setFrameShape(QFrame::NoFrame);
            // The label follows the viewport's width, so long lines wrap instead of running past
            // the edge, where no horizontal scroll bar would reach them.
            scroll->setWidgetResizable(true);
            // Longer notes scroll within 100 pixels instead of making the dialog taller.
            scroll->setMaximumHeight(100);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* notesText = text(theme_, *state.info.releaseNotes, ui::kit::font(TextStyle::caption),
                                   &kit::ThemeColors::textSecondary, false);
            notesText->setObjectName(QStringLiteral("releaseNotes"));
            notesText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            scroll->setWidget(notesText);
            // QScrollArea::setWidget turns background filling on for its widget, so this has to
            // come after that call. With the viewport's fill off as well, the block's faint
            // background shows through.
            notesText->setAutoFillBackground(false);
            scroll->viewport()->setAutoFillBackground(false);
            nc->addWidget(scroll);
            body->addWidget(notes);
        }
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addWidget(dialogButton(theme_, QStringLiteral("Later"), false, dismiss));
        buttons->addWidget(dialogButton(theme_, QStringLiteral("Update Now"), true,
                                        [this] { updates_.downloadAndInstallUpdate(); }));
        body->addLayout(buttons);
        break;
    }
    case Kind::downloading: {
        auto* ring = new DownloadProgress(theme_, state.progress);
        auto* bar = new ProgressBar(theme_, state.progress);
        // Lets later progress signals reach both widgets without a rebuild. The captured pointers
        // hold until the next full rebuild, which empties the callback first.
        showProgress_ = [ring, bar](double fraction) {
            ring->setFraction(fraction);
            bar->setFraction(fraction);
        };
        body->addWidget(ring);
        body->addWidget(text(theme_, QStringLiteral("Downloading update..."),
                             ui::kit::font(TextStyle::subheadline), &kit::ThemeColors::textSecondary));
        body->addWidget(bar);
        body->addWidget(text(theme_, QStringLiteral("Please don't close the app"),
                             ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary));
        break;
    }
    // The body offers no button in this state; the header's close button remains.
    case Kind::readyToInstall:
        body->addWidget(new SymbolView(QStringLiteral("hourglass"), 28, c.accentPrimary, QSize(40, 40)), 0,
                        Qt::AlignHCenter);
        body->addWidget(text(theme_, QStringLiteral("Installing update..."),
                             ui::kit::font(TextStyle::subheadline), &kit::ThemeColors::textSecondary));
        body->addWidget(text(theme_, QStringLiteral("The app will restart automatically"),
                             ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary));
        break;
    case Kind::upToDate:
        body->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 48,
                                       ui::kit::systemColor(ui::kit::SystemColor::green), QSize(56, 56)),
                        0, Qt::AlignHCenter);
        body->addWidget(text(theme_, QStringLiteral("You're up to date!"), ui::kit::font(TextStyle::headline),
                             &kit::ThemeColors::textPrimary));
        body->addWidget(text(theme_,
                             QStringLiteral("Zavoro ") + updates_.currentVersion() +
                                 QStringLiteral(" is the latest version."),
                             ui::kit::font(TextStyle::caption), &kit::ThemeColors::textSecondary));
        body->addWidget(dialogButton(theme_, QStringLiteral("OK"), true, dismiss));
        break;
    case Kind::error: {
        body->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 32,
                                       kit::design::errorRed(), QSize(40, 40)),
                        0, Qt::AlignHCenter);
        body->addWidget(text(theme_, QStringLiteral("Update Failed"), ui::kit::font(TextStyle::headline),
                             &kit::ThemeColors::textPrimary));
        auto* message =
            text(theme_, state.message, ui::kit::font(TextStyle::caption), &kit::ThemeColors::textSecondary);
        message->setObjectName(QStringLiteral("errorMessage"));
        body->addWidget(message);
        // dismiss is captured by value because it is a local of rebuild and the click comes later.
        body->addWidget(dialogButton(theme_, QStringLiteral("Close"), false, [this, dismiss] {
            // If this change is signalled synchronously, rebuild runs inside this very click and
            // discards the button being clicked. Deferred deletion keeps the button and its
            // captures alive for the two calls that follow.
            updates_.setState(services::UpdateState::idle());
            updates_.cancelDownload();
            dismiss();
        }));
        break;
    }
    case Kind::idle:
    case Kind::checking:
        // With nothing added to the body, these margins alone give it a height of 40 under the
        // header and divider.
        body->setContentsMargins(20, 20, 20, 20);
        break;
    }
    column_->addWidget(content_);
    // Widgets added to a window on screen stay hidden until shown.
    header_->show();
    line->show();
    content_->show();
    // 380 wide, as high as the content needs at that width.
    setFixedHeight(column_->hasHeightForWidth() ? column_->totalHeightForWidth(kWidth)
                                                : column_->totalSizeHint().height());
    update();
}

void UpdateModalView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The dialog paints its own rounded background and leaves the corners outside the path
    // unpainted. The colour is read on each paint, so it needs no rebuild to change.
    p.fillPath(ui::kit::continuousRoundedRect(QRectF(rect()), 12), theme_.colors().backgroundSecondary);
}

} // namespace zavoro::ui::settings
