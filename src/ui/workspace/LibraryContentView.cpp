/*
 * Builds the library page: a header with import button and search field, a row of filter chips,
 * the project list and a rename drawer laid over it all. Search text and filter are handed to the
 * list, which does the showing. Every moving look is a motion value with a target: a change sets
 * the target at the current time and calls startMotion(), and motionFrame() then repaints what
 * moves until all have come to rest. The rename layer exists in two roles, open and leaving, so
 * that a dismissed drawer can still slide out. An import runs apart from the page and may finish
 * after it is gone.
 */
#include "ui/workspace/LibraryContentView.h"

#include "core/Futures.h"
#include "ui/workspace/LibraryScrollArea.h"
#include "ui/workspace/RenameProjectDrawer.h"
#include "ui/workspace/VideoListView.h"
#include "ui/workspace/WorkspaceControls.h"

#include "media/ImportedProject.h"
#include "project/ProjectRepository.h"
#include "services/ToastManager.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zavoro::ui::workspace {

namespace {

// Left and right margin of both the header and the chip row, so that their contents line up.
constexpr int kSide = 28;

// The rename layer: black at 30 % over the page (times how far it has faded in, as the drawer
// fades with it); a click on it (outside the drawer) dismisses.
class RenameBackdrop : public QWidget {
public:
    RenameBackdrop(std::function<void()> onClick, std::function<double()> presence, QWidget* parent)
        : QWidget(parent), onClick_(std::move(onClick)), presence_(std::move(presence)) {
        setObjectName(QStringLiteral("renameBackdrop"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The presence is asked for at each paint, so a fade needs only update() on this widget. A
        // missing callback counts as fully shown, and the limits keep the opacity between 0 and
        // 0.3: half shown gives 0.15.
        const double shown = std::clamp(presence_ ? presence_() : 1.0, 0.0, 1.0);
        QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(0.3 * shown)));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onClick_) onClick_();
    }
    // The empty body matters: the base class would ignore the press and pass it to the page below.
    // Taking it here also makes this widget the one that gets the release.
    void mousePressEvent(QMouseEvent*) override {}

private:
    std::function<void()> onClick_;
    std::function<double()> presence_;
};

} // namespace

// Gathers the patterns of all video types the system's MIME database knows, each pattern once,
// since several types can share one. The result has the form "Videos (*.mp4 *.avi ...)", followed
// by a filter for all files.
QStringList importVideoNameFilters() {
    QStringList patterns;
    const QMimeDatabase db;
    for (const QMimeType& type : db.allMimeTypes())
        if (type.name().startsWith(QLatin1String("video/")))
            for (const QString& glob : type.globPatterns())
                if (!patterns.contains(glob)) patterns << glob;
    // Added by hand for databases that do not list these two under a video type.
    for (const char* extra : {"*.mkv", "*.webm"})
        if (!patterns.contains(QLatin1String(extra))) patterns << QString::fromLatin1(extra);
    return {QStringLiteral("Videos (%1)").arg(patterns.join(QLatin1Char(' '))),
            QStringLiteral("All files (*)")};
}

// Runs the dialog modally and returns only when it is closed. Cancelling and an empty selection
// both give no value.
std::optional<QString> chooseVideoFileWithDialog(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Import Video"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(importVideoNameFilters());
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Import"));
    dialog.setToolTip(QStringLiteral("Select a video file to import and edit"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

ui::kit::AppButton* makeNewRecordingButton(ui::kit::ThemeManager& theme, QWidget* parent) {
    const QFont f = ui::kit::font(ui::kit::TextStyle::subheadline, QFont::DemiBold);
    const QString text = QStringLiteral("New Recording");
    const QFontMetricsF m(f);
    // The terms from left to right are padding, symbol, gap, text and padding. The painter below
    // insets its text by the same 16 + 16 + 6, so both have to change together.
    const QSize size(int(std::ceil(16 + 16 + 6 + m.horizontalAdvance(text) + 16)),
                     int(std::ceil(m.height() + 20)));
    ui::kit::AppButton* button = nullptr;
    button = makePaintedButton(
        theme, size,
        [&theme, f, text](QPainter& p, const QRectF& r, bool) {
            const kit::ThemeColors& c = theme.colors();
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, c.accentPrimary);
            g.setColorAt(1, c.accentSecondary);
            p.fillPath(ui::kit::continuousRoundedRect(r, 8), g);
            ui::kit::icons::draw(p, QRectF(r.left() + 16 - 2, r.center().y() - 10, 20, 20), u"record.circle",
                                 17, Qt::white);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(r.adjusted(16 + 16 + 6, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        },
        parent);
    button->setObjectName(QStringLiteral("newRecordingButton"));
    button->setAccessibleName(text);
    button->setFixedSize(size);
    button->setAction([button] {
        // The action does no more than close the window the button is in, looked up at the click
        // because the button may have been moved to another parent by then.
        if (QWidget* w = button->window()) w->close();
    });
    return button;
}

LibraryContentView::LibraryContentView(Services services, QString searchText, ProjectAction onOpenProject,
                                       QWidget* parent)
    : QWidget(parent), s_(services), onOpen_(std::move(onOpenProject)), chooser_(&chooseVideoFileWithDialog) {
    setObjectName(QStringLiteral("libraryPage"));
    ticker_ = new ui::kit::MotionTicker([this] { return motionFrame(); }, this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Header: title row and search box.
    header_ = new QWidget(this);
    auto* head = new QVBoxLayout(header_);
    head->setContentsMargins(kSide, 24, kSide, 16);
    head->setSpacing(20);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    auto* title = new QWidget(header_);
    const QFont titleFont = ui::kit::systemFont(26, QFont::Bold);
    title->setFixedHeight(int(std::ceil(QFontMetricsF(titleFont).height())));
    title->setMinimumWidth(120);
    title->setObjectName(QStringLiteral("libraryTitle"));
    title->setAccessibleName(QStringLiteral("Library"));
    // The title is a bare widget without a paint method; eventFilter() draws its text.
    title->installEventFilter(this);
    titleRow->addWidget(title);
    titleRow->addStretch(1);

    const QFont importFont = ui::kit::systemFont(12, QFont::DemiBold);
    const QFontMetricsF im(importFont);
    // Measured for the longer label with its spinner, so the button keeps its size when an import
    // starts or ends.
    const QSize importSize(
        int(std::ceil(14 + 16 + 6 + im.horizontalAdvance(QStringLiteral("Importing...")) + 6 + 16 + 14)),
        int(std::ceil(im.height() + 16)));
    import_ = makePaintedButton(
        s_.theme, importSize,
        [this, importFont](QPainter& p, const QRectF& r, bool hovered) {
            const kit::ThemeColors& c = s_.theme.colors();
            p.setOpacity(isImporting_ ? 0.6 : 1.0);
            const QPainterPath shape = ui::kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8);
            p.fillPath(shape, hovered ? c.accentSecondary : c.backgroundSecondary);
            p.setPen(QPen(c.buttonOutline, 1));
            p.drawPath(shape);
            const QColor fg = hovered ? QColor(Qt::white) : c.textSecondary;
            const QString text = isImporting_ ? QStringLiteral("Importing...") : QStringLiteral("Import");
            const QFontMetricsF m(importFont);
            // The content is centred as one group whose width depends on the state. With a text of
            // 60 it is 14 + 6 + 60 = 80 wide, and 98 while importing, because the spinner and its
            // gap add 18.
            const double spinner = isImporting_ ? 12 + 6 : 0;
            const double w = spinner + 14 + 6 + m.horizontalAdvance(text);
            double x = r.center().x() - w / 2;
            if (isImporting_) {
                p.setPen(QPen(fg, 1.6, Qt::SolidLine, Qt::RoundCap));
                // Angles count in sixteenths of a degree and a negative span runs clockwise: the
                // arc goes from twelve to nine o'clock and leaves the upper left quarter open.
                p.drawArc(QRectF(x, r.center().y() - 6, 12, 12), 90 * 16, -270 * 16);
                x += spinner;
            }
            ui::kit::icons::draw(p, QRectF(x - 2, r.center().y() - 9, 18, 18), u"square.and.arrow.down", 15,
                                 fg);
            x += 14 + 6;
            p.setFont(importFont);
            p.setPen(fg);
            p.drawText(QRectF(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        },
        header_);
    import_->setObjectName(QStringLiteral("importButton"));
    import_->setFixedSize(importSize);
    import_->setToolTip(QStringLiteral("Import a video file"));
    import_->setAccessibleName(QStringLiteral("Import"));
    import_->setAction([this] { chooseVideoFile(); });
    titleRow->addWidget(import_);
    titleRow->addWidget(makeNewRecordingButton(s_.theme, header_));
    head->addLayout(titleRow);

    searchBox_ = new QWidget(header_);
    searchBox_->setObjectName(QStringLiteral("searchBox"));
    searchBox_->installEventFilter(this);
    auto* searchRow = new QHBoxLayout(searchBox_);
    // The wide left margin leaves room for the magnifying glass, which paintEvent() of the page
    // draws under the field.
    searchRow->setContentsMargins(16 + 14 + 12, 12, 16, 12);
    searchRow->setSpacing(12);
    search_ = new QLineEdit(searchBox_);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Search your recordings..."));
    search_->setAccessibleName(QStringLiteral("Search"));
    search_->setFont(ui::kit::systemFont(14));
    // Set before textChanged is connected further down, so the initial text causes no signal and
    // no animation. The list and the clear button therefore get their starting state separately.
    search_->setText(searchText);
    search_->installEventFilter(this);
    // The page paints the clear button's symbol (it grows and fades in and out); the button is
    // where it is clicked.
    clear_ = makePaintedButton(s_.theme, QSize(18, 18), {}, searchBox_);
    clear_->setObjectName(QStringLiteral("clearSearchButton"));
    clear_->setAccessibleName(QStringLiteral("Clear search"));
    clear_->setFixedSize(18, 18);
    clear_->setAction([this] { search_->clear(); });
    clear_->installEventFilter(this);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(clear_);
    head->addWidget(searchBox_);
    page->addWidget(header_);

    // The chip row.
    auto* chipScroll = new QScrollArea(this);
    // restyle() finds the chip row by this name, so the two strings have to match.
    chipScroll->setObjectName(QStringLiteral("chipRow"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidgetResizable(true);
    auto* chipHolder = new QWidget(chipScroll);
    auto* chipRow = new QHBoxLayout(chipHolder);
    chipRow->setContentsMargins(kSide, 8, kSide, 0);
    chipRow->setSpacing(10);
    const QFont chipBold = ui::kit::systemFont(13, QFont::DemiBold);
    for (CaptureFilter filter : kAllCaptureFilters) {
        const QString text = rawValue(filter);
        const QString symbol = chipSymbol(filter);
        const QFontMetricsF m(chipBold);
        // Measured in the bolder weight of a chosen chip, so the label has its room in either
        // state and the row does not shift on a selection.
        const QSize size(int(std::ceil(14 + 13 + 6 + m.horizontalAdvance(text) + 14)),
                         int(std::ceil(m.height() + 16)));
        auto* chip = makePaintedButton(
            s_.theme, size,
            [this, filter, text, symbol](QPainter& p, const QRectF& r, bool) {
                const kit::ThemeColors& c = s_.theme.colors();
                // How far the chip shows as chosen, on its way there or back.
                const double chosen = std::clamp(chipSelection(filter), 0.0, 1.0);
                const QPainterPath shape =
                    ui::kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 20);
                // Fill and outline cross over: a quarter of the way in, the fill has 25 % opacity
                // and the outline 75 %. At either end the one that would be invisible is skipped.
                if (chosen > 0) {
                    QLinearGradient g(r.topLeft(), r.bottomRight());
                    g.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, chosen));
                    g.setColorAt(1, ui::kit::withOpacity(c.accentSecondary, chosen));
                    p.fillPath(shape, g);
                }
                if (chosen < 1) {
                    p.setPen(QPen(ui::kit::withOpacity(c.buttonOutline, 1 - chosen), 1));
                    p.drawPath(shape);
                }
                const QColor fg = ui::kit::blendColors(c.textSecondary, Qt::white, chosen);
                ui::kit::icons::draw(p, QRectF(r.left() + 14 - 2, r.center().y() - 8, 17, 17), symbol, 14,
                                     fg);
                // The weight cannot be blended like the colours, so it switches at the halfway
                // point.
                p.setFont(ui::kit::systemFont(13, chosen >= 0.5 ? QFont::DemiBold : QFont::Medium));
                p.setPen(fg);
                p.drawText(r.adjusted(14 + 13 + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
            },
            chipHolder);
        chip->setObjectName(QStringLiteral("chip:") + text);
        chip->setAccessibleName(text);
        chip->setFixedSize(size);
        chip->setAction([this, filter] { selectFilter(filter); });
        chipRow->addWidget(chip);
        chips_.push_back(chip);
        // chips_ and chipMotions_ are filled in the order of kAllCaptureFilters, and later loops
        // use one index for all three. The preselected filter starts at rest at 1, so nothing
        // animates when the page opens.
        chipMotions_.push_back(ui::kit::Motion::spring(0.35, 0.7, filter == selectedFilter_ ? 1.0 : 0.0));
    }
    chipRow->addStretch(1);
    chipScroll->setWidget(chipHolder);
    // Top margin of the row, chip height and 16 below. With both scroll bars off, the height has
    // to be fixed to the content.
    chipScroll->setFixedHeight(8 + chips_.front()->height() + 16);

    list_ = new VideoListView(s_.repository, s_.theme, s_.toasts, s_.thumbnails, this);
    list_->setSearchText(searchText);
    list_->setOnOpenProject([this](const project::ProjectPtr& p) {
        if (onOpen_) onOpen_(p);
    });
    list_->setOnRenameProject([this](const project::ProjectPtr& p) { presentRename(p); });
    // The chips scroll away with the cards.
    scroll_ = new LibraryScrollArea(chipScroll, list_, s_.theme, this);
    page->addWidget(scroll_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The place is noted only while there is text. After the last character is gone the old
        // rectangle stays, and the symbol fades out where it stood although the button is already
        // hidden.
        if (!text.isEmpty()) clearRect_ = QRect(clear_->mapTo(this, QPoint()), clear_->size());
        clear_->setVisible(!text.isEmpty());
        clearPresence_.animateTo(text.isEmpty() ? 0.0 : 1.0, now());
        startMotion();
        list_->setSearchText(text);
        emit searchTextChanged(text);
    });
    clear_->setVisible(!searchText.isEmpty());
    clearPresence_.jumpTo(searchText.isEmpty() ? 0.0 : 1.0);
    connect(&s_.theme, &kit::ThemeManager::isDarkModeChanged, this, &LibraryContentView::restyle);
    // Comes last because it needs the search field and the chip row to exist.
    restyle();
}

LibraryContentView::~LibraryContentView() = default;

QString LibraryContentView::searchText() const {
    return search_->text();
}

void LibraryContentView::setSearchText(const QString& text) {
    // Goes through the field, so the textChanged handler brings the list, the clear button and the
    // listeners along.
    search_->setText(text);
}

// The list is filtered at once; only the look of the chips takes time. All chips get their target
// at the same moment, so the old choice fades out in step with the new one fading in.
void LibraryContentView::selectFilter(CaptureFilter filter) {
    selectedFilter_ = filter;
    list_->setFilter(filter);
    const double t = now();
    for (std::size_t i = 0; i < chipMotions_.size(); ++i)
        chipMotions_[i].animateTo(kAllCaptureFilters[i] == filter ? 1.0 : 0.0, t);
    startMotion();
}

void LibraryContentView::setMotionClock(ui::kit::MotionClock clock) {
    // The page keeps a copy first, because the move in the next step may leave the argument empty.
    // Page and list then run on the same clock.
    clock_ = clock;
    list_->setMotionClock(std::move(clock));
}

double LibraryContentView::chipSelection(CaptureFilter filter) const {
    for (std::size_t i = 0; i < chipMotions_.size(); ++i)
        if (kAllCaptureFilters[i] == filter) return chipMotions_[i].valueAt(now());
    return 0.0;
}

bool LibraryContentView::isAnimating() const {
    return ticker_->isActive() || list_->isAnimatingHover();
}

void LibraryContentView::startMotion() {
    // One frame runs right away, so the first repaint is requested and `moving_` is up to date
    // before the ticker's first tick.
    motionFrame();
    ticker_->start();
}

// One frame of the page's moving looks: repaints what moves (once more when it comes to rest)
// and tells whether anything still does.
bool LibraryContentView::motionFrame() {
    // One time for the whole frame, so all motions are judged at the same instant.
    const double t = now();
    bool any = false;
    for (std::size_t i = 0; i < chipMotions_.size(); ++i) {
        const bool moving = chipMotions_[i].isMovingAt(t);
        // `moving_` still holds the result of the previous frame. In the first frame after the
        // chips come to rest `moving` is false but `moving_` is true, which paints the final
        // state; the frame after that repaints nothing.
        if (moving || moving_) chips_[i]->update();
        any = any || moving;
    }
    const bool box = searchFocus_.isMovingAt(t) || clearPresence_.isMovingAt(t);
    if (box || moving_) update(searchBoxRect().adjusted(-2, -2, 2, 2));
    const bool rename = renamePresence_.isMovingAt(t);
    if (rename || moving_) placeDrawer();
    // The dismissed layer is removed only when its fade has ended at 0. The drawer is a child of
    // the layer and goes with it, so both pointers are cleared together.
    if (!rename && leavingLayer_ && renamePresence_.target() == 0.0) {
        leavingLayer_->hide();
        leavingLayer_->deleteLater();
        leavingLayer_ = nullptr;
        leavingDrawer_ = nullptr;
    }
    moving_ = any || box || rename;
    return moving_;
}

void LibraryContentView::setImporting(bool importing) {
    // Leaving early on an unchanged value means importingChanged is emitted for real changes only.
    if (isImporting_ == importing) return;
    isImporting_ = importing;
    import_->setEnabled(!importing);
    import_->update();
    emit importingChanged(importing);
}

void LibraryContentView::chooseVideoFile() {
    // The button is disabled during an import, but this method can also be called directly, so it
    // checks again. Without a chooser nothing happens, and an empty path counts as a cancelled
    // choice.
    if (isImporting_ || !chooser_) return;
    const auto path = chooser_(window());
    if (!path || path->isEmpty()) return;
    importVideo(*path);
}

void LibraryContentView::importVideo(const QString& path) {
    // An error from an earlier import is dropped at the start, so it cannot be taken for the
    // result of this one.
    importError_.reset();
    setImporting(true);
    // The import finishes also when the page is gone: the project is added and opened.
    QPointer<LibraryContentView> self(this);
    // The callback may run when the page no longer exists, so it gets its own copies of what it
    // needs instead of reading members. Repository and toasts have to live until the import ends.
    project::ProjectRepository* repository = &s_.repository;
    services::ToastManager* toasts = &s_.toasts;
    ProjectAction open = onOpen_;
    // The context object is the repository and not the page, so the end of the import is not tied
    // to the life of the page.
    core::thenOn(media::createImportedProject(path), repository,
                 [self, repository, toasts, open](const media::ImportResult& result) {
                     if (result) {
                         // The project joins the repository before it is opened, so whoever
                         // handles the opening already finds it there.
                         repository->addProject(*result);
                         if (open) open(*result);
                     } else {
                         toasts->show(result.error(), services::ToastManager::ToastStyle::error, 5.0);
                     }
                     // From here on members are touched, so a vanished page ends the callback. The
                     // error is stored before setImporting(), so listeners of importingChanged can
                     // already read it.
                     if (!self) return;
                     if (!result) self->importError_ = result.error();
                     self->setImporting(false);
                 });
}

void LibraryContentView::presentRename(const project::ProjectPtr& project) {
    if (!project) return;
    // An open drawer for another project is replaced without an exit animation.
    if (renameLayer_) renameLayer_->deleteLater();
    // A drawer still on its way out gives way to the new one, which comes in from where the
    // old one stood.
    if (leavingLayer_) {
        leavingLayer_->hide();
        leavingLayer_->deleteLater();
        leavingLayer_ = nullptr;
        leavingDrawer_ = nullptr;
    }
    renameLayer_ = new RenameBackdrop([this] { dismissRename(); }, [this] { return renamePresence(); }, this);
    renameLayer_->setGeometry(rect());
    // As a child of the layer the drawer lies above the backdrop and is deleted together with it.
    drawer_ = new RenameProjectDrawer(s_.repository, s_.theme, project, renameLayer_);
    connect(drawer_, &RenameProjectDrawer::dismissRequested, this, &LibraryContentView::dismissRename);
    // Starts from the current value: if a dismissed drawer was still 40 % in, the new one
    // continues from there instead of from the edge.
    renamePresence_.animateTo(1.0, now());
    // Placed before it is shown, so it does not appear for a moment at a default position.
    placeDrawer();
    renameLayer_->show();
    renameLayer_->raise();
    startMotion();
}

void LibraryContentView::dismissRename() {
    // Makes a second call harmless, for example a click on the backdrop after the drawer has
    // already asked to be dismissed.
    if (!renameLayer_) return;
    // The drawer moves out to the trailing edge while the backdrop fades; it takes no more
    // clicks or keys on the way.
    leavingLayer_ = renameLayer_;
    leavingDrawer_ = drawer_;
    // Clearing the open role lets presentRename() start afresh during the exit. It also removes a
    // leaving layer before it opens a new one, so there is at most one of them at a time.
    renameLayer_ = nullptr;
    drawer_ = nullptr;
    // The attribute covers the child widgets too, so clicks go through the drawer as well and
    // reach the page below.
    leavingLayer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only focus inside the layer is taken back to the page; a field elsewhere keeps it.
    if (QWidget* focused = QApplication::focusWidget(); focused && leavingLayer_->isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    renamePresence_.animateTo(0.0, now());
    startMotion();
}

// Sets position and fade from the one presence value: at 0 the drawer lies just beyond the right
// edge, at 0.25 a quarter of its width is in view, at 1 it is flush with the edge. Open and
// leaving layers are handled alike, and missing ones are skipped, so it can be called at any time.
void LibraryContentView::placeDrawer() {
    const double shown = renamePresence();
    const int x = width() - int(std::lround(RenameProjectDrawer::kWidth * shown));
    for (QWidget* layer : {static_cast<QWidget*>(renameLayer_), leavingLayer_.data()}) {
        if (!layer) continue;
        layer->setGeometry(rect());
        layer->update();
    }
    for (RenameProjectDrawer* drawer : {drawer_.data(), leavingDrawer_.data()}) {
        if (!drawer) continue;
        drawer->setGeometry(x, 0, RenameProjectDrawer::kWidth, height());
        // The drawer fades with its layer while it moves; at rest it paints directly.
        const double opacity = std::clamp(shown, 0.0, 1.0);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(drawer->graphicsEffect());
        if (opacity >= 1.0) {
            // Setting a null effect deletes the old one, so the next fade has to create its own.
            if (fade) drawer->setGraphicsEffect(nullptr);
        } else {
            if (!fade) drawer->setGraphicsEffect(fade = new QGraphicsOpacityEffect(drawer));
            fade->setOpacity(opacity);
        }
    }
}

QRect LibraryContentView::searchBoxRect() const {
    // The box's geometry is relative to the header; the header's position turns it into page
    // coordinates, which update() and the painter need.
    return searchBox_->geometry().translated(header_->pos());
}

void LibraryContentView::paintClearSymbol(QPainter& p) {
    const double shown = clearButtonPresence();
    // The rectangle is empty until the clear button has been laid out or text has been entered.
    if (!(shown > 0) || clearRect_.isEmpty()) return;
    const QRectF r = QRectF(clearRect_);
    p.save();
    p.setOpacity(std::clamp(shown, 0.0, 1.0));
    // Scales around the middle of the symbol: move the centre to the origin, scale, move back. The
    // limits apply to the opacity alone; the size follows the raw value.
    p.translate(r.center());
    p.scale(shown, shown);
    p.translate(-r.center());
    ui::kit::icons::draw(p, r.adjusted(-2, -2, 2, 2), u"xmark.circle.fill", 17,
                         s_.theme.colors().textTertiary);
    p.restore();
}

// Draws what lies beneath the child widgets: page background, header gradient, and the frame and
// symbols of the search box. The order counts, since each layer covers the one before.
void LibraryContentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = s_.theme.colors();
    p.fillRect(rect(), c.backgroundPrimary);
    const QRect head = header_->geometry();
    QLinearGradient g(0, head.top(), 0, head.bottom());
    g.setColorAt(0, c.backgroundPrimary);
    g.setColorAt(1, ui::kit::withOpacity(c.backgroundPrimary, 0.95));
    p.fillRect(head, g);

    // The search box's frame and symbol (the field inside has no bezel of its own), and the
    // clear button's symbol.
    const QRectF box = QRectF(searchBoxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double focused = searchFocusLook();
    const QPainterPath shape = ui::kit::continuousRoundedRect(box, 12);
    p.fillPath(shape, c.backgroundSecondary);
    p.setPen(
        QPen(ui::kit::blendColors(c.buttonOutline, ui::kit::withOpacity(c.accentPrimary, 0.5), focused), 1));
    p.drawPath(shape);
    // Sits inside the left margin of the search row, which keeps the text of the field clear of
    // it.
    ui::kit::icons::draw(p, QRectF(box.left() + 16 - 2, box.center().y() - 9, 18, 18), u"magnifyingglass", 17,
                         ui::kit::blendColors(c.textTertiary, c.accentPrimary, focused));
    paintClearSymbol(p);
}

void LibraryContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The drawer hangs on the right edge, so it has to follow a new width even when no motion is
    // running.
    placeDrawer();
}

// Watches the field, its box, the clear button and the title. Only the title's paint event is
// consumed; all others are noted and passed on, so the widgets still handle them.
bool LibraryContentView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        searchFocus_.animateTo(event->type() == QEvent::FocusIn ? 1.0 : 0.0, now());
        startMotion();
    }
    // The clear button's place, for its symbol on the way in (the field's row has settled).
    if (watched == clear_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        clearRect_ = QRect(clear_->mapTo(this, QPoint()), clear_->size());
    // A press on the margin of the box, for example on the magnifying glass, puts the cursor into
    // the field as if the field itself had been hit.
    if (watched == searchBox_ && event->type() == QEvent::MouseButtonPress)
        search_->setFocus(Qt::MouseFocusReason);
    if (watched->objectName() == QLatin1String("libraryTitle") && event->type() == QEvent::Paint) {
        auto* w = static_cast<QWidget*>(watched);
        QPainter p(w);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(ui::kit::systemFont(26, QFont::Bold));
        p.setPen(s_.theme.colors().textPrimary);
        p.drawText(w->rect(), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Library"));
        // Ends the event here, as the text is already drawn.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Runs once at construction and again at each dark mode change. The field keeps colours in its
// palette and style sheet, so both are set anew; what the page paints itself reads the theme and
// needs only the update() at the end.
void LibraryContentView::restyle() {
    const kit::ThemeColors& c = s_.theme.colors();
    QPalette pal = search_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, c.textPrimary);
    pal.setColor(QPalette::PlaceholderText, c.textTertiary);
    search_->setPalette(pal);
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                               .arg(c.textPrimary.name()));
    // Without this the scroll area and its inner widgets could fill their own background and cover
    // that of the page.
    findChild<QScrollArea*>(QStringLiteral("chipRow"))
        ->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    update();
}

} // namespace zavoro::ui::workspace
