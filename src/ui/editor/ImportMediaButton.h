#pragma once
// The tool strip's import button: a tap opens a small menu of the three kinds beside it;
// choosing one opens the desktop's open dialog for that kind's files, and the chosen file
// goes to the editor state's import of that kind, which adds it at the playhead.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include <QMenu>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing
namespace zavoro::editor {
class EditorMedia;
} // namespace zavoro::editor

namespace zavoro::ui::editor {

class ImportMediaButton : public QObject {
    Q_OBJECT
public:
    enum class ImportType { video, audio, image };
    static constexpr double imageDuration = 5.0;

    // `chooser` makes the open dialog over a parent (none: the desktop's file dialog).
    // The file chosen is imported by the editor state's media part.
    ImportMediaButton(zavoro::editor::EditorMedia& media, kit::ThemeManager& theme,
                      std::function<std::unique_ptr<editing::FileChooser>(QWidget*)> chooser,
                      QObject* parent = nullptr);
    ~ImportMediaButton() override;

    // Opens the menu beside `anchor`, toward the strip's leading side (a second tap closes it).
    void toggleMenu(QWidget* anchor);
    QMenu* menu() const { return menu_; }
    // A row of the menu was chosen: the open dialog for the kind, then the import.
    void choose(ImportType type);
    ImportType importType() const { return type_; }

    static QString menuText(ImportType type);
    static QString menuSymbol(ImportType type);

private:
    zavoro::editor::EditorMedia& media_;
    kit::ThemeManager& theme_;
    std::function<std::unique_ptr<editing::FileChooser>(QWidget*)> chooser_;
    QPointer<QMenu> menu_;
    QPointer<QWidget> anchor_;
    ImportType type_ = ImportType::video;
};

// The file name extensions the open dialog offers for a kind: those of the desktop's MIME
// types of the kind (every video type, every audio type), then the listed extras, each once,
// in that order; for pictures, those that this system's picture readers take.
QStringList importFileExtensions(ImportMediaButton::ImportType type);

} // namespace zavoro::ui::editor
