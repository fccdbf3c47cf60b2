/*
 * Builds the strip of playback, tool, snap and zoom controls above the timeline and keeps it in
 * step with the view model. Clicks go to the view model; its property changes come back by name
 * through refresh(), which updates the affected control, while colours and on/off looks are read
 * afresh at each paint. When the strip is resized or the time read-out changes width, refold()
 * measures what fits and hides whole groups from the right. moreMenu() then offers the hidden
 * controls as menu entries, so its thresholds have to follow the folding order.
 */
#include "ui/timeline/TimelineToolbar.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/FixedTooltip.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/timeline/TimelineGeometry.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QSlider>

#include <cstring>
#include <optional>

namespace zavoro::ui::timeline {

using zavoro::editor::EditorViewModel;
using zavoro::timeline::PlaybackState;

// One button with the id it is looked up by. The button belongs to its Qt parent and is only
// pointed at here, while the tooltip is owned and is absent when the toolbar was built without a
// tooltip host or scheduler.
struct TimelineToolbar::Control {
    QString id;
    ui::kit::AppButton* button = nullptr;
    std::unique_ptr<ui::kit::FixedTooltipTarget> tooltip;
};

namespace {

// A time as the read-out shows it: minutes and seconds, then the frame after a "+" and marked
// "f" ("00:05+13f"), so that the three numbers are not read as hours, minutes and seconds.
QString readoutTime(double seconds) {
    // Only the last colon is replaced, so a time with hours keeps its other colons: "00:05:13"
    // gives "00:05+13f" and "1:00:00:07" gives "1:00:00+07f". The timecode must hold at least one
    // colon.
    const QString timecode = zavoro::editor::qtext(zavoro::editor::formatTimecode(seconds));
    const qsizetype frame = timecode.lastIndexOf(QLatin1Char(':'));
    return timecode.left(frame) + QLatin1Char('+') + timecode.mid(frame + 1) + QLatin1Char('f');
}

// The read-out: the playhead's time, "/", the edit's length, in the fixed font.
class TimeReadout : public QWidget {
public:
    TimeReadout(EditorViewModel& vm, kit::ThemeManager& theme, QWidget* parent)
        : QWidget(parent), vm_(vm), theme_(theme) {
        font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font_.setPixelSize(ui::kit::textStyleMetrics(ui::kit::TextStyle::caption).pixelSize);
        // With a fixed policy the layout gives the read-out exactly its size hint, so a new time
        // needs updateGeometry() as well as a repaint, as refresh() does.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(QStringLiteral("Playhead time"));
        setToolTip(QStringLiteral("Playhead time / length: minutes:seconds + frame (30 a second)"));
    }
    QString current() const { return readoutTime(vm_.currentTime()); }
    QString total() const { return readoutTime(vm_.duration()); }
    QSize sizeHint() const override {
        const QFontMetrics fm(font_);
        const QFontMetrics slash(ui::kit::font(ui::kit::TextStyle::caption));
        // Adds up the same pieces, in the same fonts and with the same 4-point gaps, that
        // paintEvent() lays out, plus 2 spare points. A change to one has to be made in the other,
        // or the length is cut off at the right.
        return {fm.horizontalAdvance(current()) + 4 + slash.horizontalAdvance(QStringLiteral("/")) + 4 +
                    fm.horizontalAdvance(total()) + 2,
                std::max(fm.height(), slash.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const kit::ThemeColors& c = theme_.colors();
        const QFontMetrics fm(font_);
        const QFont slashFont = ui::kit::font(ui::kit::TextStyle::caption);
        double x = 0;
        const QRectF r = rect();
        p.setFont(font_);
        p.setPen(c.textPrimary);
        p.drawText(QRectF(x, 0, fm.horizontalAdvance(current()), r.height()), Qt::AlignVCenter, current());
        x += fm.horizontalAdvance(current()) + 4;
        p.setFont(slashFont);
        p.setPen(c.textTertiary);
        const double slashWidth = QFontMetrics(slashFont).horizontalAdvance(QStringLiteral("/"));
        p.drawText(QRectF(x, 0, slashWidth, r.height()), Qt::AlignVCenter, QStringLiteral("/"));
        x += slashWidth + 4;
        // Only the font goes back; the pen stays as set for the slash, which leaves the length in
        // the tertiary colour and the playhead's time in the primary one.
        p.setFont(font_);
        p.drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignVCenter, total());
    }

private:
    EditorViewModel& vm_;
    kit::ThemeManager& theme_;
    QFont font_;
};

// The tool tiles' background.
class ToolGroup : public QWidget {
public:
    ToolGroup(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(ui::kit::continuousRoundedRect(QRectF(rect()), 6), theme_.colors().backgroundSecondary);
    }

private:
    kit::ThemeManager& theme_;
};

class VerticalDivider : public QWidget {
public:
    VerticalDivider(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setFixedSize(1, 20);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme_.colors().buttonOutline); }

private:
    kit::ThemeManager& theme_;
};

// Property names arrive as C strings, where == would compare addresses instead of the text.
bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// A row for one group of the strip's controls, with no margins of its own.
QHBoxLayout* groupRow(QWidget* group, int spacing) {
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // Keeps a group exactly as wide as its contents, so that the size hint refold() measures is
    // also the width the group takes up in the strip.
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return row;
}

} // namespace

TimelineToolbar::TimelineToolbar(EditorViewModel& viewModel, kit::ThemeManager& theme,
                                 ui::kit::FixedTooltipHost* tooltips, core::Scheduler* scheduler,
                                 QWidget* parent)
    : QWidget(parent), vm_(viewModel), theme_(theme), tooltips_(tooltips), scheduler_(scheduler) {
    setFixedHeight(int(kTimelineToolbarHeight));
    setAccessibleName(QStringLiteral("Timeline toolbar"));
    auto* row = new QHBoxLayout(this);
    // The play disc (32) and the tool tiles (28) are taller than the 24 points the 10-point
    // insets leave: every control is centred in the whole 44-point strip instead.
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(16);

    // Symbol and colour are passed as functions and called at every paint, so a theme change needs
    // only a repaint and not a rebuilt button.
    const auto symbolLabel = [](std::function<QString()> symbol, double size, std::function<QColor()> color) {
        return [symbol, size, color](QPainter& p, const QRectF& r) {
            ui::kit::icons::draw(p, r, symbol(), size, color());
        };
    };
    const auto secondary = [this] { return theme_.colors().textSecondary; };
    // Captures the bare pointer, which is valid for as long as the button lives only because the
    // callers pass string literals.
    const auto fixed = [](const char* s) { return [s] { return QString::fromLatin1(s); }; };

    auto* transport = new QHBoxLayout;
    transport->setSpacing(8);
    transport->addWidget(addButton(QStringLiteral("playback-back"), QStringLiteral("Skip backward"), {20, 24},
                                   symbolLabel(fixed("backward.fill"), 14, secondary),
                                   [this] { vm_.skipBackward(); }));
    transport->addWidget(addButton(
        QStringLiteral("playback-toggle"), QStringLiteral("Play"), {32, 32},
        [this](QPainter& p, const QRectF& r) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            // Half of 32 is taken off the centre on each axis, so the disc stays round and centred
            // whatever rectangle the button hands over. The icon is then drawn into the disc.
            const QRectF disc(r.center() - QPointF(16, 16), QSizeF(32, 32));
            p.setPen(Qt::NoPen);
            p.setBrush(theme_.colors().accentPrimary);
            p.drawEllipse(disc);
            p.restore();
            // The state is read while painting; refresh("playbackState") therefore only has to
            // call update() to swap the play and pause icons.
            const bool on = vm_.playbackState() == PlaybackState::playing;
            ui::kit::icons::draw(p, disc, on ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), 16,
                                 Qt::white);
        },
        [this] {
            if (vm_.playbackState() == PlaybackState::playing)
                vm_.pause();
            else
                vm_.play();
        }));
    transport->addWidget(addButton(QStringLiteral("playback-forward"), QStringLiteral("Skip forward"),
                                   {20, 24}, symbolLabel(fixed("forward.fill"), 14, secondary),
                                   [this] { vm_.skipForward(); }));
    // Undo and redo sit in a widget of their own, inside the transport layout, so that refold()
    // can hide them together while the three playback buttons stay.
    auto* undoGroup = new QWidget(this);
    auto* undoRow = groupRow(undoGroup, 8);
    undoRow->addWidget(addButton(QStringLiteral("undo"), QStringLiteral("Undo (Ctrl+Z)"), {20, 24},
                                 symbolLabel(fixed("arrow.uturn.backward"), 12, secondary),
                                 [this] { vm_.undo(); }));
    undoRow->addWidget(addButton(QStringLiteral("redo"), QStringLiteral("Redo (Ctrl+Shift+Z)"), {20, 24},
                                 symbolLabel(fixed("arrow.uturn.forward"), 12, secondary),
                                 [this] { vm_.redo(); }));
    transport->addWidget(undoGroup);
    row->addLayout(transport);

    readout_ = new TimeReadout(vm_, theme_, this);
    row->addWidget(readout_);
    row->addStretch(1);

    // Makes the painter of a tile that can be on or off. When `active` returns true, the tile gets
    // a background of its active colour at 15 % and the icon in that colour at full strength;
    // otherwise only the icon is drawn, in the tertiary colour.
    const auto tile = [this](const char* symbol, std::function<bool()> active,
                             std::function<QColor()> activeColor) {
        return [this, symbol, active, activeColor](QPainter& p, const QRectF& r) {
            const QRectF box(r.center() - QPointF(14, 12), QSizeF(28, 24));
            const bool on = active();
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            if (on)
                p.fillPath(ui::kit::continuousRoundedRect(box, 4), ui::kit::withOpacity(activeColor(), 0.15));
            p.restore();
            ui::kit::icons::draw(p, box, QString::fromLatin1(symbol), 12,
                                 on ? activeColor() : theme_.colors().textTertiary);
        };
    };
    const auto accent = [this] { return theme_.colors().accentPrimary; };
    const auto orange = [] { return ui::kit::systemColor(ui::kit::SystemColor::orange); };

    auto* tools = new ToolGroup(theme_, this);
    auto* toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(2, 2, 2, 2);
    toolRow->setSpacing(2);
    // Both tiles read the one razor flag, so exactly one of them is lit. Select always clears the
    // flag, while the razor tile flips it, so a second click on it goes back to select.
    toolRow->addWidget(addButton(QStringLiteral("tool-select"), QStringLiteral("Select tool (V)"), {28, 24},
                                 tile(
                                     "cursorarrow", [this] { return !vm_.razorModeEnabled(); }, accent),
                                 [this] { vm_.razorModeEnabled.set(false); }));
    toolRow->addWidget(addButton(QStringLiteral("tool-razor"), QStringLiteral("Razor tool (C)"), {28, 24},
                                 tile(
                                     "scissors", [this] { return vm_.razorModeEnabled(); }, orange),
                                 [this] { vm_.razorModeEnabled.set(!vm_.razorModeEnabled()); }));
    row->addWidget(tools);
    auto* snapGroup = new QWidget(this);
    auto* snapRow = groupRow(snapGroup, 16);
    // The divider is part of the group, so it folds away with the controls it sets apart and
    // leaves no stray line behind.
    snapRow->addWidget(new VerticalDivider(theme_, snapGroup));
    snapRow->addWidget(addButton(QStringLiteral("auto-snap"), QStringLiteral("Disable snap"), {28, 24},
                                 tile(
                                     "arrow.left.and.right.righttriangle.left.righttriangle.right",
                                     [this] { return vm_.autoSnapEnabled(); }, accent),
                                 [this] { vm_.autoSnapEnabled.set(!vm_.autoSnapEnabled()); }));
    row->addWidget(snapGroup);

    auto* zoomGroup = new QWidget(this);
    auto* zoomRow = groupRow(zoomGroup, 16);
    zoomRow->addWidget(new VerticalDivider(theme_, zoomGroup));
    auto* zoom = new QHBoxLayout;
    zoom->setSpacing(8);
    zoomRow->addLayout(zoom);
    zoom->addWidget(addButton(QStringLiteral("zoom-out"), QStringLiteral("Zoom out timeline"), {20, 24},
                              symbolLabel(fixed("minus"), 12, secondary),
                              [this] { vm_.setTimelineZoom(zoomedOut(vm_.timelineZoom())); }));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setAccessibleName(QStringLiteral("Timeline zoom"));
    slider_->setFixedWidth(100);
    // The slider counts in hundredths of the zoom, so the limits 0.25 and 4.0 become 25 and 400.
    slider_->setRange(zoomSliderValue(kMinimumZoom), zoomSliderValue(kMaximumZoom));
    // Set before the signal is connected, so that placing the handle at the start writes nothing
    // back to the view model.
    slider_->setValue(zoomSliderValue(vm_.timelineZoom()));
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // Writes only when the stored zoom stands on another slider step. A zoom finer than a
        // hundredth is thus not rounded just because the slider reports the step it already
        // matches.
        if (zoomSliderValue(vm_.timelineZoom()) != value) vm_.setTimelineZoom(zoomFromSliderValue(value));
    });
    zoom->addWidget(slider_);
    zoom->addWidget(addButton(QStringLiteral("zoom-in"), QStringLiteral("Zoom in timeline"), {20, 24},
                              symbolLabel(fixed("plus"), 12, secondary),
                              [this] { vm_.setTimelineZoom(zoomedIn(vm_.timelineZoom())); }));
    row->addWidget(zoomGroup);

    // What a narrow strip folds away, the rightmost first, into the menu of its last button.
    foldable_ = {{zoomGroup, 16}, {snapGroup, 16}, {tools, 16}, {undoGroup, 8}};
    // Created after `foldable_` is filled, because refold() takes a non-null `more_` as the sign
    // that it may measure the groups.
    more_ = addButton(QStringLiteral("more"), QStringLiteral("More timeline controls"), {28, 24},
                      symbolLabel(fixed("ellipsis"), 14, secondary), [this] { showMoreMenu(); });
    more_->hide();
    row->addWidget(more_);
    moreMenu_ = new QMenu(this);

    // Connected once all controls exist: refresh() looks them up by id and uses most of them
    // without a null check.
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this,
            [this](const char* name) { refresh(name); });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
    // Brings enabled states, names and tooltips in line with the view model, as no change signal
    // has come yet. The razor tiles need no such call because they read their flag when painted,
    // and the slider was set above.
    refresh("undoStack");
    refresh("redoStack");
    refresh("playbackState");
    refresh("autoSnapEnabled");
}

// Defined here because destroying the controls needs the full Control type, which only this file
// has. The members go before the QWidget base deletes its children, so each tooltip is destroyed
// while its button still exists.
TimelineToolbar::~TimelineToolbar() = default;

// Creates the button as a child of the toolbar and records it under `id`; the caller places it in
// a layout, which may move it to a group widget. `text` serves as both accessible name and
// tooltip. Ids have to be unique, since lookups return the first match.
ui::kit::AppButton* TimelineToolbar::addButton(const QString& id, const QString& text, QSize size,
                                               std::function<void(QPainter&, const QRectF&)> paint,
                                               std::function<void()> action) {
    auto control = std::make_unique<Control>();
    control->id = id;
    control->button = new ui::kit::AppButton(theme_, this);
    control->button->setObjectName(id);
    control->button->setCustomLabel(ui::kit::AppButton::CustomLabel{std::move(paint), size});
    control->button->setAction(std::move(action));
    control->button->setAccessibleName(text);
    control->button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    control->button->setFixedSize(size);
    // Both the host and the scheduler are needed for a tooltip. Without either one the pointer
    // stays null, which is why refresh() tests it before each use.
    if (tooltips_ && scheduler_)
        control->tooltip = std::make_unique<ui::kit::FixedTooltipTarget>(
            control->button, id, text, 0.75, ui::kit::FixedTooltipEdge::top, *tooltips_, *scheduler_);
    // The plain pointer is taken before the control is moved into the list, as `control` is empty
    // afterwards.
    ui::kit::AppButton* button = control->button;
    controls_.push_back(std::move(control));
    return button;
}

ui::kit::AppButton* TimelineToolbar::button(const QString& id) const {
    for (const auto& c : controls_)
        if (c->id == id) return c->button;
    return nullptr;
}

// The cast is unchecked and holds because the constructor puts nothing but a TimeReadout in
// `readout_`. Both times come from the functions used for painting, so this text matches what is
// on screen.
QString TimelineToolbar::timeText() const {
    auto* readout = static_cast<TimeReadout*>(readout_);
    return readout->current() + QStringLiteral(" / ") + readout->total();
}

// Handles one changed property by name; names not listed here are ignored. The ids used below must
// match those given in the constructor, since a misspelt one yields a null control that is then
// dereferenced.
void TimelineToolbar::refresh(const char* property) {
    const auto control = [this](const char* id) -> Control* {
        for (const auto& c : controls_)
            if (c->id == QLatin1String(id)) return c.get();
        return nullptr;
    };
    if (is(property, "undoStack") || is(property, "redoStack")) {
        const bool undo = is(property, "undoStack");
        Control* c = control(undo ? "undo" : "redo");
        const bool enabled = undo ? !vm_.undoStack().empty() : !vm_.redoStack().empty();
        c->button->setEnabled(enabled);
        // The tooltip has a disabled state of its own, so it is switched together with the button.
        if (c->tooltip) c->tooltip->setDisabled(!enabled);
    } else if (is(property, "playbackState")) {
        Control* c = control("playback-toggle");
        const bool playing = vm_.playbackState() == PlaybackState::playing;
        c->button->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
        if (c->tooltip) c->tooltip->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
        c->button->update();
    } else if (is(property, "autoSnapEnabled")) {
        Control* c = control("auto-snap");
        const QString text =
            vm_.autoSnapEnabled() ? QStringLiteral("Disable snap") : QStringLiteral("Enable snap");
        c->button->setAccessibleName(text);
        if (c->tooltip) c->tooltip->setText(text);
        c->button->update();
    } else if (is(property, "razorModeEnabled")) {
        control("tool-select")->button->update();
        control("tool-razor")->button->update();
    } else if (is(property, "timelineZoom")) {
        // Moving the handle to follow the view model must not sound like a user's drag: without
        // the blocker, valueChanged would run and could set the zoom again from the slider's
        // coarser, range-limited value.
        const QSignalBlocker block(slider_);
        slider_->setValue(zoomSliderValue(vm_.timelineZoom()));
        // The stored zoom follows whoever changed it.
        if (vm_.timeline().zoom != vm_.timelineZoom())
            vm_.timeline.modify(
                [this](zavoro::timeline::EditorTimeline& doc) { doc.zoom = vm_.timelineZoom(); });
    } else if (is(property, "currentTime") || is(property, "duration")) {
        // In the fixed-width font, times with equally many characters are equally wide: going from
        // "00:05+13f" to "00:05+14f" is a plain repaint, and folding is worked out again only when
        // the width differs.
        readout_->updateGeometry();
        readout_->update();
        // A longer time ("1:00:00") may no longer fit beside what shows.
        if (readout_->sizeHint().width() != readoutWidth_) refold();
    }
}

void TimelineToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refold();
}

// Works out how many groups have to be hidden at the current width and applies it. The playback
// buttons and the read-out always stay, so they form the fixed part: 32 of margins, 16 before the
// read-out, 20 + 32 + 20 of buttons and 2 × 8 between them make 136 points plus the read-out.
void TimelineToolbar::refold() {
    if (!more_) return; // still being built
    const QMargins m = layout()->contentsMargins();
    // The transport's three buttons with their spacing, the read-out after it.
    double fixed = m.left() + m.right() + readout_->sizeHint().width() + 16;
    for (const char* id : {"playback-back", "playback-toggle", "playback-forward"})
        fixed += button(QString::fromLatin1(id))->width();
    fixed += 2 * 8;
    // Stored ahead of the early return below, so refresh() compares later times with the width
    // this result was measured for, even when nothing had to be folded differently.
    readoutWidth_ = readout_->sizeHint().width();
    std::vector<double> groups;
    // The hint comes from the group's own layout, so a hidden group can still be measured and
    // returns once there is room. The zoom group, for example, counts 1 + 16 + 156 points and its
    // 16 of spacing, 189 in all.
    for (const auto& [group, spacing] : foldable_)
        groups.push_back(group->sizeHint().width() + spacing);
    // With a read-out of 120 points everything needs 640. At 500 the zoom group's 189 go and the
    // menu button's 16 + 28 come in, which makes 495, so one group folds.
    const int folded = foldedToolbarGroups(width(), fixed, groups, 16 + more_->width());
    // Leaves the layout alone when nothing changes. The second test also catches a menu button
    // whose visibility does not yet match the count.
    if (folded == folded_ && more_->isHidden() == (folded == 0)) return;
    folded_ = folded;
    // The first `folded` groups are hidden, the rest shown. With 2, zoom and snap are gone while
    // the tools and undo/redo remain.
    for (std::size_t i = 0; i < foldable_.size(); ++i)
        foldable_[i].first->setVisible(int(i) >= folded);
    more_->setVisible(folded > 0);
}

// Rebuilds the menu for the current folding and state at each call, so enabled and checked entries
// are right at the moment it opens. The thresholds below count from the right end of the strip: 1
// folds zoom, 2 snap, 3 the tools, 4 undo and redo.
QMenu* TimelineToolbar::moreMenu() {
    // Deletes the entries of the last opening along with their connections; otherwise each opening
    // would add another set.
    moreMenu_->clear();
    const QColor symbol = theme_.colors().textSecondary;
    const auto entry = [&](const QString& text, const char* glyph, std::function<void()> run,
                           bool enabled = true, std::optional<bool> checked = std::nullopt) {
        QAction* a =
            moreMenu_->addAction(ui::kit::icons::symbolIcon(QString::fromLatin1(glyph), symbol), text);
        a->setEnabled(enabled);
        // An empty optional makes a plain entry; true or false makes a checkable one in that
        // state.
        if (checked) {
            a->setCheckable(true);
            a->setChecked(*checked);
        }
        connect(a, &QAction::triggered, this, std::move(run));
    };
    // In the strip's own order, left to right.
    if (folded_ >= 4) {
        entry(
            QStringLiteral("Undo"), "arrow.uturn.backward", [this] { vm_.undo(); }, !vm_.undoStack().empty());
        entry(
            QStringLiteral("Redo"), "arrow.uturn.forward", [this] { vm_.redo(); }, !vm_.redoStack().empty());
        moreMenu_->addSeparator();
    }
    if (folded_ >= 3) {
        entry(
            QStringLiteral("Select Tool"), "cursorarrow", [this] { vm_.razorModeEnabled.set(false); }, true,
            !vm_.razorModeEnabled());
        // Sets the flag rather than flipping it as the tile does, so choosing the entry that is
        // already checked keeps the razor on.
        entry(
            QStringLiteral("Razor Tool"), "scissors", [this] { vm_.razorModeEnabled.set(true); }, true,
            vm_.razorModeEnabled());
        moreMenu_->addSeparator();
    }
    if (folded_ >= 2)
        entry(
            QStringLiteral("Snap"), "arrow.left.and.right.righttriangle.left.righttriangle.right",
            [this] { vm_.autoSnapEnabled.set(!vm_.autoSnapEnabled()); }, true, vm_.autoSnapEnabled());
    if (folded_ >= 1) {
        // Greyed at the ends of the zoom range: at 0.25 only zooming in is offered, at 4.0 only
        // zooming out.
        entry(
            QStringLiteral("Zoom Out"), "minus",
            [this] { vm_.setTimelineZoom(zoomedOut(vm_.timelineZoom())); },
            vm_.timelineZoom() > kMinimumZoom);
        entry(
            QStringLiteral("Zoom In"), "plus", [this] { vm_.setTimelineZoom(zoomedIn(vm_.timelineZoom())); },
            vm_.timelineZoom() < kMaximumZoom);
    }
    return moreMenu_;
}

void TimelineToolbar::showMoreMenu() {
    // Opens at the button's lower left corner. popup() returns at once instead of waiting for a
    // choice, which works because the menu is a member and outlives this call.
    moreMenu()->popup(more_->mapToGlobal(QPoint(0, more_->height())));
}

void TimelineToolbar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), theme_.colors().backgroundTertiary);
}

} // namespace zavoro::ui::timeline
