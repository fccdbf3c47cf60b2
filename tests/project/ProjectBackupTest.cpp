/*
 * Takes projects through their JSON document and back, and pins down which deviations decoding
 * tolerates and which make it fail. Most tests take the JSON tree from fullDocument(), edit it,
 * turn it into text with bytes() and decode that. The decoded backup is then compared directly or
 * loaded into a Project, whose getters show the defaults that were filled in. A rejected document
 * yields an error text that names the member at fault, and the two decoding modes, whole and
 * without the data members, are held to the same rejections.
 */
#include "project/ProjectBackup.h"

#include "project/Project.h"

#include "ProjectSamples.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace zavoro;
using Json = nlohmann::json;

namespace {

// Members that a document may lack or hold as null. The test of missing members goes through this
// list only, so an optional member that is not listed goes unchecked there. The four audio
// settings differ from the rest: they come back with defaults and are written on every save, while
// the others simply stay without a value.
const char* const kOptionalKeys[] = {"projectDescription",
                                     "mainVideoPath",
                                     "cameraVideoPath",
                                     "microphoneAudioPath",
                                     "thumbnailPath",
                                     "cursorDataPath",
                                     "zoomsDataPath",
                                     "mainProxyVideoPath",
                                     "cameraProxyVideoPath",
                                     "audioCleanupEnabled",
                                     "audioEchoReduction",
                                     "audioNoiseReduction",
                                     "audioChannelMode",
                                     "timelineData",
                                     "videoColorAdjustmentsData",
                                     "cameraColorAdjustmentsData",
                                     "backgroundCustomImagePath",
                                     "magicZoomEventsData",
                                     "magicZoomSegmentsData"};

// The document of a project with every property set, as JSON to edit.
Json fullDocument() {
    auto p = test::sampleProject();
    test::setEveryProperty(*p);
    // Every call draws another random id, so a test that compares against the document has to hold
    // on to the result of one call.
    p->setId(QUuid::createUuid());
    return Json::parse(p->backup().encode()->toStdString());
}

// dump() without an indent gives compact text, so the edited documents also show that decoding
// does not depend on the writer's line breaks.
QByteArray bytes(const Json& doc) {
    return QByteArray::fromStdString(doc.dump());
}

} // namespace

TEST(ProjectBackup, WrittenDocumentReadsBackToEveryValue) {
    auto p = test::sampleProject();
    test::setEveryProperty(*p);
    p->setMainVideoPath(QStringLiteral("/media/imported clip.mov"));
    auto text = p->backup().encode();
    ASSERT_TRUE(text);
    auto read = zavoro::project::ProjectBackup::decode(*text);
    ASSERT_TRUE(read) << read.error().toStdString();
    // Equal backups prove only the stored form; the copy built next proves that the values also
    // find their way back into a project's properties.
    EXPECT_EQ(*read, p->backup());
    project::Project copy(*read);
    test::expectSameProperties(*p, copy);
}

TEST(ProjectBackup, WriterSortsKeysPrettyPrintsAndLeavesOutMissingValues) {
    auto p = test::sampleProject();
    const QByteArray text = *p->backup().encode();
    // The line break and two spaces before the key show the indentation.
    EXPECT_TRUE(text.contains("\n  \"actualRecordedFPS\""));
    EXPECT_FALSE(text.contains("null"));
    const Json doc = Json::parse(text.toStdString());
    // Each new member that is always written raises this count. Optional members that the sample
    // leaves unset do not appear in it.
    EXPECT_EQ(doc.size(), 79u + 4u); // the required members and the four audio settings
    // The parsed object is sorted by key whatever the order in the text, so its two ends tell
    // which keys are present. The order in the text itself is checked by the byte offsets further
    // down.
    EXPECT_EQ(doc.begin().key(), "actualRecordedFPS");
    EXPECT_EQ((--doc.end()).key(), "zoomMode");
    // Upper case sorts before lower case, so zoomsDataPath comes after zoomMode and ends the
    // document as soon as it is set.
    EXPECT_EQ((--fullDocument().end()).key(), "zoomsDataPath");
    EXPECT_LT(text.indexOf("\"audioChannelMode\""), text.indexOf("\"audioCleanupEnabled\""));
    EXPECT_EQ(doc["id"], zavoro::core::json::uuidText(p->id()));
    EXPECT_EQ(doc["audioChannelMode"], "source");
}

TEST(ProjectBackup, DatesAreWrittenInWholeSecondsUtc) {
    auto p = test::sampleProject();
    // 1714555800123 ms is 09:30:00.123 UTC on 1 May 2024. The 123 ms are lost in writing, so the
    // date read back is not equal to the one set here.
    p->setCreatedAt(QDateTime::fromMSecsSinceEpoch(1714555800123, Qt::UTC));
    const Json doc = Json::parse(p->backup().encode()->toStdString());
    EXPECT_EQ(doc["createdAt"], "2024-05-01T09:30:00Z");
    project::Project copy(*project::ProjectBackup::decode(bytes(doc)));
    EXPECT_EQ(copy.createdAt(), QDateTime::fromSecsSinceEpoch(1714555800, Qt::UTC));
}

TEST(ProjectBackup, MissingAndNullOptionalMembersReadAlike) {
    for (bool asNull : {false, true}) {
        Json doc = fullDocument();
        for (const char* key : kOptionalKeys) {
            if (asNull)
                doc[key] = nullptr;
            else
                doc.erase(key);
        }
        auto read = zavoro::project::ProjectBackup::decode(bytes(doc));
        ASSERT_TRUE(read) << read.error().toStdString();
        project::Project p(*read);
        // These values cannot be left over from the full document, since its audio members were
        // erased or nulled above; they are the defaults for settings without a value.
        EXPECT_FALSE(p.audioCleanupEnabled());
        EXPECT_EQ(p.audioEchoReduction(), 0.5);
        EXPECT_EQ(p.audioNoiseReduction(), 0.4);
        EXPECT_EQ(p.audioChannelMode(), "source");
        EXPECT_FALSE(p.projectDescription() || p.mainVideoPath() || p.zoomsDataPath() || p.timelineData() ||
                     p.videoColorAdjustmentsData() || p.magicZoomEventsData() || p.magicZoomSegmentsData() ||
                     p.backgroundCustomImagePath());
        // Saving afterwards writes all four audio settings.
        const Json again = Json::parse(p.backup().encode()->toStdString());
        EXPECT_TRUE(again.contains("audioEchoReduction") && again.contains("audioChannelMode"));
    }
}

TEST(ProjectBackup, LenientWhereTheLayoutAllowsIt) {
    Json doc = fullDocument();
    // Kept before the id is lowered, to show below that upper case returns both on reading and on
    // saving.
    const std::string upper = doc["id"];
    doc["id"] = QString::fromStdString(upper).toLower().toStdString();
    doc["resolutionWidth"] = 1920;    // a whole number for a real
    doc["fps"] = 60.0;                // an integral real for an integer
    doc["someLaterKey"] = {{"x", 1}}; // unknown members are ignored
    doc["audioEchoReduction"] = 0.9;
    // Defaults are filled in for each member on its own: this one falls back to 0.4 while the echo
    // reduction beside it keeps its 0.9.
    doc["audioNoiseReduction"] = nullptr;
    // 11:30 at two hours ahead of UTC is 09:30 UTC, the 1714555800 seconds expected below.
    doc["createdAt"] = "2024-05-01T11:30:00+02:00";
    auto read = zavoro::project::ProjectBackup::decode(bytes(doc));
    ASSERT_TRUE(read) << read.error().toStdString();
    project::Project p(*read);
    EXPECT_EQ(zavoro::core::json::uuidText(p.id()), upper);
    EXPECT_EQ(p.resolutionWidth(), 1920.0);
    EXPECT_EQ(p.fps(), 60);
    EXPECT_EQ(p.audioEchoReduction(), 0.9);
    EXPECT_EQ(p.audioNoiseReduction(), 0.4);
    EXPECT_EQ(p.createdAt(), QDateTime::fromSecsSinceEpoch(1714555800, Qt::UTC));
    EXPECT_EQ(Json::parse(p.backup().encode()->toStdString())["id"], upper);
}

// The id only has to be text to pass decoding; a number in its place is rejected with the damaged
// documents below.
TEST(ProjectBackup, IdThatIsNoUuidStillReadsWithANewId) {
    Json doc = fullDocument();
    doc["id"] = "";
    auto read = zavoro::project::ProjectBackup::decode(bytes(doc));
    ASSERT_TRUE(read);
    project::Project p(*read);
    EXPECT_FALSE(p.id().isNull());
}

// Each case breaks one member. For example, 4294967296 is 2 to the 32nd, one more than 32 bits
// hold; "abc" has a length that is no multiple of four, and "ab*=" has the right length but a
// letter outside the Base64 alphabet.
TEST(ProjectBackup, DamagedDocumentsAreRejectedWhole) {
    const struct {
        const char* what;
        const char* member; // named in the error
        std::function<void(Json&)> damage;
    } cases[] = {
        {"required member missing", "cropAspectRatio", [](Json& d) { d.erase("cropAspectRatio"); }},
        {"required member null", "name", [](Json& d) { d["name"] = nullptr; }},
        {"string for a number", "duration", [](Json& d) { d["duration"] = "12.5"; }},
        {"number for a boolean", "isFavorite", [](Json& d) { d["isFavorite"] = 1; }},
        {"number for a string", "cameraShape", [](Json& d) { d["cameraShape"] = 3; }},
        {"fraction for an integer", "fps", [](Json& d) { d["fps"] = 29.97; }},
        {"negative display id", "displayId", [](Json& d) { d["displayId"] = -1; }},
        {"display id above 32 bits", "displayId", [](Json& d) { d["displayId"] = 4294967296LL; }},
        {"wrong form of an optional member", "mainVideoPath", [](Json& d) { d["mainVideoPath"] = false; }},
        {"date with fractional seconds", "createdAt",
         [](Json& d) { d["createdAt"] = "2024-05-01T09:30:00.5Z"; }},
        {"date that is no date", "updatedAt", [](Json& d) { d["updatedAt"] = "yesterday"; }},
        {"Base64 that does not decode", "timelineData", [](Json& d) { d["timelineData"] = "abc"; }},
        {"Base64 with a foreign letter", "magicZoomSegmentsData",
         [](Json& d) { d["magicZoomSegmentsData"] = "ab*="; }},
        {"id that is not text", "id", [](Json& d) { d["id"] = 42; }},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that the error can only stem from this one damage.
        Json doc = fullDocument();
        c.damage(doc);
        // Read whole and read for a card alike.
        for (auto members : {zavoro::project::ProjectBackup::Members::all,
                             zavoro::project::ProjectBackup::Members::withoutData}) {
            // A card's read leaves the data members out of its result but still rejects them when
            // damaged, as the two Base64 cases show.
            auto read = zavoro::project::ProjectBackup::decode(bytes(doc), members);
            ASSERT_FALSE(read) << c.what;
            EXPECT_TRUE(read.error().contains(QLatin1String(c.member)))
                << c.what << ": " << read.error().toStdString();
        }
    }
    // Texts that are empty, malformed, cut off or valid JSON other than an object. Only the
    // failure counts here, as there is no member to name.
    for (const char* text : {"", "not Json", "[1, 2]", "\"text\"", "{\"id\": "}) {
        EXPECT_FALSE(zavoro::project::ProjectBackup::decode(QByteArray(text))) << text;
        EXPECT_FALSE(zavoro::project::ProjectBackup::decode(
            QByteArray(text), zavoro::project::ProjectBackup::Members::withoutData))
            << text;
    }
}

TEST(ProjectBackup, ACardsReadGivesEveryMemberButTheDataWhateverTheTextsForm) {
    const Json full = fullDocument();
    const auto whole = zavoro::project::ProjectBackup::decode(bytes(full));
    ASSERT_TRUE(whole);
    zavoro::project::ProjectBackup expected = *whole;
    // The card's result has no value in these five members and equals the whole read in all
    // others. A further data member that a card skips has to be reset here too.
    for (auto* data : {&expected.timelineData, &expected.magicZoomEventsData, &expected.magicZoomSegmentsData,
                       &expected.videoColorAdjustmentsData, &expected.cameraColorAdjustmentsData})
        data->reset();
    std::string escaped = full.dump(1);
    const std::string data = full["timelineData"].get<std::string>();
    // The search works on the raw text because Base64 holds no character that dump() would escape.
    const std::size_t at = escaped.find(data);
    ASSERT_NE(at, std::string::npos);
    // The data's first letter written as a \u escape: the same text to a JSON reader.
    const char hex[] = "0123456789abcdef";
    const std::string withEscape =
        std::string("\\u00") + hex[(data[0] >> 4) & 0xf] + hex[data[0] & 0xf] + data.substr(1);
    escaped.replace(at, data.size(), withEscape);
    // The same expected result fits this form, because the two members changed here are among
    // those reset above.
    Json nulls = full;
    nulls["timelineData"] = nullptr;
    nulls.erase("magicZoomEventsData");
    const struct {
        const char* what;
        std::string text;
    } forms[] = {
        {"compact", full.dump()},
        {"as written", full.dump(2)},
        {"an escape in the data", escaped},
        {"data null or missing", nulls.dump(4)},
        {"spaces and tabs between the members", "{ \t\n" + full.dump().substr(1)},
    };
    for (const auto& f : forms) {
        auto card = zavoro::project::ProjectBackup::decode(
            QByteArray::fromStdString(f.text), zavoro::project::ProjectBackup::Members::withoutData);
        ASSERT_TRUE(card) << f.what << ": " << card.error().toStdString();
        EXPECT_TRUE(*card == expected) << f.what;
    }
}

// The order is not the alphabetical one of the keys: cropAspectRatio would sort before name, yet
// the error about name comes first.
TEST(ProjectBackup, FirstDeviationInDocumentOrderIsReported) {
    Json doc = fullDocument();
    doc.erase("cropAspectRatio");
    doc["name"] = 5;
    auto read = zavoro::project::ProjectBackup::decode(bytes(doc));
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().startsWith(QLatin1String("name"))) << read.error().toStdString();
}

// JSON has no form for NaN or infinity, and dump() would write null in their place. Failing the
// encoding keeps the value from being lost without a word.
TEST(ProjectBackup, NumbersJsonCannotHoldFailTheEncoding) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        auto p = test::sampleProject();
        p->setResolutionWidth(bad);
        auto text = p->backup().encode();
        ASSERT_FALSE(text);
        EXPECT_TRUE(text.error().contains(QLatin1String("resolutionWidth")));
    }
}
