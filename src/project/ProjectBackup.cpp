#include "project/ProjectBackup.h"

#include "core/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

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

// Whether `key` names a member of Base64 data.
bool isDataMember(std::string_view key) {
#define ZAVORO_DATA_KEY(name, setter, kind, presence, signal, initial, docIndex)                             \
    if (FieldKind::kind == FieldKind::Blob && key == #name) return true;
    ZAVORO_PROJECT_FIELDS(ZAVORO_DATA_KEY)
#undef ZAVORO_DATA_KEY
    return false;
}

// Whether `text` is Base64 as the reader takes it: whole groups of four from the alphabet, with
// at most two "=" of padding at the end.
bool isBase64Text(std::string_view text) {
    if (text.size() % 4 != 0) return false;
    std::size_t end = text.size();
    for (int pad = 0; pad < 2 && end > 0 && text[end - 1] == '='; ++pad)
        --end;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
              c == '/'))
            return false;
    }
    return true;
}

// A walk over the members of the document's own object that gives its text with the value of
// each data member that is plain Base64 text replaced by null: the rest is then a few
// kilobytes for the JSON reader instead of the whole timeline. A data member that is no
// Base64 text rejects the document as its reader would; text this walk does not follow (not
// an object, a key with escapes, anything malformed) is left whole to the JSON reader.
class DataBlanker {
public:
    explicit DataBlanker(std::string_view text) : t_(text) {}

    std::optional<QByteArray> blanked() {
        skipSpace();
        if (!take('{')) return std::nullopt;
        skipSpace();
        if (take('}')) return copy();
        for (;;) {
            skipSpace();
            std::string_view key;
            if (!string(key, false)) return std::nullopt;
            skipSpace();
            if (!take(':')) return std::nullopt;
            skipSpace();
            if (isDataMember(key) && i_ < t_.size() && t_[i_] == '"') {
                const std::size_t start = i_;
                std::string_view value;
                bool escaped = false;
                if (!string(value, true, &escaped)) return std::nullopt;
                if (!escaped) { // with escapes it is left to the reader
                    if (!isBase64Text(value)) core::json::fail(key, "not Base64 data");
                    blanks_.push_back({start, i_});
                }
            } else if (!skipValue()) {
                return std::nullopt;
            }
            skipSpace();
            if (take(',')) continue;
            if (take('}')) return copy();
            return std::nullopt;
        }
    }

private:
    struct Span {
        std::size_t from, to;
    };
    void skipSpace() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t'))
            ++i_;
    }
    bool take(char c) {
        if (i_ >= t_.size() || t_[i_] != c) return false;
        ++i_;
        return true;
    }
    // A string from its opening quote; its text between the quotes. Without `escapesAllowed` a
    // string with escapes is not followed.
    bool string(std::string_view& text, bool escapesAllowed, bool* escaped = nullptr) {
        if (!take('"')) return false;
        const std::size_t start = i_;
        for (; i_ < t_.size(); ++i_) {
            const char c = t_[i_];
            if (c == '"') {
                text = t_.substr(start, i_ - start);
                ++i_;
                return true;
            }
            if (c == '\\') {
                if (!escapesAllowed) return false;
                if (escaped) *escaped = true;
                ++i_;
            }
        }
        return false;
    }
    // Any other value, its nesting followed through strings.
    bool skipValue() {
        int depth = 0;
        for (; i_ < t_.size(); ++i_) {
            const char c = t_[i_];
            if (c == '"') {
                std::string_view ignored;
                if (!string(ignored, true)) return false;
                --i_;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) return true;
                --depth;
            } else if (c == ',' && depth == 0) {
                return true;
            }
        }
        return false;
    }
    QByteArray copy() const {
        QByteArray out;
        out.reserve(qsizetype(t_.size()));
        std::size_t at = 0;
        for (const Span& s : blanks_) {
            out.append(t_.data() + at, qsizetype(s.from - at));
            out.append("null");
            at = s.to;
        }
        out.append(t_.data() + at, qsizetype(t_.size() - at));
        return out;
    }

    std::string_view t_;
    std::size_t i_ = 0;
    std::vector<Span> blanks_;
};

} // namespace

core::Expected<ProjectBackup, QString> ProjectBackup::decode(const QByteArray& bytes, Members members) {
    Json doc;
    try {
        std::optional<QByteArray> blanked;
        if (members == Members::withoutData)
            blanked = DataBlanker(std::string_view(bytes.constData(), std::size_t(bytes.size()))).blanked();
        doc = core::json::parseDocument<Json>(blanked ? *blanked : bytes);
        // What the walk did not blank (a text it does not follow, data with escapes) is read,
        // its data checked and then left out.
        if (members == Members::withoutData && doc.is_object())
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (isDataMember(it.key()) && !it->is_null()) {
                    (void)Coding<FieldKind::Blob>::read(*it, it.key());
                    *it = nullptr;
                }
    } catch (const core::json::DecodeError& e) {
        return core::unexpected(QString::fromUtf8(e.what()));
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
