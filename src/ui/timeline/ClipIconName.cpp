/*
 * Looks up the clip type for a track type and returns its symbol only if the entry allows one on
 * labels.
 */
#include "ui/timeline/ClipIconName.h"

namespace zavoro::ui::timeline {

QString clipLabelIconName(zavoro::timeline::TrackType type) {
    const auto& kind = zavoro::timeline::namesOf(zavoro::timeline::clipType(type));
    if (!kind.symbolOnLabel) return {};
    return QString::fromUtf8(kind.symbol.data(), qsizetype(kind.symbol.size()));
}

} // namespace zavoro::ui::timeline
