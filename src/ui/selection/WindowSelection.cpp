/*
 * Runs the window picker: it finds the window under the pointer, raises it and lays a panel with
 * the start card over it. show() loads the offered windows and starts the monitors; raw input
 * events and a 16 ms timer both lead to updateHoveredWindow(), which swaps the panel when the hit
 * changes. The card's start goes through startRecording(), which closes the picker with hide(true)
 * and leaves a delayed call to the coordinator; the registered overlay callback closes it with
 * hide(false). loadWindows() fills windows_ in global points and rootGeometry_ in root pixels,
 * under the same ids.
 */
#include "ui/selection/WindowSelection.h"

#include "capture/ScreenCoordinates.h"
#include "platform/GlobalShortcut.h"
#include "platform/WindowSystem.h"
#include "platform/x11/InputEvents.h"
#include "platform/x11/Screens.h"
#include "platform/x11/WindowList.h"
#include "recording/RecordingCoordinator.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/selection/ScreenPlacement.h"
#include "ui/selection/SelectionCard.h"
#include "ui/selection/SelectionLook.h"
#include "ui/selection/SelectionSettings.h"
#include "ui/selection/WindowRules.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>

#include <unordered_set>

namespace zavoro::ui::selection {

namespace {
constexpr int kStartDelayMs = 300;
}

// The casts drop the fraction instead of rounding: a frame 1279.6 wide reads 1279.
QString sizeDescription(const recording::WindowInfo& window) {
    return QStringLiteral("%1 × %2")
        .arg(static_cast<long long>(window.frame.width()))
        .arg(static_cast<long long>(window.frame.height()));
}

// The card gets copies of the texts and takes over the callbacks by move, so parts is spent
// afterwards. The border's gradient comes from the palette at paint time, which is why a dark mode
// change needs just an update().
WindowOverlayView::WindowOverlayView(kit::ThemeManager& theme, Parts parts, QWidget* parent)
    : QWidget(parent), theme_(theme), window_(parts.window) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(window_.title);
    SelectionCardContent content;
    content.symbol = QStringLiteral("macwindow");
    content.symbolSize = 40;
    content.icon = window_.appIcon;
    content.title = window_.appName;
    content.titleStyle = ui::kit::TextStyle::title3;
    content.subtitle = window_.title;
    content.nameSpacing = 4;
    content.sizeText = sizeDescription(window_);
    content.fps = parts.fps;
    content.padding = 28;
    content.spacing = 14;
    content.columnSpacing = 20;
    content.startLook.padding = QMarginsF(32, 14, 32, 14);
    content.startLook.cornerRadius = 28;
    content.startLook.shadow = ShadowLook{QColor(), 12, QPointF(0, 4)};
    SelectionCardParts cardParts;
    cardParts.magicZoomEnabled = parts.magicZoomEnabled;
    cardParts.onMagicZoomChanged = std::move(parts.onMagicZoomChanged);
    cardParts.start = std::move(parts.start);
    cardParts.makeQuickControls = std::move(parts.makeQuickControls);
    card_ = new SelectionCard(theme, content, std::move(cardParts), this);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
}

void WindowOverlayView::resizeEvent(QResizeEvent*) {
    // A card larger than the view hangs over evenly on both sides: 400 in a view of 300 gives x =
    // -50.
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
}

void WindowOverlayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 153));
    const QRectF r(rect());
    // The pen is centred on the widget's edge, so the outer half of its width is clipped and a
    // border of 2 remains visible inside.
    QPen pen(QBrush(accentGradient(theme_.colors(), r)), 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.drawRect(r);
}

void WindowOverlayView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Posted to the next turn of the event loop, so the overlays are not torn down while this
        // view is still handling its key.
        QTimer::singleShot(0, [] { ui::kit::cancelAllSelectionOverlays(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

WindowSelectionManager::WindowSelectionManager(SelectionServices services, QObject* parent)
    : QObject(parent), s_(services) {
    // Lets the kit close this picker together with the other overlays; this path counts as a
    // cancel, with no recording to follow.
    registration_ =
        ui::kit::registerSelectionOverlay(ui::kit::SelectionOverlayKind::window, [this] { hide(false); });
    // The timer is set up here but runs just between installMonitors() and removeMonitors(). It
    // does the costly hit test only when the pointer differs from lastPointer_, which
    // updateHoveredWindow() refreshes too, so a move already handled through an input event is not
    // handled again.
    pointerCheck_.setInterval(16);
    connect(&pointerCheck_, &QTimer::timeout, this, [this] {
        if (!list_) return;
        const QPoint now = list_->pointer();
        if (lastPointer_ == now) return;
        lastPointer_ = now;
        updateHoveredWindow();
    });
}

WindowSelectionManager::~WindowSelectionManager() {
    removeMonitors();
    closeOverlayPanel();
}

void WindowSelectionManager::loadWindows() {
    // Cleared before the permission test, so a refused permission or a failed connection leaves no
    // windows from an earlier load. The opened list_ is kept and reused by later loads.
    windows_.clear();
    if (!screenCaptureAllowed()) return;
    if (!list_) {
        auto opened = platform::x11::WindowList::open();
        if (!opened) return;
        list_ = std::move(*opened);
    }
    auto desktop = platform::x11::readDesktop();
    const capture::ScreenCoordinates coordinates =
        desktop ? capture::ScreenCoordinates(*desktop) : capture::ScreenCoordinates();
    // Each window gets the first display's id, whichever display it is on; 0 when the desktop
    // cannot be read or has no displays.
    const std::uint32_t mainDisplay =
        desktop && !desktop->displays.empty() ? desktop->displays.front().id : 0;
    const std::int64_t own = QCoreApplication::applicationPid();
    for (const auto& w : list_->read(platform::x11::WindowList::Detail::full)) {
        if (!isOfferedWindow({w.id, w.title, w.processId, w.geometry, w.isDockOrDesktop}, own,
                             list_->scale()))
            continue;
        recording::WindowInfo info;
        info.id = w.id;
        info.title = w.title;
        info.appName = w.appName.isEmpty() ? w.title : w.appName;
        info.processID = w.processId;
        if (auto icon = list_->icon(w.id, 96)) info.appIcon = *icon;
        info.frame = coordinates.toGlobalPoints(w.geometry);
        info.displayID = mainDisplay;
        windows_.push_back(std::move(info));
        // The pixels are kept beside the converted frame because the panel's placement and the
        // size match in focusWindow() start from them.
        rootGeometry_[w.id] = w.geometry;
    }
}

// The order matters: installMonitors() ends with a hit test, which needs windows_ filled and
// isShowing_ already true, or it would find nothing until the pointer moved. Calling this while
// the picker is open reloads the windows and renews the monitors without a second
// isShowingChanged.
void WindowSelectionManager::show() {
    rootGeometry_.clear();
    loadWindows();
    if (s_.teleprompter) s_.teleprompter->enterSelection();
    if (!isShowing_) {
        isShowing_ = true;
        emit isShowingChanged(true);
    }
    installMonitors();
    keys_.start([] { QTimer::singleShot(0, [] { ui::kit::cancelAllSelectionOverlays(); }); });
}

bool WindowSelectionManager::screenCaptureAllowed() const {
    return s_.settings.permissions().checkScreenRecordingPermission() == services::PermissionStatus::granted;
}

void WindowSelectionManager::installMonitors() {
    // Starts from a clean state, so a repeated show() does not leave two notifiers or two Escape
    // grabs.
    removeMonitors();
    if (!screenCaptureAllowed()) return;
    // Optional: when the monitor cannot be opened, the timer below still follows the pointer.
    auto monitor = platform::x11::openX11InputMonitor();
    if (monitor) {
        monitor_ = std::move(*monitor);
        notifier_ = new QSocketNotifier(monitor_->fileDescriptor(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            if (!monitor_) return;
            bool moved = false;
            // Takes the whole batch before acting, so ten queued motions cost one hit test.
            for (const auto& e : monitor_->takeEvents())
                if (e.kind == platform::x11::InputEvent::Kind::motion) moved = true;
            if (moved) updateHoveredWindow();
        });
    }
    // Not every pointer move makes a raw event (the server's own warps, say): the position is
    // looked at once a frame as well, and a change counts as a move.
    lastPointer_ = list_ ? std::optional<QPoint>(list_->pointer()) : std::nullopt;
    pointerCheck_.start();
    // Escape while another program has the keyboard: only that key, only while open.
    if (s_.globalKeys) {
        escape_ = s_.globalKeys();
        if (escape_) {
            // Another program may already hold the key; the source is then dropped and the picker
            // works without a global Escape.
            if (escape_->grab(QKeyCombination(Qt::Key_Escape)))
                connect(escape_.get(), &platform::GlobalShortcut::activated, this,
                        [this] { keys_.handleGlobalKey(Qt::Key_Escape); });
            else
                escape_.reset();
        }
    }
    // Shows the panel at once for a window that is already under a resting pointer.
    updateHoveredWindow();
}

void WindowSelectionManager::removeMonitors() {
    pointerCheck_.stop();
    if (notifier_) {
        // The notifier watches a descriptor that belongs to monitor_, so it is switched off before
        // the monitor is closed. Deleting it later keeps it valid if this runs from its own
        // signal.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    monitor_.reset();
    if (escape_) {
        escape_->release();
        escape_.reset();
    }
}

// Tests the pointer against the current stacking order and geometry, while the set of offered ids
// stays as loadWindows() left it. A window opened since then is therefore passed over until the
// next show(). Our own panel lies on top of the hovered window, and windowAtPoint() skips it by
// process id; otherwise the panel would hide its own target.
void WindowSelectionManager::updateHoveredWindow() {
    if (!isShowing_ || !list_) return;
    const QPoint pointer = list_->pointer();
    lastPointer_ = pointer;
    std::unordered_set<std::uint32_t> offered;
    for (const auto& w : windows_)
        offered.insert(w.id);
    std::vector<ClientWindowFacts> stack;
    // Titles stay empty and the dock flag false because windowAtPoint() reads neither.
    for (const auto& w : list_->read(platform::x11::WindowList::Detail::geometry))
        stack.push_back({w.id, QString(), w.processId, w.geometry, false});
    const auto hit = windowAtPoint(stack, offered, QCoreApplication::applicationPid(), pointer);
    if (hit) {
        // Moves within the same window end here; without this the card would be rebuilt and the
        // window raised again at each motion.
        if (lastHoveredWindowId_ == *hit) return;
        const auto it =
            std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.id == *hit; });
        if (it == windows_.end()) return;
        lastHoveredWindowId_ = *hit;
        hovered_ = *it;
        emit hoveredWindowChanged();
        focusWindow(*it);
        makeOverlayPanel(*it);
        return;
    }
    // Nothing was hovered before either, so there is no change to announce.
    if (!lastHoveredWindowId_) return;
    lastHoveredWindowId_.reset();
    hovered_.reset();
    emit hoveredWindowChanged();
    closeOverlayPanel();
}

// Gathers the windows of the same process and lets chooseWindowToRaise() pick one. A window
// without a process id is matched by its own id alone, since other windows with id 0 may belong to
// unrelated programs.
void WindowSelectionManager::focusWindow(const recording::WindowInfo& window) {
    // There is no accessibility interface here: the program's windows are matched by title
    // and size, and the chosen one raised through the window manager.
    s_.settings.permissions().recordAccessibilityStatus(services::PermissionStatus::granted);
    if (!list_) return;
    std::vector<RaiseCandidate> candidates;
    const double scale = list_->scale() > 0 ? list_->scale() : 1.0;
    for (const auto& w : list_->read(platform::x11::WindowList::Detail::full))
        if (w.processId == window.processID || (window.processID == 0 && w.id == window.id))
            candidates.push_back({w.id, w.title, QSizeF(w.geometry.size()) / scale});
    const auto it = rootGeometry_.find(window.id);
    // Both sides of the comparison are pixels divided by the same scale: 1600 × 1200 at scale 2 is
    // compared as 800 × 600. The frame stands in when no pixel geometry was stored.
    const QSizeF size = it != rootGeometry_.end() ? QSizeF(it->second.size()) / scale : window.frame.size();
    if (const auto chosen = chooseWindowToRaise(candidates, window.title, size))
        s_.windowSystem.activateWindow(*chosen);
}

void WindowSelectionManager::makeOverlayPanel(const recording::WindowInfo& window) {
    const auto it = rootGeometry_.find(window.id);
    if (it == rootGeometry_.end()) return;
    const QRectF exact = widgetRectFromRootPixels(QRectF(it->second));
    // Rounds outward to whole units, so the panel covers the window: a left edge at 66.7 becomes
    // 66 and a right edge at 500.2 becomes 501.
    const QRect widgetRect = exact.toAlignedRect();
    if (!panel_) {
        auto* panel = new QWidget;
        panel->setWindowTitle(QStringLiteral("Choose the window to record"));
        panel->setObjectName(QStringLiteral("WindowSelectionPanel"));
        ui::kit::FloatingWindow::Options options;
        options.movable = false;
        options.acceptsFocus = false;
        new ui::kit::FloatingWindow(panel, s_.windowSystem, options);
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel_ = panel;
    }
    // The panel is reused from window to window, but its view is built for one window and
    // replaced. Deleting it at once, not later, keeps two cards from lying on each other; on a new
    // panel the search gives null, which delete accepts.
    delete panel_->findChild<WindowOverlayView*>(QString(), Qt::FindDirectChildrenOnly);
    services::AppSettingsStore& settings = s_.settings.settings();
    WindowOverlayView::Parts parts;
    parts.window = window;
    parts.magicZoomEnabled = settings.magicZoomEnabled();
    parts.fps = int(toRaw(core::shownVideoFrameRate(settings.frameRate())));
    parts.onMagicZoomChanged = [&settings](bool on) { settings.setMagicZoomEnabled(on); };
    const std::uint32_t id = window.id;
    // Holds the id and not the window's data. startRecording() prefers hovered_ and looks this id
    // up in windows_ when nothing is hovered any more.
    parts.start = [this, id] {
        selectedWindowId_ = id;
        startRecording();
    };
    if (s_.teleprompter)
        parts.makeQuickControls = [t = s_.teleprompter](QWidget* p) { return t->makeQuickControls(p); };
    auto* view = new WindowOverlayView(s_.theme, std::move(parts), panel_);
    panel_->setGeometry(widgetRect);
    view->setGeometry(panel_->rect());
    view->show();
    panel_->show();
    panel_->raise();
    // Under a scale the window's pixels may fall between our units: then they go to the
    // window system as they are, so the panel lies on the window exactly.
    if (QRectF(widgetRect) != exact) s_.windowSystem.placeWindow(panel_->winId(), it->second);
}

void WindowSelectionManager::closeOverlayPanel() {
    if (panel_) {
        panel_->hide();
        // The start button inside this panel can be what led here, through startRecording() and
        // hide(), so the panel must survive until its click handler has returned. Clearing panel_
        // makes the next hover build a new one.
        panel_->deleteLater();
    }
    panel_ = nullptr;
}

void WindowSelectionManager::hide(bool startRecording) {
    // Makes a second call harmless: the teleprompter is not told to leave twice and no extra
    // signal goes out.
    if (!isShowing_) return;
    keys_.stop();
    removeMonitors();
    isShowing_ = false;
    hovered_.reset();
    selectedWindowId_.reset();
    lastHoveredWindowId_.reset();
    if (s_.teleprompter) s_.teleprompter->leaveSelection(startRecording);
    closeOverlayPanel();
    emit isShowingChanged(false);
}

void WindowSelectionManager::startRecording() {
    // Copied before hide(true), which resets both hovered_ and selectedWindowId_.
    std::optional<recording::WindowInfo> window = hovered_;
    if (!window && selectedWindowId_) {
        const auto it = std::find_if(windows_.begin(), windows_.end(),
                                     [&](const auto& w) { return w.id == *selectedWindowId_; });
        if (it != windows_.end()) window = *it;
    }
    if (!window) return;
    // The settings are read at the press, so a change during the delay does not affect this
    // recording.
    const RecordingConfiguration c = s_.settings.makeRecordingConfiguration();
    focusWindow(*window);
    hide(true);
    // The delay leaves time for the panel to go and the raised window to come forward before
    // recording starts. The lambda owns copies of the window and settings and does not use this
    // manager; with the coordinator as context object, the call is dropped if the coordinator is
    // destroyed first.
    QTimer::singleShot(kStartDelayMs, &s_.coordinator, [coordinator = &s_.coordinator, w = *window, c] {
        coordinator->startWindowRecording(w, c.magicZoomEnabled, c.fps, c.cameraEnabled, c.micEnabled,
                                          c.selectedCameraId, c.selectedMicrophoneId);
    });
}

} // namespace zavoro::ui::selection
