/*
 * Gives updater tests a release they can publish and tamper with. An archive is written to disk
 * from a list of entries and read back as bytes; its SHA-256 can go into a feed, which is signed
 * with a key pair generated on the spot. Feed, signature and archive are then put into an
 * in-memory map that a local HTTP server answers from, so a test changes what is published by
 * changing the map.
 */
#pragma once
// What the updater tests publish: zip archives made here, and feeds signed with a key the
// tests make, served by a file store on 127.0.0.1.

#include "support/LocalHttpServer.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include <vector>

namespace zavoro::test {

struct ZipEntry {
    QByteArray name;
    QByteArray content; // a file's bytes, or a link's target
    enum { file, folder, link } type = file;
    // Used for plain files only; folders are written as 0755 and links as 0777.
    int mode = 0644;
};

inline QByteArray makeZip(const QString& path, const std::vector<ZipEntry>& entries) {
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, path.toLocal8Bit().constData());
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.constData());
        if (e.type == ZipEntry::folder) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else if (e.type == ZipEntry::link) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.content.constData());
            archive_entry_set_perm(entry, 0777);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, e.mode);
            // The size has to be set before the header is written, since libarchive takes no more
            // data for an entry than its header declares.
            archive_entry_set_size(entry, e.content.size());
        }
        archive_write_header(a, entry);
        if (e.type == ZipEntry::file) archive_write_data(a, e.content.constData(), e.content.size());
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory, so the file is complete only after this and can
    // then be read back.
    archive_write_close(a);
    archive_write_free(a);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

struct SigningKey {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');

    SigningKey() {
        // sodium_init returns 1 when the library is already initialised, so only a negative result
        // is a failure and several keys can be made in one process.
        if (sodium_init() < 0) std::abort();
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    // Base64 of the detached signature, as the feed's ".sig" file holds it.
    QByteArray sign(const QByteArray& message) const {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return sig.toBase64();
    }
};

// A file store: every path it knows answers 200 with its bytes, the rest 404.
class FileStore {
public:
    std::map<QByteArray, QByteArray> files;

    QString url(const QString& path) const { return server_.url(path); }
    QString base() const { return server_.base(); }
    // Counts requests, not hits: a path answered with 404 counts too, so a test can see that a
    // failed check reached the server.
    int count(const QByteArray& path) const {
        int n = 0;
        for (const auto& r : server_.requests)
            n += r.path() == path;
        return n;
    }

private:
    HttpResponse answer(const HttpRequest& r) {
        auto it = files.find(r.path());
        if (it == files.end()) return {404, "not found"};
        return {200, it->second, "application/octet-stream"};
    }
    // The handler holds a pointer to this object and looks files up at request time, so later
    // edits to the map take effect at once. Declared after the map, the server is destroyed before
    // it.
    LocalHttpServer server_{[this](const HttpRequest& r) { return answer(r); }};
};

inline QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace zavoro::test
