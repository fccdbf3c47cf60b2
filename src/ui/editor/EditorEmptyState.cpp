/*
 * Builds the page shown while no project is open: a symbol, two lines of text and, if there are
 * projects, a short list of clickable rows. The list is a snapshot taken in the constructor, so
 * the owner builds a new page when the projects change. Labels have their colours set through
 * palettes by applyColors, while the symbol and the rows ask the theme each time they paint.
 */
#include "ui/editor/EditorEmptyState.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace zavoro::ui::editor {

namespace {

// The big symbol at the top.
class SymbolView : public QWidget {
public:
    SymbolView(kit::ThemeManager& theme, QString symbol, double size, QWidget* parent)
        : QWidget(parent), theme_(theme), symbol_(std::move(symbol)), size_(size) {
        // Leaves a margin around the symbol: size 64 gives a widget of 80 by 80.
        setFixedSize(int(size * 1.25), int(size * 1.25));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::kit::icons::draw(p, rect(), symbol_, size_, theme_.colors().textTertiary);
    }

private:
    kit::ThemeManager& theme_;
    QString symbol_;
    double size_;
};

} // namespace

// The locale is fixed, so month names stay English whatever the user's language. Converting to
// local time comes before taking the date, because the day can differ: 23:30 UTC on March 5, 2024
// is "Mar 6, 2024" two hours east of UTC.
QString abbreviatedDate(const QDateTime& when) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(when.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

EditorEmptyState::EditorEmptyState(kit::ThemeManager& theme, QList<project::ProjectPtr> projects,
                                   std::function<void(project::ProjectPtr)> onSelectProject, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    setObjectName(QStringLiteral("editorEmptyState"));
    auto* outer = new QVBoxLayout(this);
    // This stretch and its equal below the column keep the content centred vertically.
    outer->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(24);
    outer->addLayout(column);
    outer->addStretch(1);

    auto* symbol = new SymbolView(theme_, QStringLiteral("slider.horizontal.3"), 64, this);
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("No Project Selected"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(ui::kit::font(ui::kit::TextStyle::title2, QFont::DemiBold));
    auto* hint = new QLabel(QStringLiteral("Select a recording from the library to edit"), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setFont(ui::kit::systemFont(13));
    texts->addWidget(title, 0, Qt::AlignHCenter);
    texts->addWidget(hint, 0, Qt::AlignHCenter);
    column->addLayout(texts);

    // Takes the first projects in the order given and sorts nothing, so the caller must pass them
    // newest first. The same list then drives the building of the rows.
    for (int i = 0; i < projects.size() && i < maxRecentProjects; ++i)
        rows_.append(projects[i]);
    // Without projects the whole section is left out, heading included, and recentSection_ stays
    // unset; rowButtons and applyColors both allow for that.
    if (!rows_.isEmpty()) {
        recentSection_ = new QWidget(this);
        recentSection_->setObjectName(QStringLiteral("recentProjects"));
        recentSection_->setMaximumWidth(400);
        recentSection_->setMinimumWidth(400);
        auto* section = new QVBoxLayout(recentSection_);
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(8);
        auto* heading = new QLabel(QStringLiteral("Recent Projects"), recentSection_);
        heading->setObjectName(QStringLiteral("heading"));
        heading->setFont(ui::kit::font(ui::kit::TextStyle::caption));
        section->addWidget(heading, 0, Qt::AlignHCenter);
        auto* list = new QVBoxLayout;
        list->setSpacing(4);
        section->addLayout(list);
        for (const project::ProjectPtr& project : rows_) {
            auto* row = new ui::kit::AppButton(theme_, recentSection_);
            row->setObjectName(QStringLiteral("recentRow"));
            row->setAccessibleName(project->name());
            const QString name = project->name();
            const QString date = abbreviatedDate(project->createdAt());
            kit::ThemeManager* themePtr = &theme_;
            ui::kit::AppButton::CustomLabel label;
            label.size = QSize(400, 36);
            // Runs at each paint, long after the constructor has returned, so it holds copies of
            // the name and date and a pointer to the theme, which must outlive the row. A project
            // renamed later shows its old name until the page is rebuilt.
            label.paint = [themePtr, name, date](QPainter& p, const QRectF& r) {
                const kit::ThemeColors& c = themePtr->colors();
                p.setRenderHint(QPainter::Antialiasing);
                p.fillPath(ui::kit::continuousRoundedRect(r, 8), c.backgroundSecondary);
                // For a row of 400 by 36 this leaves 376 by 20, and the 16 pixel icon starts at y
                // 10, centred on the row.
                const QRectF inner = r.adjusted(12, 8, -12, -8);
                const double icon = 16;
                ui::kit::icons::draw(p, QRectF(inner.left(), inner.center().y() - icon / 2, icon, icon),
                                     u"film", icon, c.accentPrimary);
                const QFont dateFont = ui::kit::font(ui::kit::TextStyle::caption);
                // The date is measured first because it gets its full width; the name has to fit
                // in what remains.
                const double dateWidth = QFontMetricsF(dateFont).horizontalAdvance(date);
                p.setFont(dateFont);
                p.setPen(c.textTertiary);
                p.drawText(QRectF(inner.right() - dateWidth, inner.top(), dateWidth, inner.height()),
                           Qt::AlignVCenter | Qt::AlignRight, date);
                const QFont nameFont = ui::kit::systemFont(13);
                p.setFont(nameFont);
                p.setPen(c.textPrimary);
                // Starts 8 pixels after the icon and ends 8 before the date. With an inner width
                // of 376 and a date 70 wide, the name gets 376 - 16 - 8 - 70 - 8 = 274 pixels, and
                // a longer one ends in an ellipsis.
                const QRectF nameRect(inner.left() + icon + 8, inner.top(),
                                      inner.width() - icon - 8 - dateWidth - 8, inner.height());
                p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                           QFontMetricsF(nameFont).elidedText(name, Qt::ElideRight, nameRect.width()));
            };
            row->setCustomLabel(label);
            // Both are captured by value, as the callback is a constructor parameter and would be
            // gone by the time of a click. An empty callback makes the click do nothing.
            row->setAction([onSelectProject, project] {
                if (onSelectProject) onSelectProject(project);
            });
            list->addWidget(row);
        }
        column->addWidget(recentSection_, 0, Qt::AlignHCenter);
    }
    // Palettes do not follow the theme by themselves, so they are set again at each switch between
    // dark and light, and once now for the first display.
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { applyColors(); });
    applyColors();
}

QList<QWidget*> EditorEmptyState::rowButtons() const {
    QList<QWidget*> out;
    if (!recentSection_) return out;
    // Finds the rows by object name, so the name given in the constructor and this one must stay
    // the same.
    for (QWidget* w : recentSection_->findChildren<QWidget*>(QStringLiteral("recentRow")))
        out.append(w);
    return out;
}

void EditorEmptyState::applyColors() {
    const kit::ThemeColors& c = theme_.colors();
    auto color = [](QLabel* label, const QColor& colour) {
        // The heading exists only when there are recent projects, so the lookup below can give
        // null.
        if (!label) return;
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colour);
        label->setPalette(pal);
    };
    color(findChild<QLabel*>(QStringLiteral("title")), c.textPrimary);
    color(findChild<QLabel*>(QStringLiteral("hint")), c.textSecondary);
    color(findChild<QLabel*>(QStringLiteral("heading")), c.textTertiary);
    // The symbol and rows store no colours; a repaint is enough for them to pick up the new theme.
    update();
}

} // namespace zavoro::ui::editor
