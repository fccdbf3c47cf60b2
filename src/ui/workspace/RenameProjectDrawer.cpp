/*
 * Builds the rename drawer and carries its edits into the project and the store. The constructor
 * lays out header, scrolling body and footer once; showing the drawer then fills the fields from
 * the project, so an abandoned edit does not come back. The Save button and Return in the
 * description both lead to saveChanges, which writes the project, hands it to the repository and
 * emits dismissRequested; the drawer does not hide itself. Colours come from the theme at paint
 * time or through restyle, which runs again on a theme change.
 */
#include "ui/workspace/RenameProjectDrawer.h"

#include "ui/workspace/WorkspaceControls.h"

#include "project/ProjectRepository.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace zavoro::ui::workspace {

namespace {

constexpr int kPad = 20;

// The object name ties the line to the QFrame#divider rule in restyle, which gives it its colour;
// change both together.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("divider"));
    return line;
}

// The film tile of the current-name card.
class FilmTile : public QWidget {
public:
    FilmTile(kit::ThemeManager& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
        setFixedSize(48, 36);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Read at each paint, so a repaint is enough to follow a theme change.
        const kit::ThemeColors& c = theme_.colors();
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, 0.3));
        g.setColorAt(1, ui::kit::withOpacity(c.accentSecondary, 0.2));
        p.fillPath(ui::kit::continuousRoundedRect(QRectF(rect()), 8), g);
        ui::kit::icons::draw(p, QRectF(rect()), u"film", 19, ui::kit::withOpacity(c.accentPrimary, 0.7));
    }

private:
    kit::ThemeManager& theme_;
};

} // namespace

// Spaces alone do not make a name, and spaces around one do no harm, since saveChanges trims
// before storing.
bool canSaveProjectName(const QString& name) {
    return !name.trimmed().isEmpty();
}

// Blank text becomes no description rather than an empty string; inner spaces and line breaks are
// kept.
std::optional<QString> storedProjectDescription(const QString& typed) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// The repository and the theme are held by reference and must outlive the drawer. A null project
// is accepted: loading and saving then do nothing.
RenameProjectDrawer::RenameProjectDrawer(project::ProjectRepository& repository, kit::ThemeManager& theme,
                                         project::ProjectPtr project, QWidget* parent)
    : QWidget(parent), repository_(repository), theme_(theme), project_(std::move(project)) {
    setFixedWidth(kWidth);
    setObjectName(QStringLiteral("renameDrawer"));
    // paintEvent fills the background itself.
    setAttribute(Qt::WA_StyledBackground, false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the title and the round close button.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(kPad, kPad, kPad, kPad);
    title_ = new QLabel(QStringLiteral("Rename Project"), this);
    title_->setFont(ui::kit::font(ui::kit::TextStyle::headline));
    close_ = makePaintedButton(
        theme_, QSize(28, 28),
        [this](QPainter& p, const QRectF& r, bool) {
            const kit::ThemeColors& c = theme_.colors();
            p.setPen(Qt::NoPen);
            p.setBrush(c.backgroundTertiary);
            p.drawEllipse(r);
            ui::kit::icons::draw(p, r, u"xmark", 14, c.textTertiary);
        },
        this);
    close_->setFixedSize(28, 28);
    close_->setAccessibleName(QStringLiteral("Close"));
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(close_);
    column->addLayout(header);
    column->addWidget(divider(this));

    // Body: the current name, then the two fields.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("drawerBody"));
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(kPad, kPad, kPad, kPad);
    stack->setSpacing(20);

    auto* card = new QWidget(body);
    card->setObjectName(QStringLiteral("currentNameCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(12, 12, 12, 12);
    cardRow->setSpacing(12);
    tile_ = new FilmTile(theme_, card);
    auto* cardTexts = new QVBoxLayout;
    cardTexts->setSpacing(2);
    currentNameCaption_ = new QLabel(QStringLiteral("Current name"), card);
    currentNameCaption_->setFont(ui::kit::font(ui::kit::TextStyle::caption));
    currentName_ = new QLabel(card);
    currentName_->setObjectName(QStringLiteral("currentName"));
    // Angle brackets or other markup in a project's name then show as typed.
    currentName_->setTextFormat(Qt::PlainText);
    currentName_->setFont(ui::kit::font(ui::kit::TextStyle::subheadline));
    currentName_->setMinimumWidth(1);
    // With its width hint ignored and a minimum of 1, a long name is cut off at the card's edge
    // instead of forcing the body wider than the drawer.
    currentName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cardTexts->addWidget(currentNameCaption_);
    cardTexts->addWidget(currentName_);
    cardRow->addWidget(tile_);
    cardRow->addLayout(cardTexts, 1);
    stack->addWidget(card);

    // The label comes in by reference, so the call also sets the member that restyle colours
    // later. Sections stack in the order of the calls.
    auto section = [&](QLabel*& label, const QString& text, QWidget* field) {
        auto* box = new QVBoxLayout;
        box->setSpacing(8);
        label = new QLabel(text, body);
        label->setFont(ui::kit::font(ui::kit::TextStyle::subheadline, QFont::Medium));
        box->addWidget(label);
        box->addWidget(field);
        stack->addLayout(box);
    };
    nameField_ = new QLineEdit(body);
    nameField_->setObjectName(QStringLiteral("nameField"));
    nameField_->setPlaceholderText(QStringLiteral("Enter project name"));
    nameField_->setAccessibleName(QStringLiteral("Name"));
    nameField_->setFont(ui::kit::font(ui::kit::TextStyle::callout));
    // Lets eventFilter see Return before the field does; the description below is watched for the
    // same reason.
    nameField_->installEventFilter(this);
    section(nameLabel_, QStringLiteral("Name"), nameField_);

    descriptionField_ = new QPlainTextEdit(body);
    descriptionField_->setObjectName(QStringLiteral("descriptionField"));
    descriptionField_->setPlaceholderText(QStringLiteral("Enter project description (optional)"));
    descriptionField_->setAccessibleName(QStringLiteral("Description"));
    // Tab moves on to the next widget instead of typing a tab into the text.
    descriptionField_->setTabChangesFocus(true);
    descriptionField_->setFont(ui::kit::font(ui::kit::TextStyle::callout));
    descriptionField_->installEventFilter(this);
    section(descriptionLabel_, QStringLiteral("Description"), descriptionField_);
    stack->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    column->addWidget(divider(this));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(kPad, kPad, kPad, kPad);
    footer->setSpacing(12);
    // The height of a line of text plus 12 above and below.
    const int buttonHeight =
        int(std::ceil(QFontMetricsF(ui::kit::font(ui::kit::TextStyle::subheadline)).height())) + 24;
    cancel_ = makePaintedButton(
        theme_, QSize(100, buttonHeight),
        [this](QPainter& p, const QRectF& r, bool) {
            const kit::ThemeColors& c = theme_.colors();
            const QPainterPath shape = ui::kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10);
            p.fillPath(shape, c.backgroundTertiary);
            p.setPen(QPen(c.buttonOutline, 1));
            p.drawPath(shape);
            p.setFont(ui::kit::font(ui::kit::TextStyle::subheadline, QFont::Medium));
            p.setPen(c.textSecondary);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("Cancel"));
        },
        this);
    cancel_->setAccessibleName(QStringLiteral("Cancel"));
    save_ = makePaintedButton(
        theme_, QSize(100, buttonHeight),
        [this](QPainter& p, const QRectF& r, bool) {
            const kit::ThemeColors& c = theme_.colors();
            // Asked again at each paint, so the button must be repainted when the name turns blank
            // or stops being so; updateSave does that.
            const bool can = canSave();
            if (!can) p.setOpacity(1.0); // the grey gradient alone tells that Save is off
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, can ? c.accentPrimary : c.textTertiary);
            g.setColorAt(1, can ? c.accentSecondary : c.textTertiary);
            p.fillPath(ui::kit::continuousRoundedRect(r, 10), g);
            p.setFont(ui::kit::font(ui::kit::TextStyle::subheadline, QFont::DemiBold));
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("Save"));
        },
        this);
    save_->setAccessibleName(QStringLiteral("Save"));
    for (ui::kit::AppButton* b : {cancel_, save_}) {
        // Both may expand and have the same stretch, so they share the footer's width equally.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFixedHeight(buttonHeight);
        footer->addWidget(b, 1);
    }
    column->addLayout(footer);

    close_->setAction([this] { emit dismissRequested(); });
    cancel_->setAction([this] { emit dismissRequested(); });
    save_->setAction([this] { saveChanges(); });
    connect(nameField_, &QLineEdit::textChanged, this, &RenameProjectDrawer::updateSave);
    connect(descriptionField_->document(), &QTextDocument::contentsChanged, this, [this] {
        // At least three lines high, growing with the text up to six.
        const QFontMetricsF m(descriptionField_->font());
        // The layout of a QPlainTextEdit gives its document's height in lines, not pixels. Empty
        // text still counts as 3 lines and ten lines as 6, which at a line spacing of 17 makes 102
        // + 24 + 10 = 136; longer text scrolls.
        const int lines = std::clamp(int(descriptionField_->document()->size().height()), 3, 6);
        descriptionField_->setFixedHeight(int(std::ceil(lines * m.lineSpacing())) + 24 + 10);
    });
    // Sends the document's signal by hand, so the handler above sets the first height without
    // waiting for an edit.
    emit descriptionField_->document()->contentsChanged();
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, &RenameProjectDrawer::restyle);
    // restyle and updateSave touch the labels, the fields and the Save button, so they run only
    // once those exist.
    restyle();
    updateSave();
}

bool RenameProjectDrawer::canSave() const {
    return canSaveProjectName(nameField_->text());
}

// Overwrites whatever the fields hold, so it must not run while the user is typing; showEvent sees
// to that.
void RenameProjectDrawer::loadCurrentValues() {
    if (!project_) return;
    currentName_->setText(project_->name());
    nameField_->setText(project_->name());
    descriptionField_->setPlainText(project_->projectDescription().value_or(QString()));
    QPointer<QLineEdit> field(nameField_);
    // The focus comes 100 ms after the values. The timer dies with the drawer, its context object,
    // and the QPointer covers a field deleted earlier.
    QTimer::singleShot(100, this, [field] {
        if (field) field->setFocus(Qt::OtherFocusReason);
    });
}

// The new values go into the project before saveProject gets it, and dismissal is asked for last.
// Without a project or a usable name nothing changes and the drawer stays open.
void RenameProjectDrawer::saveChanges() {
    if (!project_ || !canSave()) return;
    project_->setName(nameField_->text().trimmed());
    project_->setProjectDescription(storedProjectDescription(descriptionField_->toPlainText()));
    repository_.saveProject(project_);
    emit dismissRequested();
}

void RenameProjectDrawer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; loading then would throw away unsaved typing.
    if (!event->spontaneous()) loadCurrentValues();
}

void RenameProjectDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme_.colors().backgroundSecondary);
}

bool RenameProjectDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Return in the name moves to the description instead of saving, and the name field does
        // not get to handle the key.
        if (watched == nameField_ && isReturn) {
            descriptionField_->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Shift+Return passes through and breaks the line. Plain Return is consumed even when the
        // name is blank, so it neither saves nor adds a line.
        if (watched == descriptionField_ && isReturn && !(key->modifiers() & Qt::ShiftModifier)) {
            if (canSave()) saveChanges();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RenameProjectDrawer::restyle() {
    const kit::ThemeColors& c = theme_.colors();
    // Starts from the widget's own palette, so its other colour roles stay as they are.
    auto color = [](QWidget* w, const QColor& text) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, text);
        w->setPalette(pal);
    };
    color(title_, c.textPrimary);
    color(currentNameCaption_, c.textTertiary);
    color(currentName_, c.textSecondary);
    color(nameLabel_, c.textPrimary);
    color(descriptionLabel_, c.textPrimary);
    // The card's colour is written with HexArgb, because a plain name() leaves out the alpha and
    // the half transparent fill would turn solid. The object names in these rules must match those
    // set in the constructor.
    setStyleSheet(QStringLiteral("QFrame#divider { background: %1; border: none; }"
                                 "QWidget#drawerBody, QScrollArea { background: %2; }"
                                 "QWidget#currentNameCard { background: %3; border-radius: 10px; }")
                      .arg(c.buttonOutline.name(), c.backgroundSecondary.name(),
                           ui::kit::withOpacity(c.backgroundTertiary, 0.5).name(QColor::HexArgb)) +
                  textInputStyle(c, 14, 12, 10));
    // Placeholder text has a palette role of its own, so it is set apart from the text colour.
    for (QWidget* field : {static_cast<QWidget*>(nameField_), static_cast<QWidget*>(descriptionField_)}) {
        QPalette pal = field->palette();
        pal.setColor(QPalette::PlaceholderText, c.textTertiary);
        field->setPalette(pal);
    }
    update();
}

void RenameProjectDrawer::updateSave() {
    save_->setEnabled(canSave());
    // The gradient depends on canSave, so the button is asked to repaint along with the change of
    // its enabled state.
    save_->update();
}

} // namespace zavoro::ui::workspace
