/*
 * Unpacks a zip archive with libarchive, reading entries one by one and writing each to disk
 * before the next is read. An entry's name, type and link target are checked while the name is
 * still relative; only then is the folder put in front. The names of links made so far are kept,
 * because a later link may not lead through them. The first failure ends the run, and earlier
 * entries stay on disk.
 */
#include "platform/archive/ArchiveExtractor.h"

#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <set>

namespace zavoro::platform::archive {

namespace {

// Frees the reader on each way out of extractZip(), including the early error returns.
struct ReadCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
    void operator()(struct archive* a) const { archive_write_free(a); }
};

QString libraryError(struct archive* a) {
    // libarchive gives a null text when it has recorded no error.
    const char* text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

core::Expected<void, QString> refuse(const QString& why, const QString& name) {
    return core::unexpected(why + QStringLiteral(": ") + name);
}

// The components of a name inside the archive's folder, without empty and "." ones.
QStringList components(const QString& name) {
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts;
}

// Whether the place a link at `entryName` names with `target` is reached through one of the
// links made before it (as a folder on the way, not as the place itself).
bool passesThroughLink(const QString& entryName, const QString& target, const std::set<QString>& links) {
    // A link target counts from the link's own folder: entry "app/link" with target "dir/file"
    // names "app/dir/file". Dropping the last component needs a name that isSafeEntryName() has
    // accepted, since an empty list has none to drop.
    QStringList path = components(entryName);
    path.removeLast();
    path += components(target);
    // Checks the leading parts only, here "app" and "app/dir"; the full path is left out, so a
    // link may point directly at another link.
    for (qsizetype n = 1; n < path.size(); ++n)
        if (links.count(path.first(n).join(QLatin1Char('/')))) return true;
    return false;
}

} // namespace

// Doubled slashes pass, as in "a//b", because empty parts are skipped. "/a", "./a", "a/../b" and
// names with a backslash are refused.
bool isSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return false;
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return true;
}

// Unlike an entry name, a target may hold "." parts, so "./lib" passes. "a/../b" is refused
// although it would stay inside, which keeps the rule free of path resolving.
bool isSafeLinkTarget(const QString& target) {
    if (target.isEmpty() || target.startsWith(QLatin1Char('/'))) return false;
    const QStringList parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return !parts.isEmpty() && !parts.contains(QLatin1String(".."));
}

core::Expected<void, QString> extractZip(const QString& archivePath, const QString& folder) {
    // A canonical folder, so the check against writing through links only meets our own links.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) return core::unexpected(QStringLiteral("The unpack folder does not exist"));

    std::unique_ptr<struct archive, ReadCloser> in(archive_read_new());
    std::unique_ptr<struct archive, WriteCloser> out(archive_write_disk_new());
    archive_read_support_format_zip(in.get());
    // Entry names are checked below before the folder is put in front of them, so the
    // library's absolute-path refusal is replaced by that check.
    archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                  ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_PERM |
                                                  ARCHIVE_EXTRACT_TIME);
    const QByteArray path = archivePath.toLocal8Bit();
    if (archive_read_open_filename(in.get(), path.constData(), 64 * 1024) != ARCHIVE_OK)
        return core::unexpected(QStringLiteral("The archive cannot be opened"));

    std::set<QString> links; // the links made so far, by their names inside the folder
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        // Warnings count as damage too, since only ARCHIVE_OK passes.
        if (r != ARCHIVE_OK)
            return core::unexpected(QStringLiteral("The archive is damaged: ") + libraryError(in.get()));

        // The UTF-8 form is null when the stored name cannot be converted, and the raw name is
        // used then. If both are null, the name is empty and refused below.
        const QString name =
            QString::fromUtf8(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                                 : archive_entry_pathname(entry));
        if (!isSafeEntryName(name))
            return refuse(QStringLiteral("The archive holds an unsafe entry name"), name);
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (!target || !isSafeLinkTarget(QString::fromUtf8(target)))
                return refuse(QStringLiteral("The archive holds a link leading out of it"), name);
            if (passesThroughLink(name, QString::fromUtf8(target), links))
                return refuse(QStringLiteral("The archive holds a link leading through another link"), name);
            // Stored in the same normal form that passesThroughLink() builds, so "a//b" and "a/b"
            // match.
            links.insert(components(name).join(QLatin1Char('/')));
        } else if (type == AE_IFDIR) {
            // The mask drops set-ID bits and group and world write, and the owner's bits are added
            // so that later entries can be created inside: 0777 gives 0755, 0444 gives 0744.
            archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0755) | 0700);
        } else if (type == AE_IFREG) {
            if (const char* hard = archive_entry_hardlink(entry)) {
                const QString target = QString::fromUtf8(hard);
                if (!isSafeEntryName(target))
                    return refuse(QStringLiteral("The archive holds a link leading out of it"), name);
                // A hard link names its target from the archive's top, so it needs the folder in
                // front. A symbolic link's target stays as it is, because it counts from the link.
                archive_entry_set_hardlink(entry,
                                           (root + QLatin1Char('/') + target).toLocal8Bit().constData());
            }
            // The owner can read and write the file whatever the archive says: 0666 and 0444 both
            // give 0644.
            archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0755) | 0600);
        } else {
            return refuse(QStringLiteral("The archive holds an entry that is not a file, folder or link"),
                          name);
        }
        // Must follow the checks, which expect a relative name. `name` itself stays relative for
        // the error texts.
        archive_entry_set_pathname(entry, (root + QLatin1Char('/') + name).toLocal8Bit().constData());

        if (archive_write_header(out.get(), entry) != ARCHIVE_OK)
            return refuse(QStringLiteral("An entry cannot be unpacked"), name);
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            // The block belongs to the reader and holds only until the next read, so it is written
            // at once, at the offset the reader gives.
            const int d = archive_read_data_block(in.get(), &block, &size, &offset);
            if (d == ARCHIVE_EOF) break;
            if (d != ARCHIVE_OK) return refuse(QStringLiteral("The archive is damaged at"), name);
            if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK)
                return refuse(QStringLiteral("An entry cannot be written"), name);
        }
        if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
            return refuse(QStringLiteral("An entry cannot be finished"), name);
    }
    // libarchive sets some folder modes and times only at close, so unpacking has succeeded only
    // after this. Leaving it to the deleter would lose the error.
    if (archive_write_close(out.get()) != ARCHIVE_OK)
        return core::unexpected(QStringLiteral("The unpacked files cannot be finished"));
    return {};
}

} // namespace zavoro::platform::archive
