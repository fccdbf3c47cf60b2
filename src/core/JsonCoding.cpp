/*
 * Does the work behind the header's templates that needs no JSON type: scanning raw text for
 * nesting, raising the decode error, and converting UUIDs, dates and Base64 to and from text. The
 * parsers return none for text they refuse, and the header's readers turn that none into a
 * DecodeError through fail.
 */
#include "core/JsonCoding.h"

#include <QTimeZone>

#include <fmt/format.h>

namespace zavoro::core::json {

void fail(std::string_view what, std::string_view problem) {
    throw DecodeError(fmt::format("{}: {}", what, problem));
}

// A single pass without recursion, so its own stack use does not grow with the nesting. With
// maxDepth 2, "[[[1]]]" returns offset 2, where the third bracket takes depth to 3.
std::optional<std::size_t> tooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

std::string uuidText(const QUuid& id) {
    return uuidQText(id).toStdString();
}

QString uuidQText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(std::string_view text) {
    // Qt also reads the 38-character form with braces; the length check rules it out.
    if (text.size() != 36) return std::nullopt;
    const QUuid id = QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
    // A null id means either a failed parse or the genuine all-zero UUID, so the text tells them
    // apart.
    if (id.isNull() && text != "00000000-0000-0000-0000-000000000000") return std::nullopt;
    return id;
}

std::string isoDateText(const QDateTime& date) {
    // The Z is a quoted literal, so the date has to be in UTC before it is formatted.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")).toStdString();
}

std::optional<QDateTime> parseIsoDate(std::string_view text) {
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Whole seconds only: "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "+HH:MM" / "-HH:MM".
    if (s.size() < 20 || s[10] != QLatin1Char('T') || s.contains(QLatin1Char('.'))) return std::nullopt;
    const QDateTime d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    // The date and time take 19 characters: "2024-05-01T09:30:00+02:00" leaves "+02:00" and
    // returns 07:30 UTC.
    const QString zone = s.mid(19);
    if (zone != QLatin1String("Z") &&
        !(zone.size() == 6 && (zone[0] == QLatin1Char('+') || zone[0] == QLatin1Char('-'))))
        return std::nullopt;
    return d.toUTC();
}

std::string base64Text(const QByteArray& bytes) {
    return bytes.toBase64().toStdString();
}

std::optional<QByteArray> parseBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt; // padding is required
    const QByteArray in(text.data(), static_cast<qsizetype>(text.size()));
    auto result = QByteArray::fromBase64Encoding(in, QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok) return std::nullopt;
    return result.decoded;
}

int clampToInt(double v, int fallback) {
    // NaN would pass both range checks below, and casting an out-of-range double is undefined. 3e9
    // gives 2147483647, -2.7 gives -2.
    if (!std::isfinite(v)) return fallback;
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

} // namespace zavoro::core::json
