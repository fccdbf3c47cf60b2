/*
 * Shows the video preview as three stacked widgets of equal geometry: the picture, the overlay
 * controls and a veil layer that paints stills, messages and the frame. Property changes of the
 * view model feed the fades object, and each one ends in a repaint that reads the opacities back
 * from it. A timer repeats that repaint only while a fade is running and the view is visible. The
 * view itself paints just the ground beside the picture.
 */
#include "ui/editor/EditorPreviewView.h"

#include "editor/EditorViewModel.h"
#include "preview/PreviewPlayer.h"
#include "ui/editor/OverlayControlsLayer.h"
#include "ui/editor/PreviewGeometry.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/preview/PreviewView.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>

namespace zavoro::ui::editor {

namespace {
// Gives seconds since this call. The timer is held by a shared pointer because std::function
// copies its callable: the copy given to the fades and the one kept here then count from the same
// start.
std::function<double()> monotonicClock() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return double(timer->nsecsElapsed()) / 1e9; };
}
} // namespace

// Over the picture and the boxes: the still, the veils, the rounded corners and the outline.
// It takes no pointer events.
class EditorPreviewView::Veils : public QWidget {
public:
    explicit Veils(EditorPreviewView& owner) : QWidget(&owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a ground of its own, the layer lets the picture and the boxes show wherever it
        // paints nothing.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        const PreviewFades& f = owner_.fades_;
        const kit::ThemeColors& c = owner_.theme_.colors();
        // A default QSize is invalid and equals no real widget size, so the first paint builds the
        // paths.
        if (cachedSize_ != size()) {
            // The rounded frame's paths, made once per size: the clip and what lies outside it.
            cachedSize_ = size();
            shape_ = ui::kit::continuousRoundedRect(area, 8);
            QPainterPath all;
            all.addRect(area);
            corners_ = all.subtracted(shape_);
            // Inset by half a pixel so the one-pixel pen lies wholly inside the widget instead of
            // being cut at its edge.
            outline_ = ui::kit::continuousRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 8);
        }
        const bool veiled = f.stillOpacity() > 0 || f.analysisVeilOpacity() > 0 ||
                            f.rebuildVeilOpacity() > 0 || f.loadingVeilOpacity() > 0;
        p.save();
        // A clip by a curved path costs a mask of the whole area: only while something is veiled.
        if (veiled) p.setClipPath(shape_);
        // The veils are painted in a fixed order, each over the ones before it: still, analysis,
        // rebuild, loading. Each block sets the opacity back to 1 so that the next starts from a
        // known state.
        const double still = f.stillOpacity();
        if (still > 0 && !owner_.still_.isNull()) {
            p.setOpacity(still);
            // The black hides the live picture where the still does not reach, as when its shape
            // differs from the area's.
            p.fillRect(area, Qt::black);
            // The whole still fits inside the area: 1920 by 1080 in an area of 800 by 800 becomes
            // 800 by 450, with 175 of black above and below.
            const QSizeF fitted = QSizeF(owner_.still_.size()).scaled(area.size(), Qt::KeepAspectRatio);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                        owner_.still_);
            p.setOpacity(1);
        }
        if (const double a = f.analysisVeilOpacity(); a > 0) {
            p.setOpacity(a);
            p.fillRect(area, QColor(0, 0, 0, qRound(0.55 * 255)));
            p.setPen(c.textPrimary);
            p.setFont(ui::kit::font(ui::kit::TextStyle::title3, QFont::DemiBold));
            p.drawText(area, Qt::AlignCenter, QStringLiteral("Analyzing..."));
            p.setOpacity(1);
        }
        if (const double r = f.rebuildVeilOpacity(); r > 0) {
            p.setOpacity(r);
            p.fillRect(area, QColor(0, 0, 0, qRound(0.15 * 255)));
            const double w = area.width();
            // The light band is half the area wide and its left edge sits at the offset times the
            // width: at 800 wide, an offset of 0.5 puts it from 400 to 800.
            const QRectF band(f.shimmerOffset() * w, 0, w / 2, area.height());
            QLinearGradient g(band.topLeft(), band.topRight());
            g.setColorAt(0, QColor(255, 255, 255, 0));
            g.setColorAt(0.5, QColor(255, 255, 255, qRound(0.08 * 255)));
            g.setColorAt(1, QColor(255, 255, 255, 0));
            p.fillRect(band, g);
            p.setOpacity(1);
        }
        // The opacity declared in this condition is also in scope in the else branch, so both
        // loading looks fade by the same value and only one of them is painted.
        if (const double l = f.loadingVeilOpacity(); l > 0 && owner_.vm_.videoLoadError()) {
            // Loading failed: a warning sign above what went wrong, instead of the ring.
            p.setOpacity(l);
            p.fillRect(area, QColor(0, 0, 0, qRound(0.7 * 255)));
            const QPointF centre = area.center() - QPointF(0, 16);
            ui::kit::icons::draw(p, QRectF(centre - QPointF(16, 16), QSizeF(32, 32)),
                                 u"exclamationmark.triangle.fill", 30, kit::design::errorRed());
            // The veil is black in either palette: the dark palette's text colour reads on it.
            p.setPen(kit::ThemeColors::dark().textPrimary);
            p.setFont(ui::kit::font(ui::kit::TextStyle::subheadline));
            // The message may wrap over several lines, with 24 free on each side. In an area 400
            // high it starts at 216 and ends by 392, which leaves 8 at the bottom.
            p.drawText(
                QRectF(area.left() + 24, centre.y() + 32, area.width() - 48, area.bottom() - centre.y() - 40),
                Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, *owner_.vm_.videoLoadError());
            p.setOpacity(1);
        } else if (l > 0) {
            p.setOpacity(l);
            p.fillRect(area, QColor(0, 0, 0, qRound(0.7 * 255)));
            // A ring turning once a second, in the accent colour, above the text.
            const QPointF centre = area.center() - QPointF(0, 16);
            const double radius = 15;
            p.setPen(QPen(ui::kit::withOpacity(c.accentPrimary, 0.25), 3));
            p.drawEllipse(centre, radius, radius);
            // Only the fraction of the second counts: at 2.25 s the angle is 90 degrees. Qt's arcs
            // use sixteenths of a degree and run counter-clockwise for positive values, so the
            // minus sign turns the ring clockwise. The arc itself spans a quarter circle.
            const int angle = int(std::fmod(owner_.clock_(), 1.0) * 360);
            p.setPen(QPen(c.accentPrimary, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), -angle * 16,
                      90 * 16);
            p.setPen(c.textSecondary);
            p.setFont(ui::kit::font(ui::kit::TextStyle::subheadline));
            p.drawText(QRectF(area.left(), centre.y() + radius + 16, area.width(), 24),
                       Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Loading video..."));
            p.setOpacity(1);
        }
        // The clip has to go before the corners are filled, since they lie outside it and would
        // otherwise not be painted while a veil shows.
        p.restore();
        // Outside the rounded corners the main area shows through; the outline goes on top.
        p.fillPath(corners_, c.backgroundPrimary);
        p.setPen(QPen(c.buttonOutline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline_);
    }

private:
    EditorPreviewView& owner_;
    QSize cachedSize_;
    QPainterPath shape_;
    QPainterPath corners_;
    QPainterPath outline_;
};

// The fades are built from clock_, so clock_ has to be declared ahead of fades_ in the class.
// Without a clock from the caller the monotonic one is used; a test can pass its own to control
// the fades.
EditorPreviewView::EditorPreviewView(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                                     zavoro::preview::PreviewPlayer* player, core::Scheduler& scheduler,
                                     std::function<double()> clock, QWidget* parent)
    : QWidget(parent), vm_(viewModel), theme_(theme), player_(player),
      clock_(clock ? std::move(clock) : monotonicClock()), fades_(clock_) {
    setObjectName(QStringLiteral("editorPreview"));
    setAccessibleName(QStringLiteral("Preview"));
    // It paints its own ground beside the picture: nothing under it is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture_ = new preview::PreviewView(this);
    picture_->setMinimumSize(0, 0);
    picture_->setPlayer(player);
    // Siblings created later lie on top, so this order puts the controls over the picture and the
    // veils over both.
    controls_ = new OverlayControlsLayer(vm_, scheduler, this);
    controls_->setVisible(player != nullptr);
    veils_ = new Veils(*this);
    // About 60 repaints a second while something fades.
    frameTimer_.setInterval(16);
    connect(&frameTimer_, &QTimer::timeout, this, &EditorPreviewView::animate);

    // A video size of 0 by 0 stands for a video still loading. The fades start from the current
    // state here, because the handler below only hears of later changes.
    fades_.startAt(vm_.videoSize().width == 0 && vm_.videoSize().height == 0, vm_.isAnalyzing());
    // Properties arrive by name, and names not listed here are ignored. The comparison is by text,
    // so a renamed property has to be renamed here as well.
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this, [this](const char* name) {
        const QLatin1String n(name);
        if (n == QLatin1String("outputAspectRatio"))
            relayout();
        else if (n == QLatin1String("isRebuildingComposition"))
            rebuildingChanged();
        else if (n == QLatin1String("isAnalyzing")) {
            fades_.setAnalyzing(vm_.isAnalyzing());
            animate();
        } else if (n == QLatin1String("videoSize")) {
            fades_.setLoadingVideo(vm_.videoSize().width == 0 && vm_.videoSize().height == 0);
            describeLoading();
            animate();
        } else if (n == QLatin1String("videoLoadError")) {
            describeLoading();
            animate();
        }
    });
    // Both widgets paint with theme colours, and each needs its own repaint.
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] {
        update();
        veils_->update();
    });
    describeLoading();
    animate();
}

EditorPreviewView::~EditorPreviewView() = default;

// Gives assistive tools the same message the loading veil paints: the error if there is one, else
// the loading text, and nothing once the video has a size.
void EditorPreviewView::describeLoading() {
    const bool loading = vm_.videoSize().width == 0 && vm_.videoSize().height == 0;
    const QString text =
        !loading ? QString() : vm_.videoLoadError().value_or(QStringLiteral("Loading video..."));
    if (text != accessibleDescription()) setAccessibleDescription(text);
}

bool EditorPreviewView::isHDR() const {
    return vm_.project() && vm_.project()->recordedColorMode() == QLatin1String("hdr");
}

// Rounded outward to whole pixels, so the widgets cover the fitted area fully even when its edges
// fall between pixels.
QRect EditorPreviewView::previewArea() const {
    return fittedPreviewArea(rect(), vm_.outputAspectRatio()).toAlignedRect();
}

void EditorPreviewView::relayout() {
    const QRect area = previewArea();
    picture_->setGeometry(area);
    controls_->setGeometry(area);
    veils_->setGeometry(area);
    update();
}

void EditorPreviewView::rebuildingChanged() {
    const bool now = vm_.isRebuildingComposition();
    // A repeated notice with the same value must not restart the fade or replace the still halfway
    // through a rebuild.
    if (now == rebuilding_) return;
    rebuilding_ = now;
    if (now) {
        // Every rebuild freezes on the frame shown as it begins.
        if (player_) {
            const QImage frame = player_->currentFrame();
            // If the player has no frame now, the still of an earlier rebuild is kept, and the
            // fades are told whether there is any still to show.
            if (!frame.isNull()) still_ = frame;
        }
        fades_.rebuildStarted(!still_.isNull());
    } else {
        fades_.rebuildEnded();
    }
    animate();
}

// Each change and each timer tick comes through here. The repaint comes first, so the final state
// is drawn even on the tick that finds the fade finished and stops the timer.
void EditorPreviewView::animate() {
    veils_->update();
    if (fades_.isAnimating() && isVisible()) {
        if (!frameTimer_.isActive()) frameTimer_.start();
    } else {
        frameTimer_.stop();
    }
}

QMenu* EditorPreviewView::makeQualityMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("previewQualityMenu"));
    QAction* title = menu->addAction(QStringLiteral("Preview Quality"));
    // Disabled, so it reads as a heading and cannot be chosen.
    title->setEnabled(false);
    title->setFont(ui::kit::font(ui::kit::TextStyle::caption));
    for (core::PreviewResolution r : core::allCases<core::PreviewResolution>()) {
        QAction* a = menu->addAction(zavoro::editor::qtext(toRaw(r)));
        a->setCheckable(true);
        a->setChecked(r == vm_.previewResolution());
        zavoro::editor::EditorViewModel* vm = &vm_;
        // The choice is captured by value, since the action fires after this function has
        // returned.
        connect(a, &QAction::triggered, this, [vm, r] { vm->setPreviewResolution(r); });
    }
    return menu;
}

void EditorPreviewView::contextMenuEvent(QContextMenuEvent* event) {
    if (!previewArea().contains(event->pos())) return;
    QMenu* menu = makeQualityMenu(this);
    // popup() returns at once while the menu stays open, so the menu deletes itself when it
    // closes; otherwise one would pile up under the view with every right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void EditorPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void EditorPreviewView::paintEvent(QPaintEvent* event) {
    // The editor's main ground around the picture, as the editor behind it paints it.
    QPainter p(this);
    // The picture's area is left out because the child widgets cover it. The rest must be filled,
    // as the view is declared opaque and Qt clears nothing beneath it.
    const QRegion beside = event->region().subtracted(previewArea());
    for (const QRect& r : beside)
        p.fillRect(r, theme_.colors().backgroundPrimary);
}

} // namespace zavoro::ui::editor
