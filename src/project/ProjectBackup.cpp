#include "project/ProjectBackup.h"

#include "core/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>

namespace zavoro::project {

namespace {

using Json = nlohmann::json;
using project_fields::FieldKind;
using project_fields::Presence;

// --- one value of each kind -----------------------------------------------------------

template <FieldKind K> struct Coding;

template <> struct Coding<FieldKind::Uuid> {
    // Any text is accepted here; whether it is a usable id is the reader's next question.
    static QString read(const Json& v, std::string_view key) { return zavoro::core::json::asQString(v, key); }
    static Json write(const QString& v, std::string_view) { return v.toStdString(); }
};

template <> struct Coding<FieldKind::Text> {
    static QString read(const Json& v, std::string_view key) { return zavoro::core::json::asQString(v, key); }
    static Json write(const QString& v, std::string_view) { return v.toStdString(); }
};

template <> struct Coding<FieldKind::Date> {
    static QDateTime read(const Json& v, std::string_view key) { return core::json::asIsoDate(v, key); }
    static Json write(const QDateTime& v, std::string_view key) {
        if (!v.isValid()) core::json::fail(key, "not a valid date");
        return core::json::isoDateText(v);
    }
};

template <> struct Coding<FieldKind::UInt32> {
    static std::uint32_t read(const Json& v, std::string_view key) {
        const std::int64_t i = core::json::asInt64(v, key);
        if (i < 0 || i > std::numeric_limits<std::uint32_t>::max())
            core::json::fail(key, "integer out of range");
        return static_cast<std::uint32_t>(i);
    }
    static Json write(std::uint32_t v, std::string_view) { return v; }
};

template <> struct Coding<FieldKind::Int64> {
    static std::int64_t read(const Json& v, std::string_view key) { return core::json::asInt64(v, key); }
    static Json write(std::int64_t v, std::string_view) { return v; }
};

template <> struct Coding<FieldKind::Real> {
    static double read(const Json& v, std::string_view key) { return core::json::asDouble(v, key); }
    static Json write(double v, std::string_view key) {
        if (!std::isfinite(v)) core::json::fail(key, "number is not finite");
        return v;
    }
};

template <> struct Coding<FieldKind::Flag> {
    static bool read(const Json& v, std::string_view key) { return core::json::asBool(v, key); }
    static Json write(bool v, std::string_view) { return v; }
};

template <> struct Coding<FieldKind::Blob> {
    static QByteArray read(const Json& v, std::string_view key) { return core::json::asBase64Data(v, key); }
    static Json write(const QByteArray& v, std::string_view) { return core::json::base64Text(v); }
};

// --- one member of each presence ------------------------------------------------------

template <FieldKind K, Presence P, class T> void readMember(const Json& obj, std::string_view key, T& out) {
    if constexpr (P == Presence::Required) {
        out = Coding<K>::read(core::json::required(obj, key), key);
    } else {
        if (const Json* v = core::json::optional(obj, key)) out = Coding<K>::read(*v, key);
    }
}

template <FieldKind K, Presence P, class T>
void writeMember(Json& obj, std::string_view key, const T& value) {
    if constexpr (P == Presence::Required) {
        obj[std::string(key)] = Coding<K>::write(value, key);
    } else {
        if (value) obj[std::string(key)] = Coding<K>::write(*value, key);
    }
}

using MemberReader = void (*)(const Json&, ProjectBackup&);

// The readers in the document's member order, so a rejection names the first member that
// deviates from the layout.
const std::array<MemberReader, project_fields::kFieldCount>& readersInDocumentOrder() {
    static const auto readers = [] {
        std::array<MemberReader, project_fields::kFieldCount> r{};
#define ZAVORO_READER(name, setter, kind, presence, signal, initial, docIndex)                               \
    r[(docIndex)-1] = [](const Json& obj, ProjectBackup& b) {                                                \
        readMember<FieldKind::kind, Presence::presence>(obj, #name, b.name);                                 \
    };
        ZAVORO_PROJECT_FIELDS(ZAVORO_READER)
#undef ZAVORO_READER
        return r;
    }();
    return readers;
}

} // namespace

core::Expected<ProjectBackup, QString> ProjectBackup::decode(const QByteArray& bytes) {
    Json doc;
    try {
        doc = core::json::parseDocument<Json>(bytes);
    } catch (const Json::exception& e) {
        return core::unexpected(QStringLiteral("not JSON text (%1)").arg(QString::fromUtf8(e.what())));
    }
    if (!doc.is_object()) return core::unexpected(QStringLiteral("the document is not a JSON object"));
    ProjectBackup backup;
    try {
        for (MemberReader read : readersInDocumentOrder())
            read(doc, backup);
    } catch (const core::json::DecodeError& e) {
        return core::unexpected(QString::fromUtf8(e.what()));
    } catch (const Json::exception& e) {
        return core::unexpected(QString::fromUtf8(e.what()));
    }
    return backup;
}

core::Expected<QByteArray, QString> ProjectBackup::encode() const {
    try {
        Json doc = Json::object(); // keys of nlohmann::Json objects are kept sorted
#define ZAVORO_WRITER(name, setter, kind, presence, signal, initial, docIndex)                               \
    writeMember<FieldKind::kind, Presence::presence>(doc, #name, name);
        ZAVORO_PROJECT_FIELDS(ZAVORO_WRITER)
#undef ZAVORO_WRITER
        const std::string text = doc.dump(2);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    } catch (const core::json::DecodeError& e) {
        return core::unexpected(QString::fromUtf8(e.what()));
    } catch (const Json::exception& e) {
        return core::unexpected(QString::fromUtf8(e.what()));
    }
}

} // namespace zavoro::project
