/*
 * Stores and reads a face-blur clip's settings and its face tracks. Writing replaces numbers that
 * are not finite, so they do not reach the timeline's own check and block a save; reading is
 * strict about required keys and names, but puts keyframes back in time order. The faces map
 * becomes a flat array of id and keyframe list in turn, and the reader takes it apart in the same
 * pairs.
 */
#include "timeline/FaceBlurClipData.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"
#include "timeline/PayloadJson.h"

#include <algorithm>

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;
using Mode = FaceBlurClipData::FaceBlurMode;
using Shape = FaceBlurClipData::FaceBlurShape;
using Keyframe = FaceBlurClipData::FaceBlurKeyframe;

// An empty array gives a track without keyframes. The sort is stable, so keyframes with equal
// times keep their stored order.
std::vector<Keyframe> keyframesFromJson(const ojson& array) {
    if (!array.is_array()) core::json::fail("faces", "expected an array of keyframes");
    std::vector<Keyframe> keyframes;
    keyframes.reserve(array.size());
    for (const ojson& k : array)
        from_json(k, keyframes.emplace_back());
    // A track is time-ordered; one stored out of order is put in order rather than read
    // wrongly by everything that looks up a time in it.
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return keyframes;
}

double finite(double v) {
    return payload::number(v, 0.0);
}

// These tables supply the text for writing, while reading searches the allFaceBlur lists of the
// header; a new case needs an entry in both.
constexpr std::array<core::RawCase<Mode>, 2> kModes{{{Mode::blur, "Blur"}, {Mode::mosaic, "Mosaic"}}};
constexpr std::array<core::RawCase<Shape>, 2> kShapes{{{Shape::circle, "Circle"}, {Shape::box, "Box"}}};

} // namespace

std::string_view rawValue(Mode mode) {
    return rawValueIn(kModes, mode);
}

std::string_view rawValue(Shape shape) {
    return rawValueIn(kShapes, shape);
}

std::optional<Mode> faceBlurModeFromRaw(std::string_view text) {
    return core::enumFromRawValue(allFaceBlurModes, text);
}

std::optional<Shape> faceBlurShapeFromRaw(std::string_view text) {
    return core::enumFromRawValue(allFaceBlurShapes, text);
}

void to_json(nlohmann::ordered_json& j, FaceBlurClipData::FaceBlurMode value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, FaceBlurClipData::FaceBlurMode& value) {
    const auto parsed = faceBlurModeFromRaw(core::json::asString(j, "mode"));
    // The dereference below relies on fail throwing.
    if (!parsed) core::json::fail("mode", "unknown value");
    value = *parsed;
}

void to_json(nlohmann::ordered_json& j, FaceBlurClipData::FaceBlurShape value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, FaceBlurClipData::FaceBlurShape& value) {
    const auto parsed = faceBlurShapeFromRaw(core::json::asString(j, "shape"));
    if (!parsed) core::json::fail("shape", "unknown value");
    value = *parsed;
}

void to_json(ojson& j, const Keyframe& k) {
    j = ojson::object();
    j["time"] = finite(k.time);
    // Each number is checked by itself, so a NaN x becomes 0 while the other three values are
    // kept.
    j["bounds"] = Rect{{finite(k.bounds.origin.x), finite(k.bounds.origin.y)},
                       {finite(k.bounds.size.width), finite(k.bounds.size.height)}};
}

void from_json(const ojson& j, Keyframe& k) {
    k.time = core::json::requiredDouble(j, "time");
    from_json(core::json::required(j, "bounds"), k.bounds);
}

void to_json(ojson& j, const FaceBlurClipData& d) {
    j = ojson::object();
    // The fallbacks for the radius and the cell size repeat the struct's initial values, so change
    // them together.
    j["blurRadius"] = payload::number(d.blurRadius, 30.0);
    j["mosaicSize"] = payload::number(d.mosaicSize, 16.0);
    j["mode"] = std::string(rawValue(d.mode));
    j["shape"] = std::string(rawValue(d.shape));
    // The two optional fields get no key when empty, and the reader turns a missing key back into
    // an empty optional.
    if (d.sourceClipId) j["sourceClipId"] = core::json::uuidText(*d.sourceClipId);
    if (d.originalVideoSize)
        j["originalVideoSize"] =
            Size{finite(d.originalVideoSize->width), finite(d.originalVideoSize->height)};
    ojson faces = ojson::array();
    // The map is ordered by id, so equal data gives the same array each time. Face A with two
    // keyframes and face B with none give four elements: A, [k1, k2], B, [].
    for (const auto& [id, keyframes] : d.faces) {
        faces.push_back(core::json::uuidText(id));
        faces.push_back(ojson(keyframes));
    }
    j["faces"] = std::move(faces);
}

// Fills d in place, so a throw part way leaves it partly read. The optional fields and the faces
// are cleared or overwritten, so nothing from an earlier use of d remains after a full read.
void from_json(const ojson& j, FaceBlurClipData& d) {
    d.blurRadius = core::json::requiredDouble(j, "blurRadius");
    d.mosaicSize = core::json::requiredDouble(j, "mosaicSize");
    d.mode = payload::requiredEnum(j, "mode", faceBlurModeFromRaw);
    d.shape = payload::requiredEnum(j, "shape", faceBlurShapeFromRaw);
    const ojson* source = core::json::optional(j, "sourceClipId");
    d.sourceClipId = source ? std::optional(core::json::asUuid(*source, "sourceClipId")) : std::nullopt;
    d.originalVideoSize.reset();
    if (const ojson* size = core::json::optional(j, "originalVideoSize"))
        from_json(*size, d.originalVideoSize.emplace());

    const ojson& faces = core::json::required(j, "faces");
    if (!faces.is_array()) core::json::fail("faces", "expected an array alternating track ids and keyframes");
    // Checked before the loop, which reads faces[i + 1] without a bounds test of its own.
    if (faces.size() % 2 != 0) core::json::fail("faces", "odd number of elements");
    d.faces.clear();
    // With four elements i takes 0 and 2, reading the pairs 0 and 1, then 2 and 3. If an id
    // appears twice, the later list replaces the earlier one.
    for (std::size_t i = 0; i < faces.size(); i += 2)
        d.faces[core::json::asUuid(faces[i], "faces")] = keyframesFromJson(faces[i + 1]);
}

} // namespace zavoro::timeline
