/*
 * Runs an import from the tap to the editor's media part. toggleMenu() builds a fresh menu with
 * one row per kind, and a chosen row queues choose(), which asks a file chooser for one file and
 * hands its path to the import for that kind. importFileExtensions() supplies the chooser's
 * filter, from the MIME database for video and audio and from the picture readers for images. The
 * anchor widget is remembered between the two steps, because its window becomes the dialog's
 * parent.
 */
#include "ui/editor/ImportMediaButton.h"

#include "core/RawValue.h"
#include "editor/EditorMedia.h"
#include "media/ImportCheck.h"
#include "ui/editor/DialogFileChooser.h"
#include "ui/kit/Icons.h"
#include "ui/kit/ThemeManager.h"

#include <QMenu>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>

namespace zavoro::ui::editor {

namespace {
constexpr int kMenuWidth = 180;

// Takes only plain suffix patterns: "*.mp4" gives "mp4", while "README*" or "*.[0-9]" has no fixed
// extension and is skipped. Duplicates are compared without case, and the first spelling stays.
void addGlobs(const QMimeType& type, QStringList& out) {
    for (const QString& glob : type.globPatterns()) {
        if (!glob.startsWith(QLatin1String("*.")) || glob.size() < 3) continue;
        const QString ext = glob.mid(2);
        if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('['))) continue;
        if (!out.contains(ext, Qt::CaseInsensitive)) out << ext;
    }
}
} // namespace

// The named types go first because the database lists its types in no particular order; this way
// the common extensions head the list. The family pass then adds only what is new.
QStringList importFileExtensions(ImportMediaButton::ImportType type) {
    QMimeDatabase db;
    QStringList out;
    const auto byFamily = [&](const QString& family) {
        for (const QMimeType& m : db.allMimeTypes())
            if (m.name().startsWith(family)) addGlobs(m, out);
    };
    // A name that the system's MIME database does not know is skipped.
    const auto named = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const QMimeType m = db.mimeTypeForName(QString::fromLatin1(name));
            if (m.isValid()) addGlobs(m, out);
        }
    };
    // Makes sure these extensions are offered even where the MIME database lacks them.
    const auto extras = [&](std::initializer_list<const char*> exts) {
        for (const char* e : exts)
            if (!out.contains(QString::fromLatin1(e), Qt::CaseInsensitive)) out << QString::fromLatin1(e);
    };
    switch (type) {
    case ImportMediaButton::ImportType::video:
        named({"video/mp4", "video/quicktime"});
        byFamily(QStringLiteral("video/"));
        extras({"mkv", "avi", "webm", "m4v"});
        break;
    case ImportMediaButton::ImportType::audio:
        named({"audio/mpeg", "audio/x-wav", "audio/x-aiff", "audio/mp4"});
        byFamily(QStringLiteral("audio/"));
        extras({"flac", "ogg", "aac", "m4a"});
        break;
    case ImportMediaButton::ImportType::image:
        // Only what this system's picture readers take: a picture none of them reads would be
        // copied in for nothing.
        out = media::readablePictureTypes();
        break;
    }
    return out;
}

ImportMediaButton::ImportMediaButton(zavoro::editor::EditorMedia& media, kit::ThemeManager& theme,
                                     std::function<std::unique_ptr<editing::FileChooser>(QWidget*)> chooser,
                                     QObject* parent)
    : QObject(parent), media_(media), theme_(theme), chooser_(std::move(chooser)) {}

// The menu is a child of the anchor, not of this object, and has no parent when there was no
// anchor, so it is deleted here. If the anchor went first and took the menu along, the QPointer is
// null and the delete does nothing.
ImportMediaButton::~ImportMediaButton() {
    delete menu_;
}

namespace {
using ImportType = ImportMediaButton::ImportType;

// A new kind needs a row here and in kMenuSymbols, a place in toggleMenu's list and a case in both
// switches.
constexpr std::array<core::RawCase<ImportType, QStringView>, 3> kMenuTexts{{
    {ImportType::video, u"Import Video"},
    {ImportType::audio, u"Import Audio"},
    {ImportType::image, u"Import Image"},
}};

constexpr std::array<core::RawCase<ImportType, QStringView>, 3> kMenuSymbols{{
    {ImportType::video, u"film"},
    {ImportType::audio, u"waveform"},
    {ImportType::image, u"photo"},
}};
} // namespace

QString ImportMediaButton::menuText(ImportType type) {
    return rawValueIn(kMenuTexts, type, {}).toString();
}

QString ImportMediaButton::menuSymbol(ImportType type) {
    return rawValueIn(kMenuSymbols, type, {}).toString();
}

void ImportMediaButton::toggleMenu(QWidget* anchor) {
    if (menu_ && menu_->isVisible()) {
        menu_->close();
        return;
    }
    // The closed menu is replaced, not reused, so its icons take the theme's current text colour
    // and its parent is the present anchor.
    delete menu_;
    anchor_ = anchor;
    menu_ = new QMenu(anchor);
    menu_->setObjectName(QStringLiteral("importMediaMenu"));
    menu_->setFixedWidth(kMenuWidth);
    const QColor color = theme_.colors().textPrimary;
    bool first = true;
    for (ImportType type : {ImportType::video, ImportType::audio, ImportType::image}) {
        if (!first) menu_->addSeparator();
        first = false;
        QAction* a = menu_->addAction(ui::kit::icons::symbolIcon(menuSymbol(type), color), menuText(type));
        // With this object as the receiver, the connection ends when the object is destroyed, and
        // a queued call still waiting is dropped.
        connect(a, &QAction::triggered, this, [this, type] {
            // After the menu has closed, so the dialog is not opened from inside it.
            QMetaObject::invokeMethod(
                this, [this, type] { choose(type); }, Qt::QueuedConnection);
        });
    }
    // The menu's left edge goes 186 pixels left of the anchor's, which leaves a gap of 6 beside
    // it. Without an anchor the menu opens at the screen's origin.
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(-kMenuWidth - 6, 0)) : QPoint();
    menu_->popup(at);
}

// The kind is stored before the dialog opens, so importType() reports it even when the user
// cancels. An anchor destroyed in the meantime reads as null, and the dialog then has no parent.
void ImportMediaButton::choose(ImportType type) {
    type_ = type;
    QWidget* parent = anchor_ ? anchor_->window() : nullptr;
    std::unique_ptr<editing::FileChooser> chooser =
        chooser_ ? chooser_(parent) : std::make_unique<DialogFileChooser>(parent);
    const std::optional<QString> picked = chooser->chooseOpenFile(QString(), importFileExtensions(type));
    if (!picked) return;
    switch (type_) {
    case ImportType::video:
        media_.importVideoFile(*picked);
        break;
    case ImportType::audio:
        media_.importAudioFile(*picked);
        break;
    case ImportType::image:
        // A still picture has no length of its own, so it is given the fixed imageDuration of 5.0.
        media_.importImageFile(*picked, imageDuration);
        break;
    }
}

} // namespace zavoro::ui::editor
