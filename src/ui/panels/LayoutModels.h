#pragma once
// What the layout panel's background and cursor sections show for a look, and the writes
// their tiles make: pure functions of the settings, so the widgets only draw the answer.

#include "timeline/BackgroundSettings.h"
#include "timeline/CursorSettings.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace zavoro::ui::panels {

// The kinds the section's chips offer, in chip order.
inline constexpr std::array<zavoro::timeline::BackgroundType, 3> kOfferedBackgroundKinds{
    zavoro::timeline::BackgroundType::image, zavoro::timeline::BackgroundType::solid,
    zavoro::timeline::BackgroundType::gradient};

struct BackgroundSectionState {
    std::vector<bool> presetSelected; // one per preset name, in the names' order
    bool showsCustomTile = false;
    bool customSelected = false;      // also keeps the tile's delete badge shown
    QString uploadTitle;              // "Upload" or "Change"
    std::optional<int> kindChip;      // none for a kind the chips do not offer
    std::vector<QString> colorLabels; // "Color" for solid, "Color 1" … for a gradient, else none
    bool showsBlurAmount = false;
    QString blurAmountText;
};

BackgroundSectionState backgroundSectionState(const zavoro::timeline::BackgroundSettings& settings,
                                              const std::vector<QString>& presetNames);

// A preset tile: the picture kind with that preset; the imported picture is forgotten.
void choosePreset(zavoro::timeline::BackgroundSettings& settings, const QString& name);
// The delete badge: the imported picture is forgotten, the first preset chosen, the kind kept.
void deleteImportedPicture(zavoro::timeline::BackgroundSettings& settings);
// A picked file with its preview (none when it could not be made) becomes the picture.
void takeImportedPicture(zavoro::timeline::BackgroundSettings& settings, const QString& picture,
                         std::optional<QString> thumbnail);

struct CursorSectionState {
    bool showsDetails = false; // type, size and movement blocks
    int typeChip = 0;
    QString sizeText;
    int movementChip = 0;
};

CursorSectionState cursorSectionState(const zavoro::timeline::CursorSettings& settings);

} // namespace zavoro::ui::panels
