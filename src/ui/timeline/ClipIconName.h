#pragma once
// The symbol a clip's name label shows for the kind of its track. Video, shape, face blur and
// face centre clips show none; the settings panels use the same table.

#include "timeline/EditorTimeline.h"

#include <QString>

namespace zavoro::ui::timeline {

// The symbol name for clips of `type`, or an empty text when the kind shows none.
QString clipLabelIconName(zavoro::timeline::TrackType type);

// The same table under the name the panels use.
inline QString clipIconName(zavoro::timeline::TrackType type) {
    return clipLabelIconName(type);
}

} // namespace zavoro::ui::timeline
