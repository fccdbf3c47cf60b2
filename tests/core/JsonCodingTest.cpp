/*
 * Checks the JSON helpers where a looser reader would quietly accept or change a value. Three ways
 * of failing are told apart: the typed readers and required throw DecodeError, the text parsers
 * return an empty result, and parseDocument throws the library's parse_error or, when asked not
 * to, returns a discarded value.
 */
#include "core/JsonCoding.h"

#include <gtest/gtest.h>

using namespace zavoro::core::json;
using nlohmann::json;

// A whole number may be written as 3.0, but nothing may be lost on the way. 4294967296 is 2^32 and
// would wrap to 0 in a 32-bit int, and 18446744073709551615 is 2^64 - 1 and would turn into -1 as
// a signed 64-bit number.
TEST(JsonCoding, StrictNumbersRejectWhatWouldBeNarrowedSilently) {
    EXPECT_EQ(asInt(json::parse("3"), "n"), 3);
    EXPECT_EQ(asInt(json::parse("3.0"), "n"), 3);
    EXPECT_THROW(asInt(json::parse("3.5"), "n"), DecodeError);
    EXPECT_THROW(asInt(json::parse("1e300"), "n"), DecodeError);
    EXPECT_THROW(asInt(json::parse("4294967296"), "n"), DecodeError);
    EXPECT_THROW(asInt64(json::parse("18446744073709551615"), "n"), DecodeError);
    EXPECT_THROW(asInt(json::parse("\"3\""), "n"), DecodeError);
    EXPECT_DOUBLE_EQ(asDouble(json::parse("2"), "d"), 2.0);
    EXPECT_THROW(asDouble(json::parse("true"), "d"), DecodeError);
    EXPECT_THROW(asBool(json::parse("1"), "b"), DecodeError);
    EXPECT_THROW(asString(json::parse("1"), "s"), DecodeError);
}

TEST(JsonCoding, RequiredAndOptionalMembers) {
    const json obj = json::parse(R"({"a": 1, "n": null})");
    EXPECT_EQ(asInt(required(obj, "a"), "a"), 1);
    // A member that is null counts as missing, for required and optional alike.
    EXPECT_THROW(required(obj, "n"), DecodeError);
    EXPECT_THROW(required(obj, "missing"), DecodeError);
    EXPECT_EQ(optional(obj, "n"), nullptr);
    EXPECT_EQ(optional(obj, "missing"), nullptr);
    EXPECT_NE(optional(obj, "a"), nullptr);
    EXPECT_THROW(required(json::array(), "a"), DecodeError);
}

TEST(JsonCoding, UuidTextIsUpperCaseAndReadsEitherCase) {
    const auto id = parseUuid("0f8fad5b-d9cb-469f-a165-70867728950e");
    ASSERT_TRUE(id);
    EXPECT_EQ(uuidText(*id), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(parseUuid("0F8FAD5B-D9CB-469F-A165-70867728950E"), id);
    // QUuid itself reads the form in braces, so refusing it takes a stricter check. The fourth
    // text is one digit short.
    for (const char* bad : {"", "not-a-uuid", "{0F8FAD5B-D9CB-469F-A165-70867728950E}",
                            "0F8FAD5B-D9CB-469F-A165-70867728950", "../../etc/passwd"})
        EXPECT_FALSE(parseUuid(bad)) << bad;
}

TEST(JsonCoding, IsoDatesInWholeSeconds) {
    // The 750 milliseconds are dropped, not rounded: 15.750 becomes 15.
    const QDateTime d(QDate(2024, 5, 1), QTime(9, 30, 15, 750), Qt::UTC);
    EXPECT_EQ(isoDateText(d), "2024-05-01T09:30:15Z");
    auto back = parseIsoDate("2024-05-01T09:30:15Z");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toSecsSinceEpoch(), d.toSecsSinceEpoch());
    // 11:30:15 at two hours ahead of UTC is 09:30:15 UTC, the same moment as d.
    auto offset = parseIsoDate("2024-05-01T11:30:15+02:00");
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->toSecsSinceEpoch(), d.toSecsSinceEpoch());
    for (const char* bad : {"2024-05-01", "2024-05-01T09:30:15", "2024-05-01T09:30:15.5Z", "yesterday", ""})
        EXPECT_FALSE(parseIsoDate(bad)) << bad;
}

TEST(JsonCoding, Base64IsStrict) {
    EXPECT_EQ(base64Text(QByteArray("hello")), "aGVsbG8=");
    EXPECT_EQ(parseBase64("aGVsbG8="), QByteArray("hello"));
    // Empty text is valid and gives empty bytes, which differs from the failure expected for
    // missing padding below.
    EXPECT_EQ(parseBase64(""), QByteArray());
    EXPECT_FALSE(parseBase64("aGVsbG8"));
    EXPECT_FALSE(parseBase64("a*GVsbG8="));
}

TEST(JsonCoding, ClampToInt) {
    // Fractions are cut towards zero, values out of range stop at the nearest limit, and NaN gives
    // the second argument.
    EXPECT_EQ(clampToInt(3.9), 3);
    EXPECT_EQ(clampToInt(-3.9), -3);
    EXPECT_EQ(clampToInt(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(clampToInt(-1e20), std::numeric_limits<int>::min());
    EXPECT_EQ(clampToInt(std::nan(""), 7), 7);
}

TEST(JsonCoding, DocumentsNestedTooDeepAreRefusedLikeMalformedText) {
    // With depth 2 the defaults give "[[]]", and the object form with "0" inside gives
    // {"a":{"a":0}}.
    const auto nested = [](int depth, const char* open = "[", const char* close = "]",
                           const char* inner = "") {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += open;
        s += inner;
        for (int i = 0; i < depth; ++i)
            s += close;
        return QByteArray::fromStdString(s);
    };
    EXPECT_NO_THROW(parseDocument<json>(nested(kMaxNestingDepth)));
    EXPECT_NO_THROW(parseDocument<nlohmann::ordered_json>(nested(kMaxNestingDepth, "{\"a\":", "}", "0")));
    // The first text is a single level over the limit, which pins the limit exactly.
    for (const QByteArray& deep :
         {nested(kMaxNestingDepth + 1), nested(50000, "{\"a\":", "}", "0"), nested(100000)}) {
        EXPECT_THROW(parseDocument<json>(deep), nlohmann::detail::parse_error);
        EXPECT_TRUE(parseDocument<nlohmann::ordered_json>(deep, false).is_discarded());
    }
    // Brackets inside strings, escaped quotes among them, are text and do not count.
    const QByteArray inString = "[\"\\\"" + QByteArray(2000, '[') + "\\\\\", \"]\"]";
    // The first string ends in an escaped backslash, so the quote after it closes the string. A
    // scanner that took that quote for an escaped one would lose track of where strings end.
    EXPECT_EQ(parseDocument<json>(inString).size(), 2u);
    EXPECT_THROW(parseDocument<json>("[1,"), nlohmann::detail::parse_error);
}
