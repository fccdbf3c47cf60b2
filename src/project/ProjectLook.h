#pragma once
// The look of a project (main video, camera overlay, cursor, crop) as the flat fields of
// its record, and back. Writers assign each field separately, so observers see one change
// per field; none of them saves the project.

#include "project/Project.h"
#include "timeline/CropSettings.h"
#include "timeline/TransformSettings.h"

#include <QString>

#include <cstdint>

namespace zavoro::project {

// The user's camera preferences, used where a project's camera fields are not set. The
// caller fills them from the settings store; the defaults are the store's own.
struct CameraFallbacks {
    QString cameraShape = QStringLiteral("square"); // a project shape word
    double cameraScale = 1.0;
    double cameraRadius = 30.0;
    std::int64_t cameraPosition = 3;
};

// Never fails: every field that cannot be read takes its default or the fallback.
::zavoro::timeline::TransformSettings transformSettingsFromProject(const Project& project,
                                                                   const CameraFallbacks& fallbacks);
// All look fields of the project.
void writeToProject(const ::zavoro::timeline::TransformSettings& settings, Project& project);
// Only the camera and cursor fields; the main-video fields keep their values.
void writeCameraToProject(const ::zavoro::timeline::TransformSettings& settings, Project& project);

::zavoro::timeline::CropSettings cropSettingsFromProject(const Project& project);
void writeToProject(const ::zavoro::timeline::CropSettings& crop, Project& project);

// The shape words of the project record: "circle", "square", "fullscreen", "mobile", "4x3".
QString cameraShapeWord(timeline::CameraShape shape);
// Exact match of a word; `circle` for any other text.
timeline::CameraShape cameraShapeFromWord(const QString& word);

} // namespace zavoro::project
