/*
 * Checks the zoom document on two levels: its JSON text, and the file that holds it. The text
 * tests encode and decode whole documents, then break a valid one in a single place at a time to
 * show that nothing is accepted in part. The file tests go through the read, write and replace
 * functions and compare what is left on disk, above all after a failure. Failures come back as
 * values carrying a message or a kind, so the tests inspect the result and expect no exception.
 */
#include "project/ZoomData.h"

#include "core/Files.h"
#include "support/JsonKeys.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using namespace zavoro;
using ojson = nlohmann::ordered_json;

using zavoro::test::keysOf;

namespace {

// Each call draws a new id, so two events made for the same time are still different events. A
// test that compares must keep the one it made.
zavoro::project::MagicZoomEvent click(double t) {
    zavoro::project::MagicZoomEvent e;
    e.timestamp = t;
    e.type = zavoro::project::MagicZoomEvent::EventType::leftClick;
    e.positionX = 640.5;
    e.positionY = 360.25;
    e.boundsWidth = 1920;
    e.boundsHeight = 1080;
    return e;
}

timeline::MagicZoomSegment oneSegment() {
    timeline::MagicZoomSegment s;
    s.startTime = 1.0;
    s.endTime = 3.0;
    s.keyframes = {{1.5, {0.3, 0.6}, 2.0}};
    s.effect = timeline::MagicZoomEffect::gentle;
    return s;
}

// Fills each list and sets the flag, so a member lost on the way through the text shows up in a
// comparison. The face numbers are halves and quarters, which binary doubles hold exactly, so
// their JSON text can be compared literally.
zavoro::project::ZoomData fullData() {
    zavoro::project::ZoomData d;
    d.cursorEvents = {click(0.5), click(1.25)};
    d.faceEvents = {{0.5, {0.5, 0.5}, {{0.25, 0.25}, {0.5, 0.5}}}};
    d.segments = {oneSegment()};
    d.didResolveCursorToSegments = true;
    return d;
}

// The base that other tests parse and alter. Its id is in lower case and several decimal members
// are written as whole numbers, both of which must decode.
const char* const kValidDocument = R"({
  "cursorEvents": [
    {"id": "6f1c1e0a-3b0d-4a53-9a55-1d9d7c0e2b11", "timestamp": 0.5, "type": "leftClick",
     "positionX": 10, "positionY": 20, "boundsX": 0, "boundsY": 0, "boundsWidth": 1920, "boundsHeight": 1080}
  ],
  "faceEvents": [{"time": 1, "center": [0.5, 0.5], "normalizedFaceRect": [[0.25, 0.25], [0.5, 0.5]]}],
  "segments": [],
  "didResolveCursorToSegments": false
})";

} // namespace

TEST(ZoomDataDocument, RoundTripPrettyInMemberOrder) {
    const zavoro::project::ZoomData d = fullData();
    // Found through its argument's namespace, which is why it needs no qualifier; the decoder
    // takes plain bytes and does.
    auto text = encodeZoomData(d);
    ASSERT_TRUE(text) << text.error().toStdString();
    EXPECT_TRUE(text->contains("\n  \"cursorEvents\": ["));
    // An ordered parse keeps the keys as they stand in the text. The library's default object type
    // sorts them, which would hide a change of order.
    const ojson j = ojson::parse(text->toStdString());
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"cursorEvents", "faceEvents", "segments",
                                                   "didResolveCursorToSegments"}));
    EXPECT_EQ(keysOf(j["cursorEvents"][0]),
              (std::vector<std::string>{"id", "timestamp", "type", "positionX", "positionY", "boundsX",
                                        "boundsY", "boundsWidth", "boundsHeight"}));
    EXPECT_EQ(j["faceEvents"][0]["center"].dump(), "[0.5,0.5]");
    EXPECT_EQ(j["faceEvents"][0]["normalizedFaceRect"].dump(), "[[0.25,0.25],[0.5,0.5]]");
    EXPECT_EQ(j["cursorEvents"][0]["type"], "leftClick");

    auto back = zavoro::project::decodeZoomData(*text);
    ASSERT_TRUE(back) << back.error().toStdString();
    EXPECT_EQ(*back, d);

    // The document written at the end of a recording without mouse activity.
    auto empty = project::decodeZoomData(*encodeZoomData(project::ZoomData{}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, project::ZoomData{});
}

TEST(ZoomDataDocument, LowerCaseIdsReadAndWriteBackUpperCase) {
    auto d = zavoro::project::decodeZoomData(kValidDocument);
    ASSERT_TRUE(d) << d.error().toStdString();
    ASSERT_EQ(d->cursorEvents.size(), 1u);
    // The id is parsed to a value and formatted anew, so the spelling of the input does not come
    // back.
    const auto again = ojson::parse(encodeZoomData(*d)->toStdString());
    EXPECT_EQ(again["cursorEvents"][0]["id"], "6F1C1E0A-3B0D-4A53-9A55-1D9D7C0E2B11");
}

TEST(ZoomDataDocument, RejectedWhole) {
    const ojson good = ojson::parse(kValidDocument);
    // Each entry makes one change to an otherwise valid document, so a rejection can only be due
    // to that change.
    const std::vector<std::pair<const char*, std::function<void(ojson&)>>> breakages = {
        {"no cursorEvents", [](ojson& j) { j.erase("cursorEvents"); }},
        {"no faceEvents", [](ojson& j) { j.erase("faceEvents"); }},
        {"no segments", [](ojson& j) { j.erase("segments"); }},
        {"no flag", [](ojson& j) { j.erase("didResolveCursorToSegments"); }},
        {"flag as a number", [](ojson& j) { j["didResolveCursorToSegments"] = 0; }},
        {"event kind in other case", [](ojson& j) { j["cursorEvents"][0]["type"] = "LeftClick"; }},
        {"unknown event kind", [](ojson& j) { j["cursorEvents"][0]["type"] = "middleClick"; }},
        {"event kind as a number", [](ojson& j) { j["cursorEvents"][0]["type"] = 1; }},
        {"event without boundsHeight", [](ojson& j) { j["cursorEvents"][0].erase("boundsHeight"); }},
        {"event position as text", [](ojson& j) { j["cursorEvents"][0]["positionX"] = "10"; }},
        {"event id malformed", [](ojson& j) { j["cursorEvents"][0]["id"] = "{6f1c1e0a}"; }},
        {"face centre missing", [](ojson& j) { j["faceEvents"][0].erase("center"); }},
        {"face rect flat",
         [](ojson& j) {
             // Four numbers in one array, where the valid form is two pairs.
             j["faceEvents"][0]["normalizedFaceRect"] = {0.25, 0.25, 0.5, 0.5};
         }},
        {"segments an object", [](ojson& j) { j["segments"] = ojson::object(); }},
        {"segment effect null",
         [](ojson& j) {
             // The base document has no segments, so a complete one goes in first and the null
             // effect is then its only defect.
             j["segments"].push_back(ojson(oneSegment()));
             j["segments"][0]["effect"] = nullptr;
         }},
        {"root an array", [](ojson& j) { j = ojson::array(); }},
    };
    for (const auto& [name, breakIt] : breakages) {
        SCOPED_TRACE(name);
        // A fresh copy each time keeps the breakages from adding up.
        ojson j = good;
        breakIt(j);
        auto d = zavoro::project::decodeZoomData(QByteArray::fromStdString(j.dump()));
        EXPECT_FALSE(d);
    }
    ojson wrongKind = good;
    wrongKind["cursorEvents"][0]["type"] = "middleClick";
    auto failed = zavoro::project::decodeZoomData(QByteArray::fromStdString(wrongKind.dump()));
    ASSERT_FALSE(failed);
    // The message leads from the outside in: the list and index, then the member, then the reason.
    EXPECT_EQ(failed.error(), QStringLiteral("cursorEvents[0]: type: unknown mouse event kind"));
    EXPECT_FALSE(zavoro::project::decodeZoomData("{\"cursorEvents\": ["));
    EXPECT_FALSE(zavoro::project::decodeZoomData(""));
    // The brackets balance and the other keys are present, so the grammar is satisfied and only
    // the depth is extreme. The expected prefix shows that the refusal comes from the parsing
    // stage, before the contents are checked as events.
    const QByteArray deep = "{\"cursorEvents\": " + QByteArray(50000, '[') + QByteArray(50000, ']') +
                            R"(, "faceEvents": [], "segments": [], "didResolveCursorToSegments": true})";
    auto tooDeep = zavoro::project::decodeZoomData(deep);
    ASSERT_FALSE(tooDeep);
    EXPECT_TRUE(tooDeep.error().startsWith("not valid JSON")) << tooDeep.error().toStdString();
}

// Unknown keys are tolerated at the root and inside an event, but decoding has nowhere to keep
// them. Reading a document and writing it back therefore loses them.
TEST(ZoomDataDocument, ExtraKeysAreIgnoredAndDropped) {
    ojson j = ojson::parse(kValidDocument);
    j["cursorEvents"][0]["pressure"] = 0.5;
    j["version"] = 2;
    auto d = zavoro::project::decodeZoomData(QByteArray::fromStdString(j.dump()));
    ASSERT_TRUE(d) << d.error().toStdString();
    const auto again = ojson::parse(encodeZoomData(*d)->toStdString());
    EXPECT_FALSE(again.contains("version"));
    EXPECT_FALSE(again["cursorEvents"][0].contains("pressure"));
}

TEST(ZoomDataDocument, NonFiniteNumberFailsTheWrite) {
    zavoro::project::ZoomData d = fullData();
    // JSON has no infinity or NaN, and the library would write null in their place. The encoder
    // has to refuse instead, and its message names the second event by its index, 1.
    d.cursorEvents[1].positionY = std::numeric_limits<double>::infinity();
    auto text = encodeZoomData(d);
    ASSERT_FALSE(text);
    EXPECT_TRUE(text.error().contains("cursorEvents[1].positionY")) << text.error().toStdString();
    EXPECT_FALSE(zavoro::project::encodeMagicZoomEvents({click(std::numeric_limits<double>::quiet_NaN())}));
}

TEST(ZoomDataDocument, OlderEventDataIsAnArrayOfEvents) {
    const std::vector<zavoro::project::MagicZoomEvent> events = {click(0.1), click(0.2)};
    auto text = encodeMagicZoomEvents(events);
    ASSERT_TRUE(text);
    auto back = zavoro::project::decodeMagicZoomEvents(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, events);
    // The root must be an array here, so even an empty object is refused, as is an event that
    // lacks its other members.
    EXPECT_FALSE(zavoro::project::decodeMagicZoomEvents("{}"));
    EXPECT_FALSE(zavoro::project::decodeMagicZoomEvents(R"([{"id": "x"}])"));
}

TEST(ZoomDataEventType, OnlyTheFiveRawValues) {
    for (auto type : {zavoro::project::MagicZoomEvent::EventType::mouseMove,
                      zavoro::project::MagicZoomEvent::EventType::leftClick,
                      zavoro::project::MagicZoomEvent::EventType::rightClick,
                      zavoro::project::MagicZoomEvent::EventType::doubleClick,
                      zavoro::project::MagicZoomEvent::EventType::scroll})
        EXPECT_EQ(zavoro::project::magicZoomEventTypeFromRaw(rawValue(type)), type);
    // Case, a trailing space, empty text and a partial name each give no value, not a default
    // kind.
    for (const char* text : {"MouseMove", "scroll ", "", "click"})
        EXPECT_EQ(zavoro::project::magicZoomEventTypeFromRaw(text), std::nullopt);
}

class ZoomDataFile : public ::testing::Test {
protected:
    // Declared ahead of path, whose initialiser uses it: members are initialised in this order.
    // Each test gets a new fixture and so its own folder.
    test::ScopedXdgHome home;
    QString path = home.path() + QStringLiteral("/zooms.json");
    const zavoro::project::ZoomData data = fullData(); // fresh ids on every call, so made once
    const timeline::MagicZoomSegment segment = oneSegment();

    // Dereferences the result unchecked, so call it only once the file exists.
    QByteArray contents() const { return *core::files::readAll(path); }
};

TEST_F(ZoomDataFile, MissingFileReadsAsNone) {
    // The outer result tells whether reading failed, the inner optional whether there was a file.
    // A missing file is a success with nothing in it.
    auto read = zavoro::project::readZoomDataFile(path);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->has_value());
}

TEST_F(ZoomDataFile, WriteThenReadBack) {
    ASSERT_TRUE(writeZoomDataFile(path, data));
    auto read = zavoro::project::readZoomDataFile(path);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ(**read, data);
}

TEST_F(ZoomDataFile, ReplacingSegmentsKeepsEventsFacesAndFlag) {
    ASSERT_TRUE(writeZoomDataFile(path, data));
    timeline::MagicZoomSegment other = segment;
    other.effect = timeline::MagicZoomEffect::cinematic;
    // The same segment twice shows that the list is stored as given, with duplicates kept.
    ASSERT_TRUE(zavoro::project::replaceZoomSegmentsInFile(path, {other, other}));
    zavoro::project::ZoomData expected = data;
    expected.segments = {other, other};
    EXPECT_EQ(**zavoro::project::readZoomDataFile(path), expected);
}

// With no file to take events, faces or flag from, the rest of the document has its initial
// values.
TEST_F(ZoomDataFile, ReplacingSegmentsWithoutAFileStartsANewDocument) {
    ASSERT_TRUE(zavoro::project::replaceZoomSegmentsInFile(path, {segment}));
    zavoro::project::ZoomData expected;
    expected.segments = {segment};
    EXPECT_EQ(**zavoro::project::readZoomDataFile(path), expected);
}

TEST_F(ZoomDataFile, AnUnreadableFileIsNeverOverwritten) {
    QByteArray damaged = *encodeZoomData(data);
    // The result is still well-formed JSON but holds an event kind the decoder rejects, so this
    // tests refusal by content, not by syntax.
    damaged.replace("\"leftClick\"", "\"middleClick\"");
    ASSERT_TRUE(core::files::writeAtomically(path, damaged));

    auto read = zavoro::project::readZoomDataFile(path);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, zavoro::project::ZoomFileError::Kind::unreadable);

    // Replacing segments keeps the rest of the file, so it must be able to read it first. Starting
    // afresh, as for a missing file, would wipe out the recorded events.
    auto saved = zavoro::project::replaceZoomSegmentsInFile(path, {segment});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, zavoro::project::ZoomFileError::Kind::unreadable);
    EXPECT_FALSE(saved.error().message.isEmpty());
    EXPECT_EQ(contents(), damaged);
}

TEST_F(ZoomDataFile, AFailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(writeZoomDataFile(path, data));
    const QByteArray before = contents();
    zavoro::project::ZoomData bad = data;
    // This value fails in encoding, so the existing file must come through byte for byte.
    bad.faceEvents[0].time = std::numeric_limits<double>::quiet_NaN();
    auto written = writeZoomDataFile(path, bad);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, zavoro::project::ZoomFileError::Kind::writeFailed);
    EXPECT_EQ(contents(), before);

    // The parent folder does not exist and is not created for the caller. This failure has the
    // same kind as the encoding one, so the kind alone does not tell them apart.
    auto elsewhere = writeZoomDataFile(home.path() + QStringLiteral("/missing/zooms.json"), data);
    ASSERT_FALSE(elsewhere);
    EXPECT_EQ(elsewhere.error().kind, zavoro::project::ZoomFileError::Kind::writeFailed);
}
