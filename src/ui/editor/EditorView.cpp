/*
 * Hosts the whole editor: it owns the editor state and its helpers and lays out preview, divider,
 * timeline, tool strip and one side panel around them. Construction makes the state and a loading
 * notice; the first show queues load(), which hands the project to the state and builds the real
 * views. From then on a change of the active panel reaches showPanel(), which swaps the panel and
 * starts a slide. Each step of the slide changes one width and runs layoutChildren(), the single
 * place where child geometry is set. On destruction the views must go before the state they refer
 * to.
 */
#include "ui/editor/EditorView.h"

#include "core/Scheduler.h"
#include "editor/EditorMedia.h"
#include "editor/EditorViewModel.h"
#include "editor/PlayerPreview.h"
#include "project/ProjectRepository.h"
#include "ui/editor/DialogFileChooser.h"
#include "ui/editor/EditorExportPanel.h"
#include "ui/editor/EditorExportRun.h"
#include "ui/editor/EditorKeyMonitor.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/EditorPanelShadow.h"
#include "ui/editor/EditorPreviewView.h"
#include "ui/editor/EditorToolbar.h"
#include "ui/editor/ImportMediaButton.h"
#include "ui/editor/ResizableDivider.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/FixedTooltip.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/EditorPanels.h"
#include "ui/properties/PropertyPanels.h"
#include "ui/timeline/EditorTimelineView.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zavoro::ui::editor {

using zavoro::editor::ActivePanel;
namespace L = editor_layout;

namespace {
constexpr double kSlideResponse = 0.3;
constexpr double kSlideDamping = 0.85;
constexpr double kFocusDelay = 0.1;

// Maps the tooltip kit's edge to the editor state's own enum of the same four names. The switch
// goes by name, so the two enums need not share an order; the return after it is for a value
// outside the enum.
zavoro::editor::FixedTooltipEdge toEditorEdge(ui::kit::FixedTooltipEdge edge) {
    switch (edge) {
    case ui::kit::FixedTooltipEdge::left:
        return zavoro::editor::FixedTooltipEdge::left;
    case ui::kit::FixedTooltipEdge::right:
        return zavoro::editor::FixedTooltipEdge::right;
    case ui::kit::FixedTooltipEdge::top:
        return zavoro::editor::FixedTooltipEdge::top;
    case ui::kit::FixedTooltipEdge::bottom:
        return zavoro::editor::FixedTooltipEdge::bottom;
    }
    return zavoro::editor::FixedTooltipEdge::top;
}

} // namespace

// The main area: the glow behind the preview, the divider and the timeline.
class EditorMainArea : public QWidget {
public:
    EditorMainArea(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setObjectName(QStringLiteral("editorMainArea"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const kit::ThemeColors& c = theme_.colors();
        p.fillRect(rect(), c.backgroundPrimary);
        // The glow: an ellipse of the accent fading out from its centre. The blur of 80 that
        // softens its edge is folded into a gradient that reaches past the ellipse.
        const QRectF glow = L::glowRect(size());
        // An empty area would make the scale below divide by zero.
        if (glow.width() <= 0) return;
        p.setRenderHint(QPainter::Antialiasing);
        p.save();
        p.translate(glow.center());
        // Squeezes the vertical axis so that the circle drawn below comes out as the ellipse of
        // the glow's proportions; a radial gradient alone is round.
        p.scale(1.0, glow.height() / glow.width());
        const double r = 0.4 * width() + 80;
        QRadialGradient g(QPointF(0, 0), r);
        g.setColorAt(0.0, ui::kit::withOpacity(c.accentPrimary, 0.08));
        // The middle stop sits where the unblurred ellipse would end. At a width of 1000 the
        // radius is 0.4 * 1000 + 80 = 480, so the stop is at 400 / 480, about 0.83, and the last
        // 80 fade to nothing.
        g.setColorAt(0.4 * width() / r, ui::kit::withOpacity(c.accentPrimary, 0.03));
        g.setColorAt(1.0, ui::kit::withOpacity(c.accentPrimary, 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(0, 0), r, r);
        p.restore();
    }

private:
    kit::ThemeManager& theme_;
};

EditorView::EditorView(const EditorEnvironment& environment, project::ProjectPtr project, QWidget* parent)
    : QWidget(parent), env_(environment), project_(std::move(project)),
      timelineHeight_(L::defaultTimelineHeight) {
    setObjectName(QStringLiteral("editorView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    scheduler_ = env_.services.scheduler;
    // The environment may bring its own scheduler, which is then borrowed. Otherwise the view owns
    // one, and scheduler_ points to whichever is in use.
    if (!scheduler_) {
        ownScheduler_ = std::make_unique<core::TimerScheduler>();
        scheduler_ = ownScheduler_.get();
    }
    // A copy, so that the gaps can be filled without changing the environment. Scheduler and
    // preview must be set in it before the state is built from it.
    zavoro::editor::EditorServices services = env_.services;
    services.scheduler = scheduler_;
    // player_ stays null when the environment supplies a preview. buildLayout() then gives the
    // preview view no player to draw from.
    if (!services.preview) {
        player_ = std::make_unique<zavoro::editor::PlayerPreview>();
        services.preview = player_.get();
    }
    vm_ = std::make_unique<zavoro::editor::EditorViewModel>(services);
    tooltips_ = std::make_unique<ui::kit::FixedTooltipHost>();
    run_ = std::make_unique<EditorExportRun>(*vm_, env_);
    keys_ = std::make_unique<EditorKeyMonitor>(*vm_);
    // The editor state keeps the tooltip on show, as the views publish it.
    connect(tooltips_.get(), &ui::kit::FixedTooltipHost::stateChanged, this, [this] {
        const auto& s = tooltips_->state();
        if (!s) {
            vm_->tooltipState.set(std::nullopt);
            return;
        }
        const QRectF a = s->anchor;
        vm_->tooltipState.set(zavoro::editor::FixedTooltipState{
            s->id, s->text, zavoro::timeline::Rect{a.x(), a.y(), a.width(), a.height()},
            toEditorEdge(s->preferredEdge)});
    });

    auto* loading = new QWidget(this);
    loading->setObjectName(QStringLiteral("editorLoading"));
    auto* ll = new QVBoxLayout(loading);
    ll->addStretch(1);
    auto* spinner = new QProgressBar(loading);
    // An equal minimum and maximum make the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    auto* text = new QLabel(QStringLiteral("Loading project..."), loading);
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, env_.theme.colors().textSecondary);
    text->setPalette(pal);
    ll->addWidget(spinner, 0, Qt::AlignHCenter);
    ll->addWidget(text, 0, Qt::AlignHCenter);
    ll->addStretch(1);
    loading_ = loading;

    connect(&env_.theme, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    // Panel changes announced while the project is still loading are ignored, as there is no
    // layout to put a panel in. buildLayout() picks up whichever panel is active by then.
    connect(vm_.get(), &zavoro::editor::PropertyOwner::propertyChanged, this, [this](const char* name) {
        if (loaded_ && QLatin1String(name) == QLatin1String("activePanel")) showPanel(vm_->activePanel());
    });
}

// Left to Qt, the child widgets would be deleted by the QWidget base destructor, after this
// class's members and with them the editor state are gone. So the views are deleted by hand first,
// and the state is cleaned up last, if a load was begun and it holds a project.
EditorView::~EditorView() {
    keys_->setInstalled(false);
    // The hosted views go before the editor state they read.
    delete overlay_;
    delete panel_;
    delete main_;
    delete toolbar_;
    delete shadow_;
    overlay_ = nullptr;
    main_ = nullptr;
    toolbar_ = nullptr;
    shadow_ = nullptr;
    if (loadStarted_ && vm_->project()) (void)vm_->cleanup();
}

void EditorView::discardProject() {
    vm_->discardProject();
}

// Null until load() has run, because the main area is made in buildLayout().
QWidget* EditorView::mainArea() const {
    return main_;
}

void EditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keys_->setInstalled(true);
    // A view can be shown many times, but the project is loaded once. Later shows only install the
    // key monitor again, which hideEvent() took out.
    if (loadStarted_) return;
    loadStarted_ = true;
    QPointer<EditorView> self(this);
    // Queued rather than called, so that showEvent() returns first and the load runs from the
    // event loop with the loading notice already in place.
    QTimer::singleShot(0, this, [self] {
        if (self) self->load();
    });
}

void EditorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    keys_->setInstalled(false);
}

void EditorView::load() {
    vm_->loadProject(project_, &env_.repository);
    // Set between the two calls: changes during loadProject() are skipped by the listener, and
    // those after it go to showPanel().
    loaded_ = true;
    buildLayout();
    // The scheduler may belong to the environment and outlive this view, so the callback checks
    // that the view still exists.
    QPointer<EditorView> self(this);
    scheduler_->schedule(kFocusDelay, [self] {
        if (self) self->setFocus(Qt::OtherFocusReason);
    });
}

void EditorView::buildLayout() {
    delete loading_;
    loading_ = nullptr;
    main_ = new EditorMainArea(env_.theme, this);
    preview_ = new EditorPreviewView(*vm_, env_.theme, player_ ? &player_->player() : nullptr, *scheduler_,
                                     env_.clock, main_);
    // The drag starts from the height shown (the chosen one within the window's limits).
    divider_ = new ResizableDivider(
        env_.theme,
        [this] {
            // Works from the window's height at the moment the drag begins, not at construction. A
            // chosen height outside the present limits is clamped, so the divider does not jump
            // when it is grabbed.
            const L::TimelineLimits limits = L::timelineLimits(height());
            return std::clamp(timelineHeight_, limits.min, limits.max);
        },
        [this](double h) { setTimelineHeight(h); }, L::minTimelineHeight, L::maxTimelineHeight, main_);
    timelineFiles_ = env_.fileChooser ? env_.fileChooser(this) : std::make_unique<DialogFileChooser>(this);
    // Gets the tooltip host, the scheduler and the file chooser as plain pointers, so all three
    // have to outlive the timeline view.
    timeline_ = new timeline::EditorTimelineView(*vm_, env_.theme,
                                                 ui::timeline::TimelineServices{env_.services.settings,
                                                                                tooltips_.get(), scheduler_,
                                                                                timelineFiles_.get()},
                                                 main_);
    // The preview takes the room the rows do not use, until the divider is dragged.
    timelineHeight_ =
        L::openingTimelineHeight(static_cast<timeline::EditorTimelineView*>(timeline_)->heightForRows());
    toolbar_ = new EditorToolbar(*vm_, env_.theme, *tooltips_, *scheduler_, this);
    import_ = new ImportMediaButton(vm_->media(), env_.theme, env_.fileChooser, toolbar_);
    // Set once import_ exists, since the handler uses it without a check.
    toolbar_->setImportHandler([this](ui::kit::AppButton* button) { import_->toggleMenu(button); });
    shadow_ = new EditorPanelShadow(this);
    shadow_->hide();
    overlay_ = new ui::kit::FixedTooltipOverlay(*tooltips_, env_.theme, this);
    slide_ = new ui::kit::SpringAnimation(kSlideResponse, kSlideDamping, this);
    // The slide animates only a width; each value moves the panel and resizes the main area with
    // it.
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        shownPanelWidth_ = v.toDouble();
        layoutChildren();
    });
    // Also runs at the end of an opening slide, hence the test for none. On closing, the panel is
    // kept until now so that it can be seen sliding out.
    connect(slide_, &QVariantAnimation::finished, this, [this] {
        if (panelShown_ == ActivePanel::none && panel_) {
            panel_->deleteLater();
            panel_ = nullptr;
            shadow_->hide();
        }
    });
    // Children added to a parent that is already visible stay hidden until shown. The shadow is
    // left out, as it belongs to an open panel.
    for (QWidget* w :
         {static_cast<QWidget*>(main_), static_cast<QWidget*>(toolbar_), static_cast<QWidget*>(overlay_)})
        w->show();
    showPanel(vm_->activePanel());
    // A panel that is active at the start appears at full width at once instead of sliding in.
    finishAnimations();
    layoutChildren();
    overlay_->raise();
}

// Builds the widget for a panel as a child of this view. The close callbacks hold a bare pointer
// to the editor state, which is valid because the destructor deletes the panel before the state.
// For a property panel, value() throws if there is none for the given kind, so showPanel() does
// not call this for none.
QWidget* EditorView::makePanel(ActivePanel panel) {
    if (panel == ActivePanel::exportPanel) {
        zavoro::editor::EditorViewModel* vm = vm_.get();
        return new EditorExportPanel(
            *vm_, env_.theme, env_.services.settings, *run_, [vm] { vm->closePanel(); }, this);
    }
    if (ui::panels::buildsPanel(panel)) {
        // Made for the first panel that needs it and kept for later ones, so it outlives each
        // single panel.
        if (!panelFiles_)
            panelFiles_ =
                env_.fileChooser ? env_.fileChooser(this) : std::make_unique<DialogFileChooser>(this);
        return ui::panels::makeEditorPanel(panel,
                                           {*vm_, env_.theme, panelFiles_.get(), env_.services.preferences,
                                            env_.services.settings, env_.services.speechModels},
                                           this);
    }
    // Every other panel is one of the selected clip's property panels, framed with its title and
    // a close button.
    const ui::properties::PropertyPanel item =
        ui::properties::makePropertyPanel(panel, *vm_, env_.theme).value();
    zavoro::editor::EditorViewModel* vm = vm_.get();
    return new ui::panels::EditorPanelContainer(
        env_.theme, item.title, {}, [vm] { vm->closePanel(); }, item.content, this);
}

void EditorView::showPanel(ActivePanel panel) {
    if (!main_) return;
    // Nothing to do if the same panel is asked for and is there, or if none is asked for and none
    // is shown.
    if (panel == panelShown_ && (panel == ActivePanel::none || panel_)) return;
    panelShown_ = panel;
    const double target = L::sidePanelWidth(panel);
    if (panel != ActivePanel::none) {
        // A new panel starts from its defaults each time it is shown.
        delete panel_;
        panel_ = makePanel(panel);
        panel_->setFixedWidth(L::sidePanelWidth(panel));
        panel_->show();
        shadow_->show();
    }
    // Starts from the width on screen, not from zero. Opening a panel while another is still
    // sliding out goes on from where that slide had got to.
    slide_->animateTo(shownPanelWidth_, target);
    layoutChildren();
    // A newly made child lies on top of its siblings, so strip and tooltips are lifted above the
    // panel again.
    toolbar_->raise();
    overlay_->raise();
}

// Jumps to the end state of a slide. An animation stopped before its end does not emit finished,
// so the removal of a closed panel is done here as well.
void EditorView::finishAnimations() {
    if (!slide_) return;
    if (slide_->state() == QAbstractAnimation::Running) {
        slide_->stop();
        shownPanelWidth_ = L::sidePanelWidth(panelShown_);
        if (panelShown_ == ActivePanel::none && panel_) {
            delete panel_;
            panel_ = nullptr;
            shadow_->hide();
        }
    } else {
        shownPanelWidth_ = L::sidePanelWidth(panelShown_);
    }
    layoutChildren();
}

void EditorView::setTimelineHeight(double height) {
    timelineHeight_ = height;
    layoutChildren();
}

// Fits the chosen height to the window at each call and leaves timelineHeight_ as it was. A window
// made low and then high again therefore gets its former timeline height back.
double EditorView::effectiveTimelineHeight() const {
    return L::fittedTimelineHeight(timelineHeight_, height());
}

void EditorView::layoutChildren() {
    if (loading_) loading_->setGeometry(rect());
    if (!main_) return;
    const int w = width();
    const int h = height();
    const int strip = L::toolStripWidth;
    // The spring is damped below 1 and can swing past its target, so a closing slide may give a
    // width under zero.
    const int panelShare = int(std::lround(std::max(0.0, shownPanelWidth_)));
    // Panel share, strip and main area add up to the window's width. With a window of 1200, a
    // strip of 48 and a share of 300, the main area gets 852.
    const int mainWidth = std::max(0, w - strip - panelShare);
    main_->setGeometry(0, 0, mainWidth, h);
    toolbar_->setGeometry(w - strip, 0, strip, h);
    if (panel_) {
        const int pw = panel_->width();
        // The panel keeps its full width and only moves. With a share of 100 a panel of 300 starts
        // 100 left of the strip; the rest lies under the strip, which is raised afterwards, or
        // beyond the window's edge.
        panel_->setGeometry(w - strip - panelShare, 0, pw, h);
        shadow_->setGeometry(EditorPanelShadow::shadowGeometry(panel_->x(), h));
        shadow_->raise();
    }
    toolbar_->raise();

    // Rounded once and used for both the preview's height and the timeline's, so that no gap or
    // overlap of a pixel opens between them.
    const int timelineH = int(std::lround(effectiveTimelineHeight()));
    const int previewH = std::max(0, h - timelineH - L::dividerHeight);
    preview_->setGeometry(
        QRect(0, 0, mainWidth, previewH)
            .adjusted(L::previewPadding, L::previewPadding, -L::previewPadding, -L::previewPadding));
    const L::TimelineLimits limits = L::timelineLimits(h);
    // The limits depend on the window's height, so they are renewed at each layout to keep a drag
    // within what fits.
    divider_->setLimits(limits.min, limits.max);
    divider_->setGeometry(0, previewH, mainWidth, L::dividerHeight);
    divider_->raise();
    timeline_->setGeometry(0, previewH + L::dividerHeight, mainWidth, timelineH);
    if (overlay_) overlay_->raise();
}

void EditorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void EditorView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), env_.theme.colors().backgroundPrimary);
}

} // namespace zavoro::ui::editor
