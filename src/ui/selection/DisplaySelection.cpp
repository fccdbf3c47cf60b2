/*
 * Lets the user choose a display to record by putting an overlay on each one. The manager reads
 * the desktop, takes a picture of every display, then creates one view per display; hovering a
 * view fades in its frame and a card with the start button. That button stores the display's id
 * and calls startRecording(), which copies what it needs, hides the overlays and starts the
 * coordinator on a later turn. The lists of displays, window rectangles and pictures share one
 * index and must stay in step.
 */
#include "ui/selection/DisplaySelection.h"

#include "capture/ScreenCoordinates.h"
#include "platform/x11/Screens.h"
#include "recording/RecordingCoordinator.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/selection/OverlayWindow.h"
#include "ui/selection/ScreenPlacement.h"
#include "ui/selection/SelectionCard.h"
#include "ui/selection/SelectionLook.h"
#include "ui/selection/SelectionSettings.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace zavoro::ui::selection {

// Whole pixels: the casts drop any fraction, so 1920 by 1080 gives "1920 × 1080".
QString resolutionText(const recording::DisplayInfo& display) {
    return QStringLiteral("%1 × %2")
        .arg(static_cast<long long>(display.resolution.width()))
        .arg(static_cast<long long>(display.resolution.height()));
}

DisplayOverlayView::DisplayOverlayView(kit::ThemeManager& theme, Parts parts, QPixmap background,
                                       QWidget* parent)
    : QWidget(parent), theme_(theme), display_(parts.display), background_(std::move(background)),
      clock_(parts.clock ? parts.clock : ui::kit::steadyMotionClock()),
      hoverTicker_(new ui::kit::MotionTicker([this] { return hoverMoved(); }, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(display_.name);
    SelectionCardContent content;
    content.symbol = display_.isMain ? QStringLiteral("display") : QStringLiteral("rectangle.on.rectangle");
    content.title = display_.name;
    content.sizeText = resolutionText(display_);
    content.fps = parts.fps;
    SelectionCardParts cardParts;
    cardParts.magicZoomEnabled = parts.magicZoomEnabled;
    cardParts.onMagicZoomChanged = std::move(parts.onMagicZoomChanged);
    cardParts.start = std::move(parts.start);
    cardParts.makeQuickControls = std::move(parts.makeQuickControls);
    card_ = new SelectionCard(theme, content, std::move(cardParts), this);
    // Hidden until the first hover; setHovered() shows it and hoverMoved() hides it again.
    card_->hide();
    card_->setGraphicsEffect(new ui::kit::AppearEffect([this] { return cardLook(); }, 0, card_));
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
}

// Showing and hiding are not symmetric. The card becomes visible before the fade in starts, or
// there would be nothing to see, but on leaving it stays visible until hoverMoved() finds the fade
// out finished.
void DisplayOverlayView::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    placeCard();
    if (hovered) card_->setVisible(true);
    // The change eases in and out over 0.2 s: the dimming, the frame and the card.
    hover_.animateTo(hovered ? 1.0 : 0.0, clock_());
    // The first step is taken at once, and the ticker runs only when there is still movement to
    // follow.
    if (hoverMoved()) hoverTicker_->start();
}

ui::kit::AppearLook DisplayOverlayView::cardLook() const {
    const double p = hoverProgress();
    // At progress 0 the second value is 0.95, at 0.5 it is 0.975 and at 1 it is 1.
    return ui::kit::AppearLook{p, 0.95 + 0.05 * p, 0};
}

// Jumping alone would leave the card's visibility as it was; hoverMoved() brings it in line with
// the end value and repaints.
void DisplayOverlayView::finishAnimations() {
    hover_.jumpTo(hover_.target());
    hoverMoved();
}

// Does one step of the fade and returns whether it is still under way.
bool DisplayOverlayView::hoverMoved() {
    const bool moving = hover_.isMovingAt(clock_());
    // All three conditions are needed: a card still fading, or one hovered again at progress 0,
    // has to stay visible.
    if (!hovered_ && !moving && hoverProgress() <= 0) card_->setVisible(false);
    card_->update();
    update();
    return moving;
}

void DisplayOverlayView::enterEvent(QEnterEvent*) {
    setHovered(true);
}

void DisplayOverlayView::leaveEvent(QEvent*) {
    setHovered(false);
}

void DisplayOverlayView::resizeEvent(QResizeEvent*) {
    placeCard();
}

void DisplayOverlayView::placeCard() {
    // Centred by whole units: a card 400 wide in a view of 1920 sits at x 760.
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
}

void DisplayOverlayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!background_.isNull()) p.drawPixmap(rect(), background_);
    const double hover = hoverProgress();
    // The black goes from 0.4 to 0.6 opacity, with 0.5 halfway. It is filled before the painter's
    // opacity is set, so the fade applies to the frame alone.
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(0.4 + 0.2 * hover)));
    if (hover > 0) {
        p.setOpacity(hover);
        const QRectF r(rect());
        QPen pen(QBrush(accentGradient(theme_.colors(), r)), 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.drawRect(r); // centred on the window's edge: half of it shows
    }
}

DisplaySelectionManager::DisplaySelectionManager(SelectionServices services, QObject* parent)
    : QObject(parent), s_(services) {
    registration_ =
        ui::kit::registerSelectionOverlay(ui::kit::SelectionOverlayKind::display, [this] { hide(false); });
    // Fills the list before the first show(), which reads it again because displays may have
    // changed since.
    loadDisplays();
}

DisplaySelectionManager::~DisplaySelectionManager() {
    closeOverlayWindows();
}

QList<DisplayOverlayView*> DisplaySelectionManager::overlayViews() const {
    QList<DisplayOverlayView*> out;
    for (const auto& o : overlays_)
        if (o) out << o;
    return out;
}

// Clears and fills displays_ and widgetRects_ together, one entry each per display, since later
// code uses the same index for both. When the desktop cannot be read both stay empty and no
// overlay is made.
void DisplaySelectionManager::loadDisplays() {
    displays_.clear();
    widgetRects_.clear();
    auto desktop = platform::x11::readDesktop();
    if (!desktop) return;
    const capture::ScreenCoordinates coordinates(*desktop);
    int i = 0;
    for (const auto& d : desktop->displays) {
        recording::DisplayInfo info;
        info.id = d.id;
        // The number is the place in the desktop's list, counted from 1, and not the display's id.
        info.name = QStringLiteral("Display %1").arg(++i);
        // The resolution is the display's size in root pixels, while the frame below is converted
        // to global points.
        info.resolution = QSizeF(d.geometry.size());
        info.frame = coordinates.toGlobalPoints(d.geometry);
        info.isMain = d.primary;
        displays_.push_back(info);
        widgetRects_.push_back(widgetRectFromRootPixels(QRectF(d.geometry)).toAlignedRect());
    }
}

void DisplaySelectionManager::show() {
    loadDisplays();
    // The pictures behind the overlays are taken while the teleprompter still stands (it is then
    // painted out of them): once it goes, the windows beneath may take a while to draw its place.
    std::vector<QPixmap> pictures = takePictures();
    if (s_.teleprompter) s_.teleprompter->enterSelection();
    if (!isShowing_) {
        isShowing_ = true;
        emit isShowingChanged(true);
    }
    makeOverlayWindows(std::move(pictures));
    keys_.start([] { ui::kit::cancelAllSelectionOverlays(); });
}

std::vector<QPixmap> DisplaySelectionManager::takePictures() {
    // Every picture is taken before the first overlay covers its display.
    std::vector<QPixmap> pictures;
    for (const QRect& r : widgetRects_)
        pictures.push_back(screenPicture(s_.windowSystem, r));
    return pictures;
}

void DisplaySelectionManager::makeOverlayWindows(std::vector<QPixmap> pictures) {
    // A repeated show() starts from an empty list, so old and new overlays never stand together in
    // overlays_.
    closeOverlayWindows();
    services::AppSettingsStore& settings = s_.settings.settings();
    // Expects a picture for each display, as takePictures() returns, even where that picture is
    // null.
    for (std::size_t i = 0; i < displays_.size(); ++i) {
        DisplayOverlayView::Parts parts;
        parts.display = displays_[i];
        parts.magicZoomEnabled = settings.magicZoomEnabled();
        parts.fps = int(toRaw(core::shownVideoFrameRate(settings.frameRate())));
        parts.onMagicZoomChanged = [&settings](bool on) { settings.setMagicZoomEnabled(on); };
        // Copied by value, because the button is pressed long after this loop and its entry in
        // displays_ may have been replaced by then.
        const std::uint32_t id = displays_[i].id;
        parts.start = [this, id] {
            // Set before the call, as startRecording() takes its display from here.
            selectedDisplayId_ = id;
            startRecording();
        };
        if (s_.teleprompter)
            parts.makeQuickControls = [t = s_.teleprompter](QWidget* p) { return t->makeQuickControls(p); };
        auto* view = new DisplayOverlayView(s_.theme, std::move(parts), pictures[i]);
        view->setWindowTitle(QStringLiteral("Choose the display to record"));
        view->setObjectName(QStringLiteral("DisplaySelectionOverlay"));
        overlays_.append(view);
        showOverlay(view, s_.windowSystem, widgetRects_[i]);
    }
}

void DisplaySelectionManager::closeOverlayWindows() {
    // The list is emptied before any window is hidden, so code that runs in response finds no
    // overlay left.
    const auto windows = std::exchange(overlays_, {});
    for (const auto& w : windows)
        if (w) {
            w->hide();
            w->deleteLater();
        }
}

void DisplaySelectionManager::hide(bool startRecording) {
    // Makes a second cancel harmless: the teleprompter is told and the signal sent once per
    // showing.
    if (!isShowing_) return;
    keys_.stop();
    isShowing_ = false;
    hoveredDisplayId_.reset();
    // Both choices are forgotten here, so startRecording() has to look up its display before
    // calling hide().
    selectedDisplayId_.reset();
    // The windows go on the next turn, after the button's own click has returned.
    const auto windows = std::exchange(overlays_, {});
    if (s_.teleprompter) s_.teleprompter->leaveSelection(startRecording);
    for (const auto& w : windows)
        if (w) w->hide();
    QTimer::singleShot(0, this, [windows] {
        for (const auto& w : windows)
            if (w) w->deleteLater();
    });
    emit isShowingChanged(false);
}

void DisplaySelectionManager::startRecording() {
    // The display whose button was pressed comes before one merely hovered. With neither, nothing
    // starts and the overlays stay.
    const auto id = selectedDisplayId_ ? selectedDisplayId_ : hoveredDisplayId_;
    if (!id) return;
    const auto it =
        std::find_if(displays_.begin(), displays_.end(), [&](const auto& d) { return d.id == *id; });
    // The id may belong to a display that a later reading of the desktop no longer lists.
    if (it == displays_.end()) return;
    // A copy, not a reference into displays_, since the call below runs on a later turn when the
    // list may have been refilled.
    const recording::DisplayInfo display = *it;
    const RecordingConfiguration c = s_.settings.makeRecordingConfiguration();
    hide(true);
    // Bound to the coordinator, so the call is dropped if that object is destroyed first;
    // everything it uses is captured by value and needs nothing of the manager.
    QTimer::singleShot(0, &s_.coordinator, [coordinator = &s_.coordinator, display, c] {
        coordinator->startDisplayRecording(display, c.magicZoomEnabled, c.fps, c.cameraEnabled, c.micEnabled,
                                           c.selectedCameraId, c.selectedMicrophoneId);
    });
}

} // namespace zavoro::ui::selection
