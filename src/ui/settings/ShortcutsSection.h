#pragma once
// The Shortcuts page: a read-only reference of the command menu's shortcuts in three cards
// (Editor, Recording, Windows). The keys shown are the ones the menu uses, handed in by the
// application by action title. Each card says where its shortcuts work: under Start/Stop and
// Cancel Recording a line tells whether they also work from other programs (Cancel only
// during a countdown or a recording); the editor's and the windows' work in Zavoro's windows.

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <vector>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

// The key caps of a combination, modifiers first: "Ctrl", "Shift", "Alt", "Super", then the key.
QStringList keyCapTexts(const QKeySequence& keys);

struct ShortcutCardModel {
    QString icon;
    QString title;
    struct Row {
        QString action;
        QKeySequence keys;
    };
    std::vector<Row> rows;
    QString where; // where all of the card's shortcuts work; empty: said under each row
};
// The three cards with the menu's keys where `menuKeys` names the action, the usual ones else.
std::vector<ShortcutCardModel> shortcutCards(const std::map<QString, QKeySequence>& menuKeys);
// The line under Start/Stop Recording: whether the global grab holds, else why not.
QString globalShortcutNote(const QString& grabError);
// The line under Cancel Recording: when it works, and from where.
QString cancelShortcutNote(const QString& grabError);

class ShortcutsSection : public QWidget {
    Q_OBJECT
public:
    ShortcutsSection(kit::ThemeManager& theme, const std::map<QString, QKeySequence>& menuKeys,
                     const QString& grabError, QWidget* parent = nullptr);
};

} // namespace zavoro::ui::settings
