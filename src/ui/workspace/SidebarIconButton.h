#pragma once
// The square icon button of the workspace sidebar (and of the settings screen's section
// list): a symbol centred on a rounded square, with a selected look that wins over the hover
// look. The look changes at once, without animation. A click runs the action.

#include "ui/kit/Theme.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::workspace {

struct SidebarIconButtonLook {
    QColor glyph;
    QColor fill;   // transparent: no fill
    QColor border; // transparent: no border
};
// Selected: accent glyph on a faint accent square with an accent border; else hovered: the
// primary text colour on the tertiary background; else the secondary text colour alone.
SidebarIconButtonLook sidebarIconButtonLook(bool isSelected, bool isHovered, const kit::ThemeColors& palette);

class SidebarIconButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        QString icon;              // a symbol name, or an image of the application's resources
        bool isSystemImage = true; // false: `icon` names the image ":/images/<icon>"
        double size = 36;
        double iconSize = 16;
        double cornerRadius = 10;
        std::optional<QString> tooltip; // shown verbatim; none: no help text
    };

    SidebarIconButton(kit::ThemeManager& theme, Options options, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool isHovered() const { return hovered_; }
    const Options& options() const { return options_; }
    SidebarIconButtonLook look() const;
    void setAction(std::function<void()> action) { action_ = std::move(action); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    kit::ThemeManager& theme_;
    Options options_;
    bool selected_ = false;
    bool hovered_ = false;
    std::function<void()> action_;
};

} // namespace zavoro::ui::workspace
