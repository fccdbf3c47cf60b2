/*
 * Builds the General settings page as a grid of six cards and keeps its controls in step with the
 * settings store, the theme manager and the export activity passed in through the services struct.
 * Controls read values through small getters and write through setters, and store signals bring
 * later changes back to the countdown picker and the two preview dropdowns. The storage card adds
 * asynchronous work: the folder size is measured on a worker at each show and again after a clear.
 * Clearing is a chain of confirm, delete, re-measure, and it is refused while a recording or
 * export holds the page or another clear is running.
 */
#include "ui/settings/GeneralSection.h"

#include "core/Futures.h"
#include "project/ProjectRepository.h"
#include "project/ProjectStorage.h"
#include "services/AppSettingsStore.h"
#include "services/ExportActivity.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/CountdownPicker.h"
#include "ui/settings/SettingsBlocks.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zavoro::ui::settings {

using ui::kit::TextStyle;

// Uses decimal units, and each limit sits where rounding would spill into the next unit. 999,499
// bytes is 999.499 KB and prints "999 KB", while 999,500 fails the 999.5 test and prints "1.0 MB"
// rather than "1000 KB". In the same way 999.95 MB moves on to "1.00 GB". Zero and negative counts
// both give "Zero KB".
QString formatByteCount(qint64 bytes) {
    if (bytes <= 0) return QStringLiteral("Zero KB");
    if (bytes < 1000) return QStringLiteral("%1 bytes").arg(bytes);
    const double kb = double(bytes) / 1000.0;
    if (kb < 999.5) return QStringLiteral("%1 KB").arg(std::max(1.0, std::round(kb)), 0, 'f', 0);
    const double mb = kb / 1000.0;
    if (mb < 999.95) return QStringLiteral("%1 MB").arg(mb, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(mb / 1000.0, 0, 'f', 2);
}

namespace {

// A theme tile: its symbol over its name in an 80 × 60 frame.
ui::kit::AppButton* themeTile(ui::kit::ThemeManager& theme, kit::ThemeMode mode, QWidget* parent) {
    // Holds only pointers to string literals, so the paint callback can keep its own copy after
    // this function has returned.
    struct Look {
        const char* symbol;
        const char* label;
    };
    // The last branch takes every mode that is neither system nor light, so a mode added to the
    // enum would show up as a second "Dark" tile until it gets a case here.
    const Look look = mode == kit::ThemeMode::system  ? Look{"circle.lefthalf.filled", "System"}
                      : mode == kit::ThemeMode::light ? Look{"sun.max.fill", "Light"}
                                                      : Look{"moon.fill", "Dark"};
    auto* button = new ui::kit::AppButton(theme, parent);
    button->setAccessibleName(QString::fromLatin1(look.label));
    // Hover tracking makes Qt repaint the tile when the pointer enters or leaves. The painter
    // reads underMouse() directly, so without those repaints the hover fill would appear or vanish
    // late.
    button->setAttribute(Qt::WA_Hover);
    // The painter is stored inside the button it asks about, so it holds a guarded pointer and
    // treats a missing button as not hovered.
    QPointer<ui::kit::AppButton> self(button);
    button->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [&theme, mode, look, self](QPainter& p, const QRectF& r) {
            const kit::ThemeColors& c = theme.colors();
            // Selection is worked out from the theme manager on each paint and is not stored in
            // the tile. A change of mode therefore needs a repaint of the old and the new tile,
            // which appearanceCard() arranges.
            const bool selected = theme.themeMode() == mode;
            const bool hovered = self && self->underMouse();
            // The half-pixel inset centres the 1-pixel outline on pixel positions and keeps it
            // inside the tile, where it would otherwise be cut in half at the edge.
            const QPainterPath shape = ui::kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 12);
            if (selected)
                p.fillPath(shape, ui::kit::withOpacity(c.accentPrimary, 0.15));
            else if (hovered)
                p.fillPath(shape, c.backgroundTertiary);
            p.setPen(QPen(selected ? c.accentPrimary : c.buttonOutline, 1));
            p.drawPath(shape);
            const QColor ink = selected ? c.accentPrimary : c.textSecondary;
            const QFont caption = ui::kit::font(TextStyle::caption);
            const double textHeight = QFontMetricsF(caption).height();
            // Centres symbol and caption as one block: 20 for the symbol, 8 of gap, then the
            // caption height. With a caption 16 high the block is 44, so in the 60-high tile it
            // starts at 30 - 22 = 8 and the caption starts at 8 + 28 = 36.
            const double top = r.center().y() - (20 + 8 + textHeight) / 2;
            ui::kit::icons::draw(p, QRectF(r.left(), top, r.width(), 20), QString::fromLatin1(look.symbol),
                                 20, ink);
            p.setFont(caption);
            p.setPen(ink);
            p.drawText(QRectF(r.left(), top + 28, r.width(), textHeight), Qt::AlignCenter,
                       QString::fromLatin1(look.label));
        },
        QSize(80, 60)});
    // The click only writes the mode. The tiles change their look through the themeModeChanged
    // connection, so a mode set from elsewhere is shown in the same way.
    button->setAction([&theme, mode] { theme.setThemeMode(mode); });
    return button;
}

// Puts title and description on the left, taking the spare width, and the selector on the right.
// The row is created without a parent and gets one when the caller adds it to a card's layout; the
// selector is adopted by the row in the same way.
QWidget* selectorRow(ui::kit::ThemeManager& theme, const QString& title, const QString& description,
                     QWidget* selector) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(
        new ThemedLabel(theme, title, ui::kit::font(TextStyle::subheadline), &kit::ThemeColors::textPrimary));
    lines->addWidget(new ThemedLabel(theme, description, ui::kit::font(TextStyle::caption),
                                     &kit::ThemeColors::textTertiary));
    layout->addLayout(lines, 1);
    // One fixed width lines the dropdowns up under each other whatever their current text is.
    selector->setFixedWidth(140);
    // The visible title is a separate label, so the selector is given the same words for assistive
    // tools.
    selector->setAccessibleName(title);
    layout->addWidget(selector);
    return row;
}

// A button of the storage card: symbol and text on a rounded, outlined fill.
void paintStorageButton(QPainter& p, const QRectF& r, const QString& symbol, const QString& text,
                        const QColor& ink, const QColor& fill, const QColor& outline) {
    // Inset by half a pixel so that the 1-pixel outline falls wholly inside the button.
    const QPainterPath shape = ui::kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8);
    p.fillPath(shape, fill);
    p.setPen(QPen(outline, 1));
    p.drawPath(shape);
    // These paddings, and the 18 before the text (12 of symbol plus 6 of gap), are counted again
    // in storageButtonSize(). Change both together, or the label is clipped or sits off balance.
    const QRectF inner = r.adjusted(14, 8, -14, -8);
    ui::kit::icons::draw(p, QRectF(inner.left(), inner.top(), 12, inner.height()), symbol, 12, ink);
    p.setFont(ui::kit::font(TextStyle::subheadline));
    p.setPen(ink);
    p.drawText(inner.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// Mirrors the layout of paintStorageButton(): 14 + 12 + 6 + text + 14 across and 8 + content + 8
// down, with at least 14 of content height. A text 80 wide gives 126. Rounding up keeps a
// fractional text width from losing its last pixel.
QSize storageButtonSize(const QString& text) {
    const QFontMetricsF m(ui::kit::font(TextStyle::subheadline));
    return {int(std::ceil(14 + 12 + 6 + m.horizontalAdvance(text) + 14)),
            int(std::ceil(8 + std::max(14.0, m.height()) + 8))};
}

} // namespace

// The services are moved into s_ first because every card builder reads them from there. The
// settings store and theme are captured by reference in the controls' callbacks, so they have to
// outlive this page.
GeneralSection::GeneralSection(GeneralServices services, QWidget* parent)
    : QWidget(parent), s_(std::move(services)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(new SectionHeader(s_.theme, QStringLiteral("General"),
                                        QStringLiteral("Customize your Zavoro experience")));
    auto* grid = new SettingsSectionGrid;
    grid->addCard(appearanceCard());
    grid->addCard(startupCard());
    grid->addCard(countdownCard());
    grid->addCard(cursorCard());
    grid->addCard(performanceCard());
    grid->addCard(storageCard());
    column->addWidget(grid);
    column->addStretch(1);

    // A side effect that failed: the store already holds the real value; show it and say why.
    connect(&s_.settings, &services::AppSettingsStore::sideEffectFailed, this,
            [this](const QString&, const QString& message) {
                // The name of the failed setting is ignored and every switch on the page reads its
                // value again. That needs no mapping from setting to row, and rows whose value did
                // not change simply show the same state.
                for (SettingsToggle* t : findChildren<SettingsToggle*>())
                    t->refresh();
                if (s_.tell) s_.tell(message);
            });
    // The export activity is optional. Without it, only setBusy() and a running clear can disable
    // the clear button.
    if (s_.exports)
        connect(s_.exports, &services::ExportActivity::isExportingChanged, this,
                &GeneralSection::refreshClearButton);
    // Sets the first state of the button once storageCard() has created it. An export already
    // running at this point sends no change signal, so it has to be asked for here.
    refreshClearButton();
}

GeneralSection::~GeneralSection() = default;

// Looks a row up by the accessible name of its inner switch, searching all nested children. The
// match is exact and case-sensitive, the first hit wins, and the result is null when no row has
// that title, so callers must check it.
SettingsToggle* GeneralSection::toggle(const QString& title) const {
    for (SettingsToggle* t : findChildren<SettingsToggle*>())
        if (t->toggle()->accessibleName() == title) return t;
    return nullptr;
}

QWidget* GeneralSection::appearanceCard() {
    auto* card = new SettingsCard(s_.theme, 20);
    card->body()->addWidget(
        new CardTitle(s_.theme, QStringLiteral("paintpalette.fill"), QStringLiteral("Appearance")));
    auto* inner = new QVBoxLayout;
    inner->setSpacing(12);
    inner->addWidget(new ThemedLabel(s_.theme, QStringLiteral("Theme"), ui::kit::font(TextStyle::subheadline),
                                     &kit::ThemeColors::textPrimary));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    for (const kit::ThemeMode mode : kit::kAllThemeModes)
        tiles->addWidget(themeTile(s_.theme, mode, card));
    tiles->addStretch(1);
    inner->addLayout(tiles);
    card->body()->addLayout(inner);
    // Repaints all tiles, since the one losing the selection has to change as well as the one
    // gaining it. The card is the context object, so the connection ends with the card whose
    // pointer the lambda holds.
    connect(&s_.theme, &kit::ThemeManager::themeModeChanged, card, [card] {
        for (auto* b : card->findChildren<ui::kit::AppButton*>())
            b->update();
    });
    return card;
}

// Each row receives a getter and a setter on the store instead of a starting value. This is what
// lets a row go back to the real value when applying a setting fails.
QWidget* GeneralSection::startupCard() {
    auto* card = new SettingsCard(s_.theme, 16);
    services::AppSettingsStore& st = s_.settings;
    card->body()->addWidget(new CardTitle(s_.theme, QStringLiteral("power"), QStringLiteral("Startup")));
    card->body()->addWidget(new SettingsToggle(
        s_.theme, QStringLiteral("Launch at login"), QStringLiteral("Start Zavoro when you log in"),
        [&st] { return st.launchAtLogin(); }, [&st](bool on) { st.setLaunchAtLogin(on); }));
    card->body()->addWidget(new SettingsToggle(
        s_.theme, QStringLiteral("Show in menu bar"), QStringLiteral("Quick access from menu bar"),
        [&st] { return st.showInMenuBar(); }, [&st](bool on) { st.setShowInMenuBar(on); }));
    card->body()->addWidget(new SettingsToggle(
        s_.theme, QStringLiteral("Auto-update"), QStringLiteral("Keep Zavoro up to date"),
        [&st] { return st.autoUpdate(); }, [&st](bool on) { st.setAutoUpdate(on); }));
    return card;
}

QWidget* GeneralSection::countdownCard() {
    auto* card = new SettingsCard(s_.theme, 12);
    services::AppSettingsStore& st = s_.settings;
    card->body()->addWidget(
        new CardTitle(s_.theme, QStringLiteral("timer"), QStringLiteral("Recording Countdown")));
    auto* inner = new QVBoxLayout;
    inner->setSpacing(8);
    inner->addWidget(new ThemedLabel(s_.theme, QStringLiteral("Delay before recording starts"),
                                     ui::kit::font(TextStyle::subheadline),
                                     &kit::ThemeColors::textSecondary));
    // Offers 0, 3, 5 and 10 seconds, where 0 means no countdown. The picker asks the store for the
    // current value through its getter, so a repaint is enough to show a change made elsewhere.
    auto* picker = new CountdownPicker(
        s_.theme, {0, 3, 5, 10}, [&st] { return st.recordingCountdown(); },
        [&st](qint64 seconds) { st.setRecordingCountdown(seconds); });
    // QWidget::update has several overloads; the empty qOverload picks the one without arguments,
    // which repaints the whole picker.
    connect(&st, &services::AppSettingsStore::recordingCountdownChanged, picker,
            qOverload<>(&QWidget::update));
    inner->addWidget(picker);
    card->body()->addLayout(inner);
    auto* note = new ThemedLabel(
        s_.theme, QStringLiteral("Default is 3s. Set to 0s to start immediately without a countdown."),
        ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary);
    note->setWordWrap(true);
    note->setContentsMargins(0, 4, 0, 0);
    card->body()->addWidget(note);
    return card;
}

QWidget* GeneralSection::cursorCard() {
    auto* card = new SettingsCard(s_.theme, 16);
    services::AppSettingsStore& st = s_.settings;
    card->body()->addWidget(
        new CardTitle(s_.theme, QStringLiteral("cursorarrow"), QStringLiteral("Cursor & Clean Recording")));
    card->body()->addWidget(new SettingsToggle(
        s_.theme, QStringLiteral("Show cursor"), QStringLiteral("Display mouse cursor in screen recordings"),
        [&st] { return st.showCursor(); }, [&st](bool on) { st.setShowCursor(on); }));
    card->body()->addWidget(dividerLine(s_.theme));
    auto* note =
        new ThemedLabel(s_.theme, QStringLiteral("Hide system elements during recording for a cleaner look."),
                        ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary);
    note->setWordWrap(true);
    card->body()->addWidget(note);
    auto* dock = new SettingsToggle(
        s_.theme, QStringLiteral("Hide dock"), QStringLiteral("Auto-hide the dock during recording"),
        [&st] { return st.hideDock(); }, [&st](bool on) { st.setHideDock(on); });
    auto* icons = new SettingsToggle(
        s_.theme, QStringLiteral("Hide desktop icons"),
        QStringLiteral("Hide all desktop icons during recording"), [&st] { return st.hideDesktopIcons(); },
        [&st](bool on) { st.setHideDesktopIcons(on); });
    card->body()->addWidget(dock);
    card->body()->addWidget(icons);
    // Offered only where the desktop has the switch; the stored values stay either way.
    const auto offer = [](SettingsToggle* row, bool available) {
        row->setEnabled(available);
        row->setToolTip(available ? QString() : QStringLiteral("Not available on this desktop"));
        row->toggle()->setToolTip(row->toolTip());
    };
    // Both rows start out disabled and stay so if there is no probe or it has not answered yet.
    // This must come before the probe call: an answer given at once would otherwise be overwritten
    // with false.
    offer(dock, false);
    offer(icons, false);
    if (s_.probeDesktopElements) {
        // The answer may arrive after the page is gone, so the callback holds guarded pointers and
        // checks each row by itself. The offer lambda is copied in and captures nothing.
        QPointer<SettingsToggle> d(dock), i(icons);
        s_.probeDesktopElements([d, i, offer](bool hasDock, bool hasIcons) {
            if (d) offer(d, hasDock);
            if (i) offer(i, hasIcons);
        });
    }
    return card;
}

QWidget* GeneralSection::performanceCard() {
    auto* card = new SettingsCard(s_.theme, 16);
    services::AppSettingsStore& st = s_.settings;
    card->body()->addWidget(
        new CardTitle(s_.theme, QStringLiteral("bolt.fill"), QStringLiteral("Performance")));
    card->body()->addWidget(new SettingsToggle(
        s_.theme, QStringLiteral("Use graphics acceleration"),
        QStringLiteral("Use GPU for faster video export (recommended)"),
        [&st] { return st.useGraphicsAcceleration(); },
        [&st](bool on) { st.setUseGraphicsAcceleration(on); }));
    card->body()->addWidget(dividerLine(s_.theme));
    card->body()->addWidget(new ThemedLabel(s_.theme, QStringLiteral("Preview Optimization"),
                                            ui::kit::font(TextStyle::subheadline, QFont::Medium),
                                            &kit::ThemeColors::textPrimary));

    std::vector<QVariant> resolutions;
    // The raw name is passed as pointer plus length, so the conversion does not depend on a
    // terminating zero.
    for (const core::PreviewResolution r : core::allCases<core::PreviewResolution>())
        resolutions.push_back(QString::fromLatin1(toRaw(r).data(), qsizetype(toRaw(r).size())));
    // Turns the stored text into one of the listed choices. Text that matches no known resolution
    // shows as p480, and the store is left as it is; only a choice made in the dropdown writes a
    // new value.
    const auto shownResolution = [&st] {
        const auto r = core::fromRaw<core::PreviewResolution>(st.previewResolution().toStdString())
                           .value_or(core::PreviewResolution::p480);
        return QVariant(QString::fromLatin1(toRaw(r).data(), qsizetype(toRaw(r).size())));
    };
    auto* resolution = new ui::kit::SimpleDropdownSelector(
        s_.theme, resolutions, shownResolution(), {[](const QVariant& v) { return v.toString(); }, {}, {}});
    // The two connections form a loop through the store: a choice is written there, and the
    // store's change signal sets what the dropdown shows. A change made elsewhere takes only the
    // second half.
    connect(resolution, &ui::kit::SimpleDropdownSelector::selectedWritten, this,
            [&st](const QVariant& v) { st.setPreviewResolution(v.toString()); });
    connect(&st, &services::AppSettingsStore::previewResolutionChanged, resolution,
            [resolution, shownResolution] { resolution->setSelected(shownResolution()); });
    card->body()->addWidget(selectorRow(s_.theme, QStringLiteral("Preview Resolution"),
                                        QStringLiteral("Max resolution for preview playback"), resolution));

    std::vector<QVariant> rates;
    for (const core::PreviewFPS f : core::allCases<core::PreviewFPS>())
        rates.push_back(qint64(toRaw(f)));
    // Same fallback as for the resolution: a stored rate that is not a known case shows as 30 fps.
    // Both the options and the shown value are wrapped as qint64, so they are variants of the same
    // type.
    const auto shownRate = [&st] {
        return QVariant(qint64(
            toRaw(core::fromRaw<core::PreviewFPS>(st.previewFPS()).value_or(core::PreviewFPS::fps30))));
    };
    auto* rate = new ui::kit::SimpleDropdownSelector(
        s_.theme, rates, shownRate(),
        {[](const QVariant& v) { return QStringLiteral("%1 fps").arg(v.toLongLong()); }, {}, {}});
    connect(rate, &ui::kit::SimpleDropdownSelector::selectedWritten, this,
            [&st](const QVariant& v) { st.setPreviewFPS(v.toLongLong()); });
    connect(&st, &services::AppSettingsStore::previewFPSChanged, rate,
            [rate, shownRate] { rate->setSelected(shownRate()); });
    card->body()->addWidget(selectorRow(s_.theme, QStringLiteral("Preview Frame Rate"),
                                        QStringLiteral("Target FPS for preview playback"), rate));
    auto* note = new ThemedLabel(
        s_.theme,
        QStringLiteral(
            "Lower resolution (480p) and standard FPS (30) ensures smooth playback on most systems."),
        ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary);
    note->setWordWrap(true);
    note->setContentsMargins(0, 4, 0, 0);
    card->body()->addWidget(note);
    card->body()->addWidget(dividerLine(s_.theme));
    card->body()->addWidget(new SettingsToggle(
        s_.theme, QStringLiteral("Show timeline thumbnails"),
        QStringLiteral("Display video thumbnails in timeline (disable for better performance)"),
        [&st] { return st.showTimelineThumbnails(); }, [&st](bool on) { st.setShowTimelineThumbnails(on); }));
    return card;
}

QWidget* GeneralSection::storageCard() {
    auto* card = new SettingsCard(s_.theme, 16);
    card->body()->addWidget(
        new CardTitle(s_.theme, QStringLiteral("folder.fill"), QStringLiteral("Storage")));
    auto* inner = new QVBoxLayout;
    inner->setSpacing(12);
    auto* info = new QVBoxLayout;
    info->setSpacing(2);
    info->addWidget(new ThemedLabel(s_.theme, QStringLiteral("Recordings Folder"),
                                    ui::kit::font(TextStyle::subheadline), &kit::ThemeColors::textPrimary));
    // Read once while the card is built; the label, its tooltip and the Open Folder action all use
    // this copy.
    const QString folder = s_.repository.projectsDirectory();
    auto* path =
        new ThemedLabel(s_.theme, folder, ui::kit::font(TextStyle::caption), &kit::ThemeColors::textTertiary);
    // The tooltip also serves as storage for the full path: showEvent() shortens from it, so it
    // must keep the whole text.
    path->setToolTip(folder);
    // An ignored width stops a long path from forcing the card wider; the label takes whatever
    // width the layout gives it.
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // showEvent() finds the label by this name, so the two strings must stay the same.
    path->setObjectName(QStringLiteral("storagePath"));
    info->addWidget(path);
    // Kept as a member because the size arrives later from a worker. The placeholder stays until
    // the first measurement that is still current comes back.
    size_ = new ThemedLabel(s_.theme, QStringLiteral("Calculating..."),
                            ui::kit::font(TextStyle::subheadline, QFont::Medium),
                            &kit::ThemeColors::accentPrimary);
    info->addWidget(size_);
    inner->addLayout(info);
    inner->addWidget(dividerLine(s_.theme));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* open = new ui::kit::AppButton(s_.theme);
    open->setAccessibleName(QStringLiteral("Open Folder"));
    // A local reference lets the painter capture the theme manager itself and not this page.
    kit::ThemeManager& theme = s_.theme;
    open->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [&theme](QPainter& p, const QRectF& r) {
            const kit::ThemeColors& c = theme.colors();
            paintStorageButton(p, r, QStringLiteral("folder"), QStringLiteral("Open Folder"), c.textPrimary,
                               c.backgroundTertiary, c.buttonOutline);
        },
        storageButtonSize(QStringLiteral("Open Folder"))});
    open->setAction([folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    buttons->addWidget(open);

    clear_ = new ui::kit::AppButton(s_.theme);
    clear_->setAccessibleName(QStringLiteral("Clear All Data"));
    // This painter captures the page because the symbol depends on isClearing_. The flag is read
    // at paint time, so changing it shows only after an update, which refreshClearButton()
    // requests.
    clear_->setCustomLabel(ui::kit::AppButton::CustomLabel{
        [this](QPainter& p, const QRectF& r) {
            const QColor red = ui::kit::systemColor(ui::kit::SystemColor::red);
            paintStorageButton(p, r, isClearing_ ? QStringLiteral("hourglass") : QStringLiteral("trash"),
                               QStringLiteral("Clear All Data"), red, ui::kit::withOpacity(red, 0.1),
                               ui::kit::withOpacity(red, 0.3));
        },
        storageButtonSize(QStringLiteral("Clear All Data"))});
    clear_->setAction([this] { confirmClear(); });
    buttons->addWidget(clear_);
    buttons->addStretch(1);
    inner->addLayout(buttons);
    card->body()->addLayout(inner);
    return card;
}

// Returns what the label shows at the moment, which is "Calculating..." before a measurement has
// finished, and an empty string if the label does not exist.
QString GeneralSection::storageText() const {
    return size_ ? size_->text() : QString();
}

// Shortens the path here because the label's width is not known while the card is being built. It
// starts from the full path in the tooltip each time, so repeated shows do not shorten an already
// shortened text, and it assumes at least 120 pixels. Measuring here as well means that building
// the page does not start a folder scan.
void GeneralSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The path is shown on one line, shortened in the middle.
    if (auto* path = findChild<QLabel*>(QStringLiteral("storagePath")))
        path->setText(
            path->fontMetrics().elidedText(path->toolTip(), Qt::ElideMiddle, std::max(120, path->width())));
    measureStorage();
}

void GeneralSection::measureStorage() {
    // Numbers each request so that only the newest may write the label. If a show starts request 1
    // and a finished clear starts request 2, a late result of 1 finds measuring_ at 2 and is
    // dropped, and the size from before the clear does not replace the new one.
    const int number = ++measuring_;
    const QString folder = s_.repository.projectsDirectory();
    QPointer<GeneralSection> self(this);
    (void)core::thenOn(project::storage::measureFolderOnWorker(folder), this,
                       [self, number](project::storage::FolderSize size) {
                           if (!self || number != self->measuring_) return;
                           self->size_->setText(formatByteCount(size.bytes));
                       });
}

// Tells the page whether outside work, such as a recording, is going on. The button must be
// refreshed with it, since nothing else watches busy_.
void GeneralSection::setBusy(bool busy) {
    busy_ = busy;
    refreshClearButton();
}

// Joins the two outside reasons to refuse a clear. The export state is asked for afresh on each
// call and counts as idle when there is no export activity. A clear in progress is not included,
// so callers test isClearing_ themselves.
bool GeneralSection::isHeld() const {
    return busy_ || (s_.exports && s_.exports->isExporting());
}

// Must run after any change to busy_, isClearing_ or the export state. The tooltip explains only
// the outside hold; during a clear the button is disabled without one and the hourglass tells the
// user. The final update() is needed to swap the symbol.
void GeneralSection::refreshClearButton() {
    if (!clear_) return;
    clear_->setEnabled(!isHeld() && !isClearing_);
    clear_->setToolTip(isHeld() ? QStringLiteral("Not while a recording or an export runs") : QString());
    clear_->update();
}

// Opens the question without blocking, so the event loop goes on and a recording or export can
// begin while it is on screen. The test here only avoids asking in vain; the decisive one is
// repeated in clearAllData().
void GeneralSection::confirmClear() {
    if (isHeld() || isClearing_) return;
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Clear All Data?"),
        QStringLiteral("This will permanently delete all recordings and projects. This action "
                       "cannot be undone."),
        QMessageBox::NoButton, this);
    box->setTextFormat(Qt::PlainText);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* remove = box->addButton(QStringLiteral("Delete All"), QMessageBox::DestructiveRole);
    // The box is opened with open() and nothing here keeps it, so it deletes itself once closed.
    // Otherwise each question would stay as a child of the page until the page is destroyed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Compares the clicked button with the "Delete All" pointer, so any other button leaves the
    // data alone.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* clicked) {
        if (clicked == remove) clearAllData();
    });
    box->open();
}

// Checks the state again because it may have changed while the question was open. isClearing_ is
// set before the worker starts, so a second call returns at once and two deletions cannot overlap.
void GeneralSection::clearAllData() {
    if (isHeld() || isClearing_) return;
    isClearing_ = true;
    refreshClearButton();
    // The files go on a worker; the button shows the hourglass until they are gone.
    QPointer<GeneralSection> self(this);
    (void)core::thenOn(project::storage::clearAllData(s_.repository), this, [self](const QStringList& left) {
        if (!self) return;
        // The flag has to drop before the refresh, or the button would stay disabled with its
        // hourglass.
        self->isClearing_ = false;
        self->refreshClearButton();
        // Measured again even if some files were left, so the label shows what is really still in
        // the folder. The new request also outdates a measurement begun before or during the
        // deletion.
        self->measureStorage();
        // An empty list means nothing was left behind, and the page stays quiet. Otherwise the
        // names are joined into a single message, provided a tell callback was supplied.
        if (!left.isEmpty() && self->s_.tell)
            self->s_.tell(QStringLiteral("Some recordings could not be removed: ") +
                          left.join(QStringLiteral(", ")));
    });
}

} // namespace zavoro::ui::settings
