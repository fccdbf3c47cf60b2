/*
 * Puts the application in the system tray, with a menu that brings up the main window, opens the
 * recording pickers or quits. The constructor makes the icon and menu, then applies the stored
 * visibility setting; later changes go through applyVisibility(). Menu entries activate the
 * application before showing a window or picker.
 */
#include "app/MenuBarManager.h"

#include "app/ShellWindows.h"
#include "services/AppSettingsStore.h"

#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSystemTrayIcon>

namespace zavoro::app {

namespace {
// The record symbol: a ring around a dot, in one colour like the desktop's own tray symbols.
QIcon recordCircleIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = QPalette().color(QPalette::WindowText);
        // The pen is centred on the ellipse's edge, so the inset keeps the ring inside the pixmap.
        // At size 24 the line is 2 wide, its outer edge lies 1 pixel from the border, and the
        // dot's radius is 5.28.
        const qreal ring = size / 12.0;
        p.setPen(QPen(ink, ring));
        p.drawEllipse(QRectF(ring, ring, size - 2 * ring, size - 2 * ring));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const qreal dot = size * 0.22;
        p.drawEllipse(QPointF(size / 2.0, size / 2.0), dot, dot);
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace

MenuBarManager::MenuBarManager(services::AppSettingsStore& settings, ShellWindows& windows,
                               RecordingPickers pickers, std::function<void()> terminate, QObject* parent)
    : QObject(parent), settings_(settings), windows_(windows), pickers_(std::move(pickers)),
      terminate_(std::move(terminate)) {
    setupStatusItem();
}

MenuBarManager::~MenuBarManager() = default;

void MenuBarManager::setupStatusItem() {
    // The item is made once; a second call changes nothing.
    if (statusItem_) return;
    statusItem_ = std::make_unique<QSystemTrayIcon>();
    statusItem_->setIcon(recordCircleIcon());
    statusItem_->setToolTip(QStringLiteral("Zavoro"));
    buildMenu();
    // The tray icon does not take ownership of the menu, so menu_ keeps it alive.
    statusItem_->setContextMenu(menu_.get());
    statusItem_->show(); // made visible, as isVisible_ says
    // With the setting off, this hides the item just shown. With it on, nothing more happens,
    // because isVisible_ already says visible; that is why show() has to come first.
    updateVisibility();
}

void MenuBarManager::buildMenu() {
    menu_ = std::make_unique<QMenu>();
    auto add = [this](const QString& title, const QKeySequence& key, void (MenuBarManager::*action)()) {
        QAction* item = menu_->addAction(title, this, action);
        item->setShortcut(key);
    };
    add(QString::fromLatin1(showTitle), QKeySequence(Qt::CTRL | Qt::Key_1), &MenuBarManager::showMainWindow);
    menu_->addSeparator();
    add(QStringLiteral("Display"), QKeySequence(Qt::CTRL | Qt::Key_D), &MenuBarManager::showDisplaySelection);
    add(QStringLiteral("Crop Area"), QKeySequence(Qt::CTRL | Qt::Key_C), &MenuBarManager::showAreaSelection);
    add(QStringLiteral("Selfie"), QKeySequence(Qt::CTRL | Qt::Key_E), &MenuBarManager::showSelfieRecording);
    menu_->addSeparator();
    add(QStringLiteral("Quit App"), QKeySequence(Qt::CTRL | Qt::Key_Q), &MenuBarManager::terminateApp);
}

void MenuBarManager::updateVisibility() {
    applyVisibility(settings_.showInMenuBar());
}

// Uses the value passed in, without reading the setting, and always reports success.
core::Expected<void, QString> MenuBarManager::updateVisibility(bool visible) {
    // The tray item follows a tray host that appears later by itself, so there is nothing to
    // report when the desktop has none yet.
    applyVisibility(visible);
    return {};
}

// Acts only when the wanted state differs from isVisible_, so repeated calls do not show or hide
// the item again.
void MenuBarManager::applyVisibility(bool visible) {
    if (visible && !isVisible_) {
        if (statusItem_) statusItem_->show();
        isVisible_ = true;
    } else if (!visible && isVisible_) {
        if (statusItem_) statusItem_->hide();
        isVisible_ = false;
    }
}

void MenuBarManager::showMainWindow() {
    showWindow(QString::fromLatin1(kMainWindowId));
}

void MenuBarManager::showDisplaySelection() {
    showRecordingPicker(pickers_.showDisplaySelection);
}

void MenuBarManager::showAreaSelection() {
    showRecordingPicker(pickers_.showAreaSelection);
}

void MenuBarManager::showSelfieRecording() {
    showRecordingPicker(pickers_.showSelfieRecording);
}

void MenuBarManager::terminateApp() {
    // Without a callback, Quit App does nothing.
    if (terminate_) terminate_();
}

// If no window has this id, the application is still activated but nothing is shown.
void MenuBarManager::showWindow(const QString& id) {
    windows_.activateApplication();
    if (QWidget* window = findWindow(id)) {
        // Raised without restoring it when minimised.
        window->show();
        window->raise();
        window->activateWindow();
        windows_.windowSystem().activateWindow(nativeWindowId(window));
    }
}

QWidget* MenuBarManager::findWindow(const QString& id) const {
    return windows_.find(id, QString::fromLatin1(kWorkspaceWindowTitle));
}

void MenuBarManager::showRecordingPicker(const std::function<void()>& picker) {
    windows_.activateApplication();
    // Calling an empty std::function throws, so a picker that was not supplied is skipped.
    if (picker) picker();
}

} // namespace zavoro::app
