#pragma once
// The recording bar's small rules: the one hovered control, the frame rate kept when a camera
// is chosen, and whether the update control shows.

#include "services/UpdateTypes.h"
#include "ui/kit/AppearEffect.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zavoro::ui::recording {

// The hovered id after the pointer leaves control `id` (entering one simply makes it the hovered
// one): it clears only while it is `id`, so that a neighbour's entry reported first is kept.
std::optional<QString> hoverAfterLeaving(const std::optional<QString>& hovered, const QString& id);

// The stored frame rate after a camera whose best rate is `cameraMax` (at least 30) is chosen:
// 30, 50 and 60 stay; any other becomes the best of 60, 50 and 30 the camera reaches.
int frameRateForCamera(int stored, int cameraMax);

// Whether the update control has a place in the bar: an update available, downloading or ready.
bool showsUpdateControl(const services::UpdateState& state);

// The bar's look at `progress` of its entrance (0 before, 1 on screen; the spring overshoots
// a little in between): it grows from 0.8 about its centre, sharpens from a blur of
// kBarEntranceBlur and fades in, all together.
constexpr double kBarEntranceBlur = 10;
ui::kit::AppearLook barEntranceLook(double progress);

} // namespace zavoro::ui::recording
