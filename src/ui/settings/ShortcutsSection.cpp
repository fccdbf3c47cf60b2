/*
 * Turns the menu's key sequences into a page of read-only cards. The constructor takes plain
 * models from shortcutCards() and makes a card from each, with a row of key caps per action and
 * notes where the model or the action calls for one. The action title ties the steps together: it
 * is the key looked up in `menuKeys`, the text shown in the row, and what the constructor compares
 * to place the two notes about the global grab.
 */
#include "ui/settings/ShortcutsSection.h"

#include "ui/settings/SettingsBlocks.h"

#include <QVBoxLayout>

namespace zavoro::ui::settings {

// Only the first combination of a sequence is shown. Ctrl+Shift+Z gives "Ctrl", "Shift", "Z"; an
// empty sequence gives no caps.
QStringList keyCapTexts(const QKeySequence& keys) {
    QStringList out;
    if (keys.isEmpty()) return out;
    const QKeyCombination combination = keys[0];
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    if (mods & Qt::ControlModifier) out << QStringLiteral("Ctrl");
    if (mods & Qt::ShiftModifier) out << QStringLiteral("Shift");
    if (mods & Qt::AltModifier) out << QStringLiteral("Alt");
    if (mods & Qt::MetaModifier) out << QStringLiteral("Super");
    // key() comes without the modifiers, so the text is "Z" and not "Ctrl+Shift+Z", which would
    // repeat the caps added above.
    const QString key = QKeySequence(combination.key()).toString(QKeySequence::NativeText);
    if (!key.isEmpty()) out << key;
    return out;
}

std::vector<ShortcutCardModel> shortcutCards(const std::map<QString, QKeySequence>& menuKeys) {
    // An action found in the map wins even if its sequence is empty: the row then has no caps, and
    // the usual keys are not put in.
    const auto keysOf = [&menuKeys](const char* action, QKeySequence usual) {
        const auto it = menuKeys.find(QString::fromLatin1(action));
        return ShortcutCardModel::Row{QString::fromLatin1(action), it != menuKeys.end() ? it->second : usual};
    };
    return {
        {QStringLiteral("scissors"),
         QStringLiteral("Editor"),
         {keysOf("Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)),
          keysOf("Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))},
         QStringLiteral("In the editor")},
        {QStringLiteral("record.circle.fill"),
         QStringLiteral("Recording"),
         {keysOf("Start/Stop Recording", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)),
          keysOf("Cancel Recording", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C))}},
        {QStringLiteral("macwindow"),
         QStringLiteral("Windows"),
         {keysOf("Toggle Floating Bar", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)),
          keysOf("Open Library", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)),
          keysOf("Open Settings", QKeySequence(Qt::CTRL | Qt::Key_Comma))},
         QStringLiteral("While a Zavoro window is active")},
    };
}

QString globalShortcutNote(const QString& grabError) {
    if (grabError.isEmpty()) return QStringLiteral("Works from any program");
    return QStringLiteral("Only while Zavoro is active: ") + grabError;
}

// Only the presence of an error counts here; its text appears in globalShortcutNote().
QString cancelShortcutNote(const QString& grabError) {
    if (grabError.isEmpty())
        return QStringLiteral("From any program during a countdown or a recording; Escape also ends the "
                              "countdown");
    return QStringLiteral("Only while Zavoro is active, during a countdown or a recording");
}

ShortcutsSection::ShortcutsSection(kit::ThemeManager& theme, const std::map<QString, QKeySequence>& menuKeys,
                                   const QString& grabError, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(new SectionHeader(theme, QStringLiteral("Shortcuts"),
                                        QStringLiteral("Keyboard shortcuts for quick actions")));
    auto* grid = new SettingsSectionGrid;
    for (const ShortcutCardModel& model : shortcutCards(menuKeys)) {
        auto* card = new SettingsCard(theme, 20);
        card->body()->addWidget(new CardTitle(theme, model.icon, model.title));
        auto* rows = new QVBoxLayout;
        rows->setSpacing(12);
        const auto addNote = [&theme, rows](const QString& text, const QString& name) {
            auto* note = new ThemedLabel(theme, text, ui::kit::font(ui::kit::TextStyle::caption),
                                         &kit::ThemeColors::textTertiary);
            note->setObjectName(name);
            note->setWordWrap(true);
            rows->addWidget(note);
        };
        for (const ShortcutCardModel::Row& row : model.rows) {
            rows->addWidget(new ShortcutRow(theme, row.action, keyCapTexts(row.keys)));
            // Compared with the titles given in shortcutCards(): a title changed there alone would
            // lose its note here.
            if (row.action == QLatin1String("Start/Stop Recording"))
                addNote(globalShortcutNote(grabError), QStringLiteral("globalShortcutNote"));
            else if (row.action == QLatin1String("Cancel Recording"))
                addNote(cancelShortcutNote(grabError), QStringLiteral("cancelShortcutNote"));
        }
        // The Recording card leaves `where` empty, as its notes stand under the single rows.
        if (!model.where.isEmpty()) addNote(model.where, QStringLiteral("shortcutsWhere"));
        // Widgets added to a layout that belongs to no widget have no parent yet; joining the
        // card's body makes them children of the card, which then owns them.
        card->body()->addLayout(rows);
        grid->addCard(card);
    }
    column->addWidget(grid);
    column->addStretch(1);
}

} // namespace zavoro::ui::settings
