#pragma once
// The project.json document: one member per project property.
//
// Reading is all or nothing: a missing required member, a value of the wrong JSON form, a
// date that is not ISO-8601 in whole seconds or Base64 that does not decode rejects the
// whole document, naming the first member that failed. Writing gives pretty-printed JSON
// with the keys in ascending order; an optional member without a value is left out, and a
// number that is not finite makes the encoding fail.

#include "core/Expected.h"
#include "project/ProjectFields.h"

#include <QByteArray>
#include <QString>

namespace zavoro::project {

struct ProjectBackup {
#define ZAVORO_BACKUP_MEMBER(name, setter, kind, presence, signal, initial, docIndex)                        \
    ZAVORO_DOCUMENT_VALUE_TYPE(kind, presence) name{};
    ZAVORO_PROJECT_FIELDS(ZAVORO_BACKUP_MEMBER)
#undef ZAVORO_BACKUP_MEMBER

    bool operator==(const ProjectBackup&) const = default;

    enum class Members {
        all,
        // Every member but the Base64 data (the timeline, the zoom data, the colour
        // adjustments), which stays empty and is not looked at: what a library card shows.
        withoutData,
    };
    // The document's bytes to a record; the error says which member failed and why.
    static core::Expected<ProjectBackup, QString> decode(const QByteArray& json,
                                                         Members members = Members::all);
    // The record to UTF-8 JSON text; fails for a number JSON cannot hold.
    core::Expected<QByteArray, QString> encode() const;
};

} // namespace zavoro::project
