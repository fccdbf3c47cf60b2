#pragma once
// The display picker: one dimming overlay over every display of the desktop; the one under
// the pointer darkens, takes the accent frame and shows a card with the display's name,
// resolution and frame rate, the Vuzev Adaz switch and "Start Recording", which records that
// display. Escape closes every picker; Return is not taken here.

#include "recording/CaptureTargets.h"
#include "ui/kit/AppearEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/SelectionKeyHandler.h"
#include "ui/kit/SelectionOverlays.h"
#include "ui/selection/SelectionServices.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace zavoro::ui::selection {

class SelectionCard;

// "2560 × 1440": the resolution's whole numbers.
QString resolutionText(const zavoro::recording::DisplayInfo& display);

// The overlay over one display.
class DisplayOverlayView : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        zavoro::recording::DisplayInfo display;
        bool magicZoomEnabled = false;
        int fps = 60;
        std::function<void(bool)> onMagicZoomChanged;
        std::function<void()> start;
        std::function<QWidget*(QWidget* parent)> makeQuickControls;
        // The clock of the hover change (empty: the steady clock).
        ui::kit::MotionClock clock;
    };
    DisplayOverlayView(kit::ThemeManager& theme, Parts parts, QPixmap background = {},
                       QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    void setHovered(bool hovered);
    // 0 at rest, 1 fully hovered, on its way while the hover change runs (0.2 s, eased).
    double hoverProgress() const { return hover_.valueAt(clock_()); }
    // The card's look: it fades in growing from 0.95 about its centre, and out the same way.
    ui::kit::AppearLook cardLook() const;
    // Ends the hover change at its target.
    void finishAnimations();
    SelectionCard* card() const { return card_; }
    const zavoro::recording::DisplayInfo& display() const { return display_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();
    // One frame of the hover change; false once it rests.
    bool hoverMoved();

    kit::ThemeManager& theme_;
    zavoro::recording::DisplayInfo display_;
    QPixmap background_;
    SelectionCard* card_;
    bool hovered_ = false;
    ui::kit::MotionClock clock_;
    ui::kit::Motion hover_ = ui::kit::Motion::easeInOut(0.2);
    ui::kit::MotionTicker* hoverTicker_;
};

class DisplaySelectionManager : public QObject {
    Q_OBJECT
public:
    explicit DisplaySelectionManager(SelectionServices services, QObject* parent = nullptr);
    ~DisplaySelectionManager() override;

    bool isShowing() const { return isShowing_; }
    const std::vector<zavoro::recording::DisplayInfo>& displays() const { return displays_; }
    std::optional<std::uint32_t> selectedDisplayId() const { return selectedDisplayId_; }
    std::optional<std::uint32_t> hoveredDisplayId() const { return hoveredDisplayId_; }
    void setSelectedDisplayId(std::optional<std::uint32_t> id) { selectedDisplayId_ = id; }
    QList<DisplayOverlayView*> overlayViews() const;

    // Reads the displays of the desktop (the primary first).
    void loadDisplays();
    void show();
    void hide(bool startRecording);
    void startRecording();

signals:
    void isShowingChanged(bool showing);

private:
    std::vector<QPixmap> takePictures();
    void makeOverlayWindows(std::vector<QPixmap> pictures);
    void closeOverlayWindows();

    SelectionServices s_;
    bool isShowing_ = false;
    std::vector<zavoro::recording::DisplayInfo> displays_;
    std::vector<QRect> widgetRects_; // where each display's overlay goes
    std::optional<std::uint32_t> hoveredDisplayId_;
    std::optional<std::uint32_t> selectedDisplayId_;
    QList<QPointer<DisplayOverlayView>> overlays_;
    ui::kit::SelectionKeyHandler keys_{false};
    ui::kit::SelectionOverlayRegistration registration_;
};

} // namespace zavoro::ui::selection
