/*
 * Builds the strip from one table of items: each row gives a button, its tooltip target and the
 * closure run on a tap. The closures act on the editor state or its export run, and nothing is
 * repainted by hand after a tap. The state announces property changes instead, and refresh()
 * derives every button's look from it again. Buttons and tooltip targets are kept in two lists
 * keyed by the row's tooltip id, so those ids must stay unique and agree with the ones refresh()
 * asks for.
 */
#include "ui/editor/EditorToolbar.h"

#include "editor/EditorExport.h"
#include "editor/EditorFaces.h"
#include "editor/EditorViewModel.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/ExportPanelModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/FixedTooltip.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zavoro::ui::editor {

using zavoro::editor::ActivePanel;

namespace {
// The room left in the strip: 48 wide less the layout's margins of 4 on either side gives 40.
constexpr int kColumnWidth = 40;
constexpr double kTooltipDelay = 0.75;
constexpr double kExportFill = 0.55; // the export button's progress fill: accent at this opacity
constexpr const char* kFaceBlurBusyTooltip = "Scanning faces...";

// A hairline between two groups of buttons. The widget is 9 high and the line fills y 4 to 5,
// which leaves 4 above and 4 below it.
class StripDivider : public QWidget {
public:
    StripDivider(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setFixedSize(kColumnWidth, 9);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, 4, width(), 1), theme_.colors().buttonOutline);
    }

private:
    kit::ThemeManager& theme_;
};

// How far the running export is and how long it still takes, in two short lines under the
// export button, so that they show while the export panel is closed.
class ExportProgressCaption : public QWidget {
public:
    ExportProgressCaption(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setObjectName(QStringLiteral("exportProgress"));
        setAccessibleName(QStringLiteral("Export progress"));
        setFixedSize(kColumnWidth, 28);
    }
    // Hides QWidget::show() for callers that hold this type: it sets the texts and does not make
    // the widget visible. Progress signals can come far more often than the rounded texts change,
    // so equal texts return early without a repaint.
    void show(const QString& percent, const QString& left, const QString& description) {
        if (percent == percent_ && left == left_) return;
        percent_ = percent;
        left_ = left;
        setAccessibleDescription(description);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const kit::ThemeColors& c = theme_.colors();
        p.setFont(kit::font(kit::TextStyle::caption, QFont::DemiBold));
        p.setPen(c.accentPrimary);
        p.drawText(QRectF(0, 0, width(), 15), Qt::AlignCenter, percent_);
        p.setFont(kit::font(kit::TextStyle::caption2));
        p.setPen(c.textSecondary);
        // The second line starts at y 14, one pixel inside the first line's box (0 to 15), and
        // ends at 27, so both fit the fixed height of 28.
        p.drawText(QRectF(0, 14, width(), 13), Qt::AlignCenter, left_);
    }

private:
    kit::ThemeManager& theme_;
    QString percent_, left_;
};
} // namespace

// The table is built once and shared by all strips. Rows may be moved or added freely, but the ids
// "export" and "face-blur" must stay: refresh() looks both up and uses the results without a null
// check. A highlight panel does not imply a toggle; "text" lights up while the text properties are
// open, yet a tap on it adds a clip.
const std::vector<EditorToolbar::Item>& EditorToolbar::items() {
    static const std::vector<Item> all = {
        {"export", "square.and.arrow.up", "Export video", ActivePanel::exportPanel, Action::exportVideo},
        {"import-media", "plus.rectangle.on.folder", "Import video, audio, or image", std::nullopt,
         Action::importMedia},
        {"layout-panel", "paintpalette", "Background, cursor, aspect ratio", ActivePanel::layout,
         Action::togglePanel, true},
        {"video-panel", "rectangle.on.rectangle", "Video settings panel", ActivePanel::videoSettings,
         Action::togglePanel},
        {"camera-panel", "camera.fill", "Camera settings panel", ActivePanel::cameraSettings,
         Action::togglePanel},
        {"audio-panel", "waveform", "Audio settings panel", ActivePanel::audioSettings, Action::togglePanel},
        {"zoom-panel", "magnifyingglass", "Zoom settings", ActivePanel::magicZoom, Action::togglePanel},
        {"enhance", "wand.and.stars", "Enhancements", ActivePanel::enhancements, Action::togglePanel},
        {"text", "textformat", "Add text overlay", ActivePanel::textProperties, Action::addText, true},
        {"subtitle", "captions.bubble", "Add subtitle", ActivePanel::subtitleProperties, Action::addSubtitle},
        {"blur", "aqi.medium", "Add blur region", ActivePanel::blurProperties, Action::addBlur},
        {"face-blur", "person.fill.viewfinder", "Auto-detect faces and Hide Faces", std::nullopt,
         Action::faceBlur},
        {"silence", "waveform.badge.minus", "Cut silence", std::nullopt, Action::cutSilence},
    };
    return all;
}

EditorToolbar::EditorToolbar(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                             ui::kit::FixedTooltipHost& tooltips, core::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), vm_(viewModel), theme_(theme), tooltips_(tooltips), scheduler_(scheduler) {
    setObjectName(QStringLiteral("editorToolbar"));
    setFixedWidth(editor_layout::toolStripWidth);
    // Promises Qt that paintEvent covers every pixel, so the fill of the whole rect there must
    // stay.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 0, 4, 0);
    outer->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off the column still scrolls by wheel when the window is too low for
    // all the buttons.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column_ = new QWidget(scroll_);
    column_->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(column_);
    col->setContentsMargins(0, 12, 0, 12);
    col->setSpacing(4);
    col->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    scroll_->setWidget(column_);
    column_->setAutoFillBackground(false); // setWidget turns it on: the strip's own fill shows
    outer->addWidget(scroll_);

    // Dividers are put in ahead of their row and are not recorded anywhere, so they never shift a
    // lookup. As the table stands there are two, above "layout-panel" and above "text".
    for (const Item& item : items()) {
        if (item.dividerAbove) col->addWidget(new StripDivider(theme_, column_), 0, Qt::AlignHCenter);
        col->addWidget(addButton(item, actionOf(item)), 0, Qt::AlignHCenter);
        if (item.action != Action::exportVideo) continue;
        // How far a running export is shows under its button.
        exportProgress_ = new ExportProgressCaption(theme_, column_);
        // A hidden widget takes no room in the layout, so the buttons below close up until
        // refresh() shows the caption during an export.
        exportProgress_->hide();
        col->addWidget(exportProgress_, 0, Qt::AlignHCenter);
    }

    // Properties are announced by name as C strings. They are wrapped to compare the text, since
    // comparing the pointers would depend on where each literal is stored.
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this, [this](const char* name) {
        const QLatin1String n(name);
        if (n == QLatin1String("activePanel") || n == QLatin1String("isAnalyzing")) refresh();
    });
    // The export run is a property owner of its own, so its changes do not arrive through the
    // connection above.
    connect(&vm_.videoExport(), &zavoro::editor::PropertyOwner::propertyChanged, this,
            [this](const char* name) {
                const QLatin1String n(name);
                if (n == QLatin1String("isExporting") || n == QLatin1String("exportProgress") ||
                    n == QLatin1String("exportSecondsLeft"))
                    refresh();
            });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] {
        refresh(); // the export button's fill is in the theme's accent
        update();
    });
    // Must come last: it needs the buttons, the tooltip targets and the progress caption to exist.
    refresh();
}

EditorToolbar::~EditorToolbar() {
    // The message box is a child of the window, not of the strip, so it would outlive the strip if
    // left alone. The guarded pointer is already null if the user has closed the box.
    if (warning_) warning_->deleteLater();
}

// Turns a row into the closure its button runs. The closures copy what they need from the row and
// hold no reference to it.
std::function<void()> EditorToolbar::actionOf(const Item& item) {
    switch (item.action) {
    case Action::exportVideo:
        return [this] { exportTapped(); };
    case Action::importMedia:
        // The button does not exist yet when this closure is made, as addButton() receives the
        // finished closure. So the id is captured and the button is looked up at the tap. Without
        // a handler the tap does nothing.
        return [this, id = QString::fromLatin1(item.tooltipId)] {
            if (importHandler_) importHandler_(button(id));
        };
    case Action::togglePanel:
        // The value_or covers a toggle row without a highlight panel, which would otherwise read
        // an empty optional.
        return [this, panel = item.highlightPanel.value_or(ActivePanel::none)] { togglePanel(panel); };
    case Action::addText:
        return [this] { vm_.addTextClip(QStringLiteral("New Text"), vm_.currentTime(), 5.0); };
    case Action::addSubtitle:
        return [this] { vm_.addSubtitleClip(QStringLiteral("Subtitle"), vm_.currentTime(), 3.0); };
    case Action::addBlur:
        return [this] { vm_.addBlurClip(vm_.currentTime(), 3.0); };
    case Action::faceBlur:
        return [this] { faceBlur(); };
    case Action::cutSilence:
        return [this] { vm_.cutSilence(); };
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return {};
}

// Makes the button and its tooltip target and files both under the row's id. The caller puts the
// button into the layout. The table's tooltip text doubles as the accessible name, because the
// button shows only a symbol.
ui::kit::AppButton* EditorToolbar::addButton(const Item& item, std::function<void()> action) {
    auto* b = new ui::kit::AppButton(theme_, column_);
    b->setButtonSize(ui::kit::AppButtonSize::small);
    b->setButtonLayout(ui::kit::AppButtonLayout::horizontal);
    b->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    b->setSymbol(QString::fromLatin1(item.symbol));
    b->setAccessibleName(QString::fromLatin1(item.tooltip));
    b->setObjectName(QString::fromLatin1(item.tooltipId));
    b->setAction(std::move(action));
    auto* target = new ui::kit::FixedTooltipTarget(b, QString::fromLatin1(item.tooltipId),
                                                   QString::fromLatin1(item.tooltip), kTooltipDelay,
                                                   ui::kit::FixedTooltipEdge::left, tooltips_, scheduler_);
    buttons_.emplace_back(QString::fromLatin1(item.tooltipId), b);
    targets_.emplace_back(QString::fromLatin1(item.tooltipId), target);
    return b;
}

// A linear search, which is enough for a strip this short. An unknown id gives null.
ui::kit::AppButton* EditorToolbar::button(const QString& tooltipId) const {
    for (const auto& [id, b] : buttons_)
        if (id == tooltipId) return b;
    return nullptr;
}

// Rebuilds the look of every button from the current state, so it can be called at any time and in
// any number. The general pass runs first; the export and face blur buttons are then set on their
// own, as they depend on a running job as well as on the open panel.
void EditorToolbar::refresh() {
    const ActivePanel open = vm_.activePanel();
    for (const Item& item : items()) {
        ui::kit::AppButton* b = button(QString::fromLatin1(item.tooltipId));
        // The export button is left out because its style depends on the run, which is handled
        // below.
        if (!b || QLatin1String(item.tooltipId) == QLatin1String("export")) continue;
        const bool highlighted = item.highlightPanel && *item.highlightPanel == open;
        b->setButtonStyle(highlighted ? ui::kit::AppButtonStyle::primary
                                      : ui::kit::AppButtonStyle::secondary);
    }
    // The export button: cancels with its progress while a run goes on.
    ui::kit::AppButton* exportButton = button(QStringLiteral("export"));
    ui::kit::FixedTooltipTarget* exportTarget = nullptr;
    ui::kit::FixedTooltipTarget* faceTarget = nullptr;
    for (const auto& [id, t] : targets_) {
        if (id == QLatin1String("export")) exportTarget = t;
        if (id == QLatin1String("face-blur")) faceTarget = t;
    }
    const zavoro::editor::EditorExport& run = vm_.videoExport();
    if (run.isExporting()) {
        exportButton->setSymbol(QStringLiteral("xmark"));
        exportButton->setButtonStyle(ui::kit::AppButtonStyle::soft);
        // A fill that reads at a glance in either theme, under the symbol.
        exportButton->setProgressFillColor(ui::kit::withOpacity(theme_.colors().accentPrimary, kExportFill));
        exportButton->setProgress(run.exportProgress());
        exportButton->setAccessibleName(QStringLiteral("Click to cancel export"));
        exportTarget->setText(QStringLiteral("Click to cancel export"));
        const QString percent = ExportPanelModel::percentText(run.exportProgress());
        const QString left = ExportPanelModel::timeLeftText(run.exportSecondsLeft());
        QString name = percent + QStringLiteral(" exported");
        // Joins the two texts into one spoken sentence, lowering the first letter of the second:
        // "37%" and "About 8 min left" become "37% exported, about 8 min left". With no estimate
        // the name ends after "exported".
        if (!left.isEmpty()) name += QStringLiteral(", ") + left.left(1).toLower() + left.mid(1);
        static_cast<ExportProgressCaption*>(exportProgress_)
            ->show(percent, ExportPanelModel::timeLeftText(run.exportSecondsLeft(), true), name);
        exportButton->setAccessibleDescription(name);
        // The pointer's type is QWidget, so this is the plain show() that makes the caption
        // visible, not the caption's own one with three texts.
        exportProgress_->show();
    } else {
        // Undoes everything the branch above sets. A property set there but not reset here would
        // stay on the button after the run ends.
        exportProgress_->hide();
        exportButton->setAccessibleDescription({});
        exportButton->setSymbol(QStringLiteral("square.and.arrow.up"));
        exportButton->setButtonStyle(open == ActivePanel::exportPanel ? ui::kit::AppButtonStyle::primary
                                                                      : ui::kit::AppButtonStyle::secondary);
        exportButton->setProgress(std::nullopt);
        exportButton->setAccessibleName(QStringLiteral("Export video"));
        exportTarget->setText(QStringLiteral("Export video"));
    }
    // Face blur: busy while an analysis runs.
    ui::kit::AppButton* face = button(QStringLiteral("face-blur"));
    // Read once so that symbol, style, enabled state and texts all agree. The style set here
    // replaces the one from the general pass.
    const bool analyzing = vm_.isAnalyzing();
    face->setSymbol(QString::fromLatin1(analyzing ? "hourglass" : "person.fill.viewfinder"));
    face->setButtonStyle(analyzing ? ui::kit::AppButtonStyle::soft : ui::kit::AppButtonStyle::secondary);
    face->setEnabled(!analyzing);
    faceTarget->setDisabled(analyzing);
    const QString faceText =
        QString::fromLatin1(analyzing ? kFaceBlurBusyTooltip : "Auto-detect faces and Hide Faces");
    faceTarget->setText(faceText);
    face->setAccessibleName(faceText);
}

// Only the state changes here. The highlight follows when the state announces "activePanel" and
// refresh() runs.
void EditorToolbar::togglePanel(ActivePanel panel) {
    if (vm_.activePanel() == panel)
        vm_.closePanel();
    else
        vm_.openPanel(panel);
}

void EditorToolbar::exportTapped() {
    if (vm_.videoExport().isExporting())
        vm_.videoExport().cancel();
    else
        togglePanel(ActivePanel::exportPanel);
}

// Starts detection only if the selected clip lies on a video track; otherwise it asks the user to
// select one.
void EditorToolbar::faceBlur() {
    if (vm_.isAnalyzing()) return;
    const auto& ids = vm_.selectedClipIds();
    bool onVideoTrack = false;
    if (!ids.empty()) {
        // One id of the selection decides, the one begin() gives. The search stops at the track
        // that holds it, so with that clip on an audio track onVideoTrack stays false and the
        // warning opens. An id found on no track ends the same way.
        const QUuid id = *ids.begin();
        for (const auto& track : vm_.timeline().tracks) {
            const bool holds = std::any_of(track.clips.begin(), track.clips.end(),
                                           [&](const zavoro::timeline::EditorClip& c) { return c.id == id; });
            if (!holds) continue;
            onVideoTrack = track.type == zavoro::timeline::TrackType::video;
            break;
        }
    }
    if (!onVideoTrack) {
        // Keeps a second tap from stacking another box on the one still open.
        if (warning_) return;
        warning_ =
            new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Select a Video Clip"),
                            QStringLiteral("Please select a video clip on the timeline first. Face blur will "
                                           "be applied to the selected clip."),
                            QMessageBox::NoButton, window());
        warning_->setTextFormat(Qt::PlainText);
        warning_->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        // Deleting the box on close also clears the guarded pointer warning_, which is what lets
        // the warning open again later.
        warning_->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once and leaves the event loop running, so the strip may be destroyed
        // while the box is up; the destructor covers that.
        warning_->open();
        return;
    }
    vm_.faces().detectFacesForFaceBlur();
}

void EditorToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const kit::ThemeColors& c = theme_.colors();
    p.fillRect(rect(), c.backgroundSecondary);
    // Drawn after the fill, as a line one pixel wide at the strip's left edge against the main
    // area or an open panel.
    p.fillRect(QRect(0, 0, 1, height()), c.buttonOutline);
}

} // namespace zavoro::ui::editor
