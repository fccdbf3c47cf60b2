#pragma once
// The teleprompter card: a dark rounded panel with a header (grip, script title, reading
// ring), the scrolling script and the control bar. Inside the camera-only window it floats
// in its container, moves by its header, resizes from its edges and corners (not while
// recording) and remembers its frame under its storage prefix; in the recording panel it
// fills the panel (window positioning), which is what the user moves instead.
//
// The widget fills its container; the card is drawn at its frame inside it, and only the
// card and its handles take the mouse.

#include "ui/teleprompter/TeleprompterCardGeometry.h"
#include "ui/teleprompter/TeleprompterScriptArea.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::ui::teleprompter {

class TeleprompterUnifiedControlBar;
class TeleprompterCardHeader;

// What the card asks of the recording teleprompter (its presentation and its switch).
struct TeleprompterPresentationHooks {
    std::function<bool()> isIslandMode;       // none: window
    std::function<void()> togglePresentation; // to the other mode
    std::function<void()> disable;            // switch the recording teleprompter off
};

// Which handle is at `point` of a card at `frame`: corners (16 × 16) over edges (8 wide),
// each centred on the card's outline.
std::optional<CardHandle> cardHandleAt(const QRectF& frame, QPointF point);

class DraggableTeleprompterView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString storagePrefix;
        bool usesWindowPositioning = false;
        bool showPresentationToggle = false;
    };
    DraggableTeleprompterView(speech::TeleprompterService& service, services::AppSettingsStore& settings,
                              core::UserDefaults& defaults, Options options,
                              TeleprompterPresentationHooks hooks = {}, MonotonicClock clock = steadyClock(),
                              QWidget* parent = nullptr);
    ~DraggableTeleprompterView() override;

    void setRecording(bool recording, bool paused);
    bool isRecording() const { return scriptArea_->isRecording(); }

    QRectF cardFrame() const { return {position_, size_}; }
    bool isInteracting() const { return interacting_; }
    QString title() const;
    // The share of the ring still drawn, and its tooltip.
    double remainingFraction() const;
    QString ringToolTip() const;
    bool hasResizeHandles() const;

    TeleprompterScriptArea* scriptArea() const { return scriptArea_; }
    TeleprompterUnifiedControlBar* controlBar() const { return bar_; }
    QWidget* header() const;

    // The control bar's actions.
    void reset();
    void togglePresentation();
    void closeTeleprompter();

    // Header drags and handle drags by a translation (dx, dy) in the container.
    void beginMove();
    void moveBy(QPointF translation);
    void endMove();
    void beginResize(CardHandle handle);
    void resizeBy(QPointF translation);
    void endResize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCard();
    void restoreFrame();
    void saveFrame();
    void requestPermissionsIfShown();
    void setHoverHandle(std::optional<CardHandle> handle);

    speech::TeleprompterService& service_;
    services::AppSettingsStore& settings_;
    core::UserDefaults& defaults_;
    Options options_;
    TeleprompterPresentationHooks hooks_;
    QWidget* card_;
    TeleprompterCardHeader* header_;
    TeleprompterScriptArea* scriptArea_;
    TeleprompterUnifiedControlBar* bar_;
    QPointF position_ = kCardInitialPosition;
    QSizeF size_ = kCardInitialSize;
    QPointF startPos_;
    QRectF startFrame_;
    bool interacting_ = false;
    bool placed_ = false;
    std::optional<CardHandle> dragHandle_;
    std::optional<CardHandle> hoverHandle_;
    QPointF pressAt_;
};

} // namespace zavoro::ui::teleprompter
