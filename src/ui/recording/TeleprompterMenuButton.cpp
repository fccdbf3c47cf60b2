/*
 * Rebuilds the whole control from one set of values on each setValues() call: a plain button whose
 * click runs pickScript, or a pull-down whose entries run the stored callbacks. The entries only
 * report a choice, so the owner has to call setValues() again for the Show or Hide entry and the
 * mode marks to follow.
 */
#include "ui/recording/TeleprompterMenuButton.h"

#include <QMenu>

namespace zavoro::ui::recording {

TeleprompterMenuButton::TeleprompterMenuButton(BarHover& hover, kit::ThemeManager& theme,
                                               TeleprompterMenuCallbacks callbacks, QWidget* parent)
    : BarButton(QStringLiteral("teleprompter_menu"), hover, theme, parent), theme_(theme),
      callbacks_(std::move(callbacks)) {
    // Default values have no script, so the control starts as the picker button.
    setValues({});
}

void TeleprompterMenuButton::setValues(const TeleprompterMenuValues& v) {
    using Mode = teleprompter::RecordingTeleprompterPresentationMode;
    if (!v.hasScript) {
        setFace(QStringLiteral("text.bubble"), QStringLiteral("Teleprompter"), FaceColor::textSecondary);
        setToolTip(QStringLiteral("Teleprompter - click to choose a script"));
        setAction(callbacks_.pickScript);
        return;
    }
    setFace(QStringLiteral("text.bubble"), QStringLiteral("Teleprompter"), FaceColor::textPrimary);
    setToolTip(QStringLiteral("Teleprompter - click to show, hide or change it"));
    QMenu* menu = makeBarMenu(theme_, this);
    // Both entries run the same toggle; only symbol and label depend on the visibility, as it was
    // when the menu was built.
    if (v.isVisible)
        addMenuItem(menu, theme_, QStringLiteral("eye.slash"), QStringLiteral("Hide"),
                    callbacks_.toggleVisibility);
    else
        addMenuItem(menu, theme_, QStringLiteral("eye"), QStringLiteral("Show"), callbacks_.toggleVisibility);
    menu->addSeparator();
    addMenuItem(menu, theme_, QStringLiteral("doc.text"), QStringLiteral("Select Script"),
                callbacks_.pickScript);
    menu->addSeparator();
    addMenuItem(
        menu, theme_, QStringLiteral("macwindow"), QStringLiteral("Window Mode"),
        [this] {
            // Tested first because calling an empty std::function throws.
            if (callbacks_.setMode) callbacks_.setMode(Mode::window);
        },
        v.mode == Mode::window);
    addMenuItem(
        menu, theme_, QStringLiteral("capsule"), QStringLiteral("Dynamic Island"),
        [this] {
            if (callbacks_.setMode) callbacks_.setMode(Mode::island);
        },
        v.mode == Mode::island);
    setPullDown(menu);
}

} // namespace zavoro::ui::recording
