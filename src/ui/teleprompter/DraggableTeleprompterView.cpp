/*
 * Lays out the card's header, script area and control bar, and turns mouse input into moves and
 * resizes of one rectangle, position_ and size_, in container coordinates. A drag runs through a
 * begin, by and end call: the start is recorded, placeCard() applies each step, and the end saves
 * the frame. Header drags come from the header's event filter, handle drags from the container's
 * mouse handlers, which also receive events caught on the card's face. Both share interacting_,
 * which is passed on to the script area. With window positioning the rectangle is just the
 * container's own, and nothing is dragged or stored.
 */
#include "ui/teleprompter/DraggableTeleprompterView.h"

#include "ui/teleprompter/TeleprompterControlBar.h"
#include "ui/teleprompter/TeleprompterScrolling.h"

#include "ui/kit/CursorStack.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"

#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "speech/TeleprompterService.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace zavoro::ui::teleprompter {

// The zones reach as far outside the card as inside. A card at (0, 0) sized 400 × 300 has its
// bottom right zone from (392, 292) to (408, 308); the point (395, 302) also lies in the bottom
// edge's band, y 296 to 304, and the earlier corner test decides it.
std::optional<CardHandle> cardHandleAt(const QRectF& f, QPointF p) {
    const auto around = [&](QPointF c, QSizeF s) {
        return QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()).contains(p);
    };
    const QSizeF corner(16, 16);
    // Corners lie above the edges.
    if (around(f.bottomRight(), corner)) return CardHandle::bottomRight;
    if (around(f.bottomLeft(), corner)) return CardHandle::bottomLeft;
    if (around(f.topRight(), corner)) return CardHandle::topRight;
    if (around(f.topLeft(), corner)) return CardHandle::topLeft;
    if (around({f.center().x(), f.bottom()}, {f.width(), 8})) return CardHandle::bottom;
    if (around({f.center().x(), f.top()}, {f.width(), 8})) return CardHandle::top;
    if (around({f.right(), f.center().y()}, {8, f.height()})) return CardHandle::right;
    if (around({f.left(), f.center().y()}, {8, f.height()})) return CardHandle::left;
    return std::nullopt;
}

namespace {

QCursor handleCursor(CardHandle h) {
    switch (h) {
    case CardHandle::left:
    case CardHandle::right:
        return Qt::SizeHorCursor;
    case CardHandle::top:
    case CardHandle::bottom:
        return Qt::SizeVerCursor;
    // The corners land here and keep the arrow; only the edges show a resize direction.
    default:
        return Qt::ArrowCursor;
    }
}

// The card's own face: the rounded panel and its border.
class CardFace : public QWidget {
public:
    CardFace(services::AppSettingsStore& settings, std::function<bool()> recording, QWidget* parent)
        : QWidget(parent), settings_(settings), recording_(std::move(recording)) {
        // The opacity is read at paint time, so a changed setting needs no more than a repaint.
        // qOverload picks the update() without arguments.
        connect(&settings_, &services::AppSettingsStore::teleprompterBackgroundOpacityChanged, this,
                qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = ui::kit::continuousRoundedRect(rect(), 12);
        p.fillPath(shape, ui::kit::withOpacity(Qt::black, settings_.teleprompterBackgroundOpacity()));
    }

private:
    services::AppSettingsStore& settings_;
    std::function<bool()> recording_;
};

// The border above the card's content.
class CardBorder : public QWidget {
public:
    CardBorder(std::function<bool()> recording, QWidget* parent)
        : QWidget(parent), recording_(std::move(recording)) {
        // The border spans the whole card and would otherwise swallow its clicks. placeCard() also
        // recognises it by this attribute when it stretches it over the card, so the two belong
        // together.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Asked anew at each paint, so whoever changes the recording state must repaint the card,
        // as setRecording() does.
        const bool recording = recording_();
        const double w = recording ? 4 : 2;
        // The stroke is centred on the outline and clipped to it: half of it shows.
        p.setClipPath(ui::kit::continuousRoundedRect(rect(), 12));
        p.setPen(QPen(recording ? QColor(Qt::red) : ui::kit::withOpacity(Qt::white, 0.3), w));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ui::kit::continuousRoundedRect(rect(), 12));
    }

private:
    std::function<bool()> recording_;
};

// The reading ring: what is left to read, from 12 o'clock.
class ProgressRing : public QWidget {
public:
    explicit ProgressRing(QWidget* parent) : QWidget(parent) { setFixedSize(20, 20); }
    void setRemaining(double remaining) {
        remaining_ = remaining;
        // The percentage is cut, not rounded: 0.999 left reads 99%.
        setToolTip(QStringLiteral("Remaining: %1%").arg(int(remaining * 100)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset is half the pen's width of 3, which keeps the stroke inside the 20 × 20
        // widget.
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(ui::kit::withOpacity(Qt::white, 0.2), 3));
        p.drawEllipse(r);
        // With nothing left, only the faint full circle remains.
        if (remaining_ <= 0) return;
        QPen arc(ui::kit::withOpacity(ui::kit::systemColor(ui::kit::SystemColor::green), 0.95), 3);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        // Qt counts angles in sixteenths of a degree, anticlockwise from 3 o'clock: 90 * 16 starts
        // at the top and a negative span runs clockwise. A remaining share of 0.25 gives a span of
        // -1440, which ends at 3 o'clock.
        p.drawArc(r, 90 * 16, -int(std::lround(remaining_ * 360 * 16)));
    }

private:
    double remaining_ = 1;
};

} // namespace

// The header: grip and title (the drag handle of a floating card), then the ring.
class TeleprompterCardHeader : public QWidget {
public:
    explicit TeleprompterCardHeader(DraggableTeleprompterView& card, bool draggable, QWidget* parent)
        : QWidget(parent), card_(card), draggable_(draggable) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(10);
        titleBlock_ = new QWidget(this);
        titleBlock_->setMinimumWidth(std::min(180, 120));
        titleBlock_->setMaximumWidth(300);
        titleBlock_->setFixedHeight(20 + 8);
        // The title block is a bare QWidget; its painting and its mouse handling both live in
        // eventFilter() below.
        titleBlock_->installEventFilter(this);
        row->addWidget(titleBlock_, 1);
        row->addStretch(0);
        ring = new ProgressRing(this);
        row->addWidget(ring);
    }

    void setTitle(const QString& title) {
        title_ = title;
        titleBlock_->update();
    }

    ProgressRing* ring;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ui::kit::withOpacity(Qt::white, 0.1));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != titleBlock_) return false;
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter p(titleBlock_);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            const QRectF r = titleBlock_->rect().adjusted(0, 4, 0, -4);
            ui::kit::icons::draw(p, {r.left(), r.top(), 18, r.height()}, u"line.3.horizontal", 16,
                                 ui::kit::withOpacity(Qt::white, 0.5));
            p.setFont(ui::kit::systemFont(13, QFont::Bold));
            p.setPen(Qt::white);
            // The text starts after the 18-wide icon and a gap of 8, hence the 26 taken off the
            // width.
            const QRectF text(r.left() + 18 + 8, r.top(), r.width() - 26, r.height());
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(title_, Qt::ElideRight, int(text.width())));
            // Returning true keeps the paint event from going on to the block itself.
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!draggable_ || e->button() != Qt::LeftButton) return false;
            // Global coordinates are needed because the block travels with the card: a local
            // position would shift with each move it causes.
            pressAt_ = e->globalPosition();
            card_.beginMove();
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // The card can drop a drag while the button is still down, on reset() or a change of
            // recording. The remaining moves are then passed over until a new press.
            if (!draggable_ || !(e->buttons() & Qt::LeftButton) || !card_.isInteracting()) return false;
            card_.moveBy(e->globalPosition() - pressAt_);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!draggable_ || !card_.isInteracting()) return false;
            card_.endMove();
            return true;
        default:
            return false;
        }
    }

private:
    DraggableTeleprompterView& card_;
    bool draggable_;
    QWidget* titleBlock_;
    QString title_;
    QPointF pressAt_;
};

DraggableTeleprompterView::DraggableTeleprompterView(speech::TeleprompterService& service,
                                                     services::AppSettingsStore& settings,
                                                     core::UserDefaults& defaults, Options options,
                                                     TeleprompterPresentationHooks hooks,
                                                     MonotonicClock clock, QWidget* parent)
    : QWidget(parent), service_(service), settings_(settings), defaults_(defaults),
      options_(std::move(options)), hooks_(std::move(hooks)) {
    setMouseTracking(true);
    const auto recording = [this] { return scriptArea_ && scriptArea_->isRecording(); };
    card_ = new CardFace(settings_, recording, this);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header is a drag handle only when the card floats; with window positioning its presses
    // pass through unhandled.
    header_ = new TeleprompterCardHeader(*this, !options_.usesWindowPositioning, card_);
    column->addWidget(header_);
    scriptArea_ = new TeleprompterScriptArea(service_, settings_, std::move(clock), card_);
    column->addWidget(scriptArea_, 1);
    // The braces fill the actions by position, so their order must follow the struct's members.
    TeleprompterUnifiedControlBar::Actions actions{
        [this] { reset(); },
        [this] { togglePresentation(); },
        [this] { closeTeleprompter(); },
        [this] { stepFontSize(settings_, -1); },
        [this] { stepFontSize(settings_, +1); },
    };
    bar_ = new TeleprompterUnifiedControlBar(service_, settings_, false, options_.showPresentationToggle,
                                             actions, card_);
    // The hook may be empty, and calling an empty std::function throws, so it is tested first; no
    // hook counts as not island.
    bar_->setIslandMode(hooks_.isIslandMode && hooks_.isIslandMode());
    auto* barBox = new QVBoxLayout;
    barBox->setContentsMargins(12, 8, 12, 10);
    barBox->addWidget(bar_);
    column->addLayout(barBox);
    // The border is in no layout, so its size comes from placeCard() alone.
    auto* border = new CardBorder(recording, card_);
    border->raise();
    // The inner half of each handle lies over the card, which covers the container there; the
    // filter brings those events back to the container's handlers.
    card_->installEventFilter(this);
    card_->setMouseTracking(true);

    const auto refreshTitle = [this] { header_->setTitle(title()); };
    refreshTitle();
    connect(&service_, &speech::TeleprompterService::currentScriptChanged, this, [this, refreshTitle] {
        refreshTitle();
        requestPermissionsIfShown();
    });
    connect(&service_, &speech::TeleprompterService::isVisibleChanged, this,
            &DraggableTeleprompterView::requestPermissionsIfShown);
    connect(scriptArea_, &TeleprompterScriptArea::readingProgressChanged, this,
            [this] { header_->ring->setRemaining(remainingFraction()); });
    header_->ring->setRemaining(remainingFraction());
}

DraggableTeleprompterView::~DraggableTeleprompterView() {
    // Takes back the cursor that setHoverHandle() pushed, which would otherwise outlive the card.
    if (hoverHandle_) ui::kit::pushOrPopCursor(false);
}

QWidget* DraggableTeleprompterView::header() const {
    return header_;
}

QString DraggableTeleprompterView::title() const {
    return service_.currentScript() ? service_.currentScript()->title : QStringLiteral("Teleprompter");
}

double DraggableTeleprompterView::remainingFraction() const {
    // The qualified name reaches the free function; the plain name would find this member instead.
    return ui::teleprompter::remainingFraction(scriptArea_->readingProgress());
}

QString DraggableTeleprompterView::ringToolTip() const {
    return header_->ring->toolTip();
}

bool DraggableTeleprompterView::hasResizeHandles() const {
    return !scriptArea_->isRecording() && !options_.usesWindowPositioning;
}

void DraggableTeleprompterView::setRecording(bool recording, bool paused) {
    // Starting or stopping a recording abandons a drag under way, after which moveBy() and
    // resizeBy() do nothing. A call that changes only `paused` leaves the drag running.
    if (recording != scriptArea_->isRecording()) interacting_ = false;
    scriptArea_->setInteracting(interacting_);
    scriptArea_->setRecording(recording, paused);
    bar_->setRecording(recording);
    // The handles vanish during a recording, so a resize cursor already showing has to go with
    // them.
    if (!hasResizeHandles()) setHoverHandle(std::nullopt);
    card_->update();
    update();
}

// The service's playback and segment and the view's scroll offset are separate state, so each is
// rewound here. A drag in progress is abandoned without saving the frame.
void DraggableTeleprompterView::reset() {
    service_.setDemoModePlaying(false);
    interacting_ = false;
    scriptArea_->setInteracting(false);
    service_.resetPlayback();
    service_.goToSegment(0, false);
    scriptArea_->resetScroll();
}

void DraggableTeleprompterView::togglePresentation() {
    if (hooks_.togglePresentation) hooks_.togglePresentation();
    // Read after the hook has run, because the hook may have changed the mode.
    bar_->setIslandMode(hooks_.isIslandMode && hooks_.isIslandMode());
}

void DraggableTeleprompterView::closeTeleprompter() {
    service_.clearScript();
    service_.setVisible(false);
    if (hooks_.disable) hooks_.disable();
}

void DraggableTeleprompterView::requestPermissionsIfShown() {
    // Asks only when the widget is visible, the service counts as visible and a script is loaded.
    // These become true in varying order, so this is called from the show event and from both
    // service signals.
    if (!isVisible() || !service_.isVisible() || !service_.currentScript()) return;
    // The request is queued to run after the current event or signal. With `this` as context the
    // call is dropped if the card is gone by then, and the QPointer covers a service destroyed in
    // the meantime.
    QPointer<speech::TeleprompterService> service(&service_);
    QMetaObject::invokeMethod(
        this,
        [service] {
            if (service) service->requestPermissions();
        },
        Qt::QueuedConnection);
}

void DraggableTeleprompterView::restoreFrame() {
    const std::string prefix = options_.storagePrefix.toStdString();
    StoredCardFrame stored{defaults_.realValue(prefix + "X"), defaults_.realValue(prefix + "Y"),
                           defaults_.realValue(prefix + "W"), defaults_.realValue(prefix + "H")};
    const QRectF frame = restoredCardFrame(stored, size());
    position_ = frame.topLeft();
    size_ = frame.size();
}

void DraggableTeleprompterView::saveFrame() {
    // With window positioning the frame is only the container's, and saving it would replace the
    // floating card's values under the same prefix.
    if (options_.usesWindowPositioning) return;
    const std::string prefix = options_.storagePrefix.toStdString();
    defaults_.setReal(prefix + "X", position_.x());
    defaults_.setReal(prefix + "Y", position_.y());
    defaults_.setReal(prefix + "W", size_.width());
    defaults_.setReal(prefix + "H", size_.height());
}

void DraggableTeleprompterView::placeCard() {
    if (options_.usesWindowPositioning) {
        position_ = {0, 0};
        size_ = size();
    }
    card_->setGeometry(QRectF(position_, size_).toRect());
    // Stretches the border over the card; the children in the layout are sized by the layout.
    for (auto* child : card_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->testAttribute(Qt::WA_TransparentForMouseEvents)) child->setGeometry(card_->rect());
    scriptArea_->setCardHeight(size_.height());
    update();
}

void DraggableTeleprompterView::resizeEvent(QResizeEvent*) {
    // The stored frame is restored once, at the first non-empty size, because restoredCardFrame()
    // takes the container's size. Later resizes keep the card where it is.
    if (!placed_ && !options_.usesWindowPositioning && width() > 0 && height() > 0) {
        restoreFrame();
        placed_ = true;
    }
    placeCard();
}

void DraggableTeleprompterView::showEvent(QShowEvent*) {
    // The mode may have changed while the card was hidden.
    bar_->setIslandMode(hooks_.isIslandMode && hooks_.isIslandMode());
    requestPermissionsIfShown();
}

void DraggableTeleprompterView::beginMove() {
    if (options_.usesWindowPositioning) return;
    interacting_ = true;
    scriptArea_->setInteracting(true);
    startPos_ = position_;
}

void DraggableTeleprompterView::moveBy(QPointF translation) {
    if (!interacting_) return;
    // The translation is the total since the press, not a step. From (20, 30), calls with (5, 0)
    // and then (12, 0) end at (32, 30).
    position_ = startPos_ + translation;
    placeCard();
}

void DraggableTeleprompterView::endMove() {
    interacting_ = false;
    scriptArea_->setInteracting(false);
    saveFrame();
}

void DraggableTeleprompterView::beginResize(CardHandle handle) {
    if (!hasResizeHandles()) return;
    interacting_ = true;
    scriptArea_->setInteracting(true);
    dragHandle_ = handle;
    // Like startPos_ for moves, this stays fixed during the drag, so each resizeBy() works from
    // the original frame and no rounding adds up.
    startFrame_ = cardFrame();
}

void DraggableTeleprompterView::resizeBy(QPointF t) {
    if (!interacting_ || !dragHandle_) return;
    const QRectF f = resizedCardFrame(startFrame_, *dragHandle_, t.x(), t.y());
    position_ = f.topLeft();
    size_ = f.size();
    placeCard();
}

void DraggableTeleprompterView::endResize() {
    interacting_ = false;
    scriptArea_->setInteracting(false);
    dragHandle_.reset();
    saveFrame();
}

void DraggableTeleprompterView::setHoverHandle(std::optional<CardHandle> handle) {
    // A cursor is on the stack exactly while hoverHandle_ is set. Returning on an unchanged handle
    // keeps repeated hover events from pushing more; going from left to top pops one and pushes
    // the other.
    if (handle == hoverHandle_) return;
    if (hoverHandle_) ui::kit::pushOrPopCursor(false);
    hoverHandle_ = handle;
    if (hoverHandle_) ui::kit::pushOrPopCursor(true, handleCursor(*hoverHandle_));
}

void DraggableTeleprompterView::mousePressEvent(QMouseEvent* e) {
    const auto handle = hasResizeHandles() ? cardHandleAt(cardFrame(), e->position()) : std::nullopt;
    // Ignoring the event lets it travel on to the parent, so a press beside the handles is not
    // consumed here.
    if (!handle || e->button() != Qt::LeftButton) return e->ignore();
    e->accept();
    pressAt_ = e->globalPosition();
    beginResize(*handle);
}

void DraggableTeleprompterView::mouseMoveEvent(QMouseEvent* e) {
    // A drag stays with the handle it began on, even when the pointer leaves that zone or crosses
    // another.
    if (dragHandle_) {
        e->accept();
        return resizeBy(e->globalPosition() - pressAt_);
    }
    setHoverHandle(hasResizeHandles() ? cardHandleAt(cardFrame(), e->position()) : std::nullopt);
    e->ignore();
}

void DraggableTeleprompterView::mouseReleaseEvent(QMouseEvent* e) {
    if (!dragHandle_) return e->ignore();
    e->accept();
    endResize();
}

void DraggableTeleprompterView::leaveEvent(QEvent*) {
    // During a resize the pointer may run ahead of the card, so the cursor is kept until the drag
    // is over.
    if (!dragHandle_) setHoverHandle(std::nullopt);
}

bool DraggableTeleprompterView::eventFilter(QObject* watched, QEvent* e) {
    // The handles reach 4 points into the card: presses and hovers there come to the card's
    // face (its children leave those margins to it) and are handled as on the container.
    if (watched != card_) return false;
    const auto type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* m = static_cast<QMouseEvent*>(e);
    // cardHandleAt() compares with cardFrame(), which is in container coordinates, so the position
    // is mapped from the card first. The global position stays as it is, since drags are measured
    // with it.
    QMouseEvent mapped(type, card_->mapTo(this, m->position()), m->scenePosition(), m->globalPosition(),
                       m->button(), m->buttons(), m->modifiers());
    mapped.ignore();
    if (type == QEvent::MouseButtonPress)
        mousePressEvent(&mapped);
    else if (type == QEvent::MouseMove)
        mouseMoveEvent(&mapped);
    else
        mouseReleaseEvent(&mapped);
    // The card's face loses the event only if a handler accepted it, that is, if it belongs to a
    // handle drag; hovers still go through.
    return mapped.isAccepted();
}

void DraggableTeleprompterView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF frame = cardFrame();
    const double dpr = ui::kit::paintingPixelRatio(p);
    // The container paints the shadow because the card's widget cannot draw outside its own
    // rectangle. The image is placed 20 up and left, matching the 20 passed here: for a card at
    // (50, 60) it starts at (30, 40).
    const QImage shadow =
        ui::kit::roundedRectShadow(frame.size(), 12, 20, ui::kit::withOpacity(Qt::black, 0.5), dpr);
    p.drawImage(frame.topLeft() - QPointF(20, 20), shadow);
}

} // namespace zavoro::ui::teleprompter
