#include "app/SelectionPickers.h"

namespace zavoro {

namespace {
selection::SelectionServices servicesFor(const SelectionPickers::Services& s,
                                         selection::SelectionSettingsProvider& settings) {
    return selection::SelectionServices{s.theme,        settings, s.coordinator,
                                        s.windowSystem, nullptr,  s.globalKeys};
}
} // namespace

SelectionPickers::SelectionPickers(Services s)
    : settings(s.settings, s.permissions, s.devices), display(servicesFor(s, settings)),
      area(servicesFor(s, settings), border), window(servicesFor(s, settings)) {}

void SelectionPickers::fill(RecordingPickers& pickers) {
    pickers.showDisplaySelection = [this] { display.show(); };
    pickers.showAreaSelection = [this] { area.show(); };
    pickers.showWindowSelection = [this] { window.show(); };
}

} // namespace zavoro
