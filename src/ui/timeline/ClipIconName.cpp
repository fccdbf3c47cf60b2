#include "ui/timeline/ClipIconName.h"

namespace zavoro::ui {

QString clipLabelIconName(timeline::TrackType type) {
    const auto& kind = timeline::namesOf(timeline::clipType(type));
    if (!kind.symbolOnLabel) return {};
    return QString::fromUtf8(kind.symbol.data(), qsizetype(kind.symbol.size()));
}

} // namespace zavoro::ui
