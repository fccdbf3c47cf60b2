#pragma once
// The crop of the recorded picture, normalised to the picture (0 to 1). Stored as six flat
// fields of the project record; the default keeps the whole picture.

#include <QString>

namespace zavoro::timeline {

struct CropSettings {
    bool isEnabled = false;
    double x = 0;
    double y = 0;
    double width = 1.0;
    double height = 1.0;
    QString aspectRatio = QStringLiteral("Free"); // the aspect constraint chosen in the crop panel

    bool operator==(const CropSettings&) const = default;
};

} // namespace zavoro::timeline
