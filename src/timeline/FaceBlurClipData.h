#pragma once
// The payload of a face-blur clip: tracked face rectangles and how they are hidden.

#include "timeline/Geometry.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace zavoro::timeline {

struct FaceBlurClipData {
    enum class FaceBlurMode { blur, mosaic };
    enum class FaceBlurShape { circle, box };

    struct FaceBlurKeyframe {
        double time = 0.0; // seconds from the face-blur clip's start
        Rect bounds;       // normalised, origin at the lower-left corner, y up

        bool operator==(const FaceBlurKeyframe&) const = default;
    };

    double blurRadius = 30.0; // pixels of the rendered frame, in blur mode
    double mosaicSize = 16.0; // cell size in pixels of a 1080-pixel-high frame, in mosaic mode
    FaceBlurMode mode = FaceBlurMode::blur;
    FaceBlurShape shape = FaceBlurShape::circle;
    std::optional<QUuid> sourceClipId;                    // the video clip the faces were found in
    std::optional<Size> originalVideoSize;                // size the face rectangles refer to
    std::map<QUuid, std::vector<FaceBlurKeyframe>> faces; // one track per face, keyframes by time

    bool operator==(const FaceBlurClipData&) const = default;
};

inline constexpr std::array allFaceBlurModes{FaceBlurClipData::FaceBlurMode::blur,
                                             FaceBlurClipData::FaceBlurMode::mosaic};
inline constexpr std::array allFaceBlurShapes{FaceBlurClipData::FaceBlurShape::circle,
                                              FaceBlurClipData::FaceBlurShape::box};

// "Blur", "Mosaic"; "Circle", "Box"; the readers match exactly and give none otherwise.
std::string_view rawValue(FaceBlurClipData::FaceBlurMode mode);
std::string_view rawValue(FaceBlurClipData::FaceBlurShape shape);
std::optional<FaceBlurClipData::FaceBlurMode> faceBlurModeFromRaw(std::string_view text);
std::optional<FaceBlurClipData::FaceBlurShape> faceBlurShapeFromRaw(std::string_view text);

// Enumerations as their raw value text, read exactly.
void to_json(nlohmann::ordered_json& j, FaceBlurClipData::FaceBlurMode value);
void from_json(const nlohmann::ordered_json& j, FaceBlurClipData::FaceBlurMode& value);
void to_json(nlohmann::ordered_json& j, FaceBlurClipData::FaceBlurShape value);
void from_json(const nlohmann::ordered_json& j, FaceBlurClipData::FaceBlurShape& value);

// JSON forms. "faces" is a flat array alternating track UUID text and keyframe array.
// Readers throw core::json::DecodeError; the in-memory initial values never stand in for missing keys.
void to_json(nlohmann::ordered_json& j, const FaceBlurClipData::FaceBlurKeyframe& keyframe);
void from_json(const nlohmann::ordered_json& j, FaceBlurClipData::FaceBlurKeyframe& keyframe);
void to_json(nlohmann::ordered_json& j, const FaceBlurClipData& data);
void from_json(const nlohmann::ordered_json& j, FaceBlurClipData& data);

} // namespace zavoro::timeline
