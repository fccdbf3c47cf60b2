/*
 * Builds the display, area and window pickers over one set of services and offers them to the
 * shell as callbacks. The constructor gives each picker the same settings and the same optional
 * teleprompter, and fill() hands out the calls that open them. The teleprompter object marks the
 * panel as under a selection and, on leaving, decides whether it returns.
 */
#include "app/SelectionPickers.h"

#include "ui/teleprompter/TeleprompterQuickControls.h"

namespace zavoro::app {

namespace {
// Both the panel and the service are needed; with either missing the result is null, and the
// pickers get a null teleprompter pointer.
std::unique_ptr<SelectionPickers::Teleprompter> teleprompterOf(const SelectionPickers::Services& s) {
    if (!s.teleprompterPanel || !s.teleprompter) return nullptr;
    return std::make_unique<SelectionPickers::Teleprompter>(*s.teleprompterPanel, *s.teleprompter, s.theme);
}

ui::selection::SelectionServices servicesFor(const SelectionPickers::Services& s,
                                             ui::selection::SelectionSettingsProvider& settings,
                                             ui::selection::SelectionTeleprompter* teleprompter) {
    return ui::selection::SelectionServices{s.theme,        settings,     s.coordinator,
                                            s.windowSystem, teleprompter, s.globalKeys};
}
} // namespace

// Members are initialised in the order the class declares them, so teleprompter, settings and
// border exist before the pickers that refer to them and are destroyed after them.
SelectionPickers::SelectionPickers(Services s)
    : teleprompter(teleprompterOf(s)), settings(s.settings, s.permissions, s.devices),
      display(servicesFor(s, settings, teleprompter.get())),
      area(servicesFor(s, settings, teleprompter.get()), border),
      window(servicesFor(s, settings, teleprompter.get())) {}

// The callbacks hold this object by pointer, so it must outlive their use.
void SelectionPickers::fill(RecordingPickers& pickers) {
    pickers.showDisplaySelection = [this] { display.show(); };
    pickers.showAreaSelection = [this] { area.show(); };
    pickers.showWindowSelection = [this] { window.show(); };
}

void SelectionPickers::Teleprompter::enterSelection() {
    panel_.setSelectionOverlayActive(true);
    panel_.setEnabled(true);
}

// A following recording takes precedence over the script check; otherwise the panel returns if the
// service is visible with a script, and is disabled if not.
void SelectionPickers::Teleprompter::leaveSelection(bool recordingFollows) {
    panel_.setSelectionOverlayActive(false);
    if (recordingFollows) {
        panel_.enableForRecordingStart(); // the panel comes once the recording runs
    } else if (service_.isVisible() && service_.currentScript()) {
        panel_.setEnabled(true);
        panel_.updatePanel();
    } else {
        panel_.setEnabled(false);
    }
}

QWidget* SelectionPickers::Teleprompter::makeQuickControls(QWidget* parent) {
    if (!service_.currentScript()) return nullptr;
    return new ui::teleprompter::TeleprompterQuickControls(service_, panel_, theme_, parent);
}

} // namespace zavoro::app
