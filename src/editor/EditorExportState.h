#pragma once
// The export run as its views see it. A part of EditorViewModel (EditorExport.cpp).

#include "editor/Observable.h"

namespace zavoro::editor {

class EditorExportState : protected PropertyGroup {
public:
    P<bool> isExporting{owner_, "isExporting", false};
    P<double> exportProgress{owner_, "exportProgress", 0.0};
    // A cancelled run that has not stopped yet: no new export starts until it has.
    P<bool> isExportStopping{owner_, "isExportStopping", false};

protected:
    using PropertyGroup::PropertyGroup;
};

} // namespace zavoro::editor
