/*
 * Turns background and cursor settings into plain values for the layout panel to show, and makes
 * the edits that touch several background fields at once. The state functions only read the
 * settings; the three picture functions change them in place and keep the preset, the imported
 * picture and the type in step.
 */
#include "ui/panels/LayoutModels.h"

#include "ui/panels/PanelFormat.h"

#include <algorithm>

namespace zavoro::ui::panels {

using zavoro::timeline::BackgroundType;

BackgroundSectionState backgroundSectionState(const zavoro::timeline::BackgroundSettings& s,
                                              const std::vector<QString>& presetNames) {
    BackgroundSectionState state;
    const bool picture = s.type == BackgroundType::image;
    // An imported picture takes precedence: while one is set no preset is marked, even if
    // presetImageName still matches. The flags keep the order of presetNames.
    for (const QString& name : presetNames)
        state.presetSelected.push_back(picture && !s.customImageURL && s.presetImageName == name);
    state.showsCustomTile = s.customImageURL.has_value();
    state.customSelected = state.showsCustomTile && picture;
    state.uploadTitle = s.customImageURL ? QStringLiteral("Change") : QStringLiteral("Upload");
    const auto chip = std::find(kOfferedBackgroundKinds.begin(), kOfferedBackgroundKinds.end(), s.type);
    // The chip is the position in the offered kinds; a type not offered leaves kindChip at its
    // default.
    if (chip != kOfferedBackgroundKinds.end()) state.kindChip = int(chip - kOfferedBackgroundKinds.begin());
    if (s.type == BackgroundType::solid) state.colorLabels = {QStringLiteral("Color")};
    // Labels count from 1, so three gradient colours give Color 1, Color 2 and Color 3.
    if (s.type == BackgroundType::gradient)
        for (std::size_t i = 0; i < s.gradientColors.size(); ++i)
            state.colorLabels.push_back(QStringLiteral("Color %1").arg(i + 1));
    state.showsBlurAmount = s.blurEnabled;
    state.blurAmountText = pixelsText(s.blurRadius);
    return state;
}

void choosePreset(zavoro::timeline::BackgroundSettings& s, const QString& name) {
    s.type = BackgroundType::image;
    s.removeCustomImage();
    s.presetImageName = name;
}

// The type is left alone, so a picture background falls back to this preset while another kind
// stays as it is.
void deleteImportedPicture(zavoro::timeline::BackgroundSettings& s) {
    s.removeCustomImage();
    s.presetImageName = QStringLiteral("bg-1.webp");
}

void takeImportedPicture(zavoro::timeline::BackgroundSettings& s, const QString& picture,
                         std::optional<QString> thumbnail) {
    // Clears the old picture before the new one is stored; the other way round the new one would
    // be removed.
    s.removeCustomImage();
    s.customImageURL = picture;
    s.customImageThumbnailURL = std::move(thumbnail);
    s.type = BackgroundType::image;
}

CursorSectionState cursorSectionState(const zavoro::timeline::CursorSettings& s) {
    CursorSectionState state;
    state.showsDetails = s.enabled;
    state.typeChip = s.cursorType == zavoro::timeline::CursorType::hand ? 1 : 0;
    state.sizeText = scaleText(s.cursorSize);
    const auto& styles = zavoro::timeline::allCursorMovementStyles;
    state.movementChip = int(std::find(styles.begin(), styles.end(), s.movementStyle) - styles.begin());
    return state;
}

} // namespace zavoro::ui::panels
