#pragma once
// The one cancel path of the selection overlays: Escape on any of them ends in
// cancelAllSelectionOverlays(), which closes them all at once. Each overlay's manager
// registers its hide function once, under its kind; the functions run in the kinds' order
// (display, window, area, camera-only window), each of them a no-op when its overlay is not
// showing. Registration lasts as long as the returned object.

#include <functional>
#include <memory>

namespace zavoro::ui::kit {

enum class SelectionOverlayKind { display, window, area, selfie };

class SelectionOverlayRegistration {
public:
    SelectionOverlayRegistration() = default;
    explicit SelectionOverlayRegistration(std::shared_ptr<std::function<void()>> hide);
    ~SelectionOverlayRegistration();
    SelectionOverlayRegistration(SelectionOverlayRegistration&&) noexcept = default;
    SelectionOverlayRegistration& operator=(SelectionOverlayRegistration&&) noexcept;
    SelectionOverlayRegistration(const SelectionOverlayRegistration&) = delete;
    SelectionOverlayRegistration& operator=(const SelectionOverlayRegistration&) = delete;

private:
    std::shared_ptr<std::function<void()>> hide_;
};

// `hide` closes that overlay without starting a recording. GUI thread only.
[[nodiscard]] SelectionOverlayRegistration registerSelectionOverlay(SelectionOverlayKind kind,
                                                                    std::function<void()> hide);

// Runs every registered hide function, in the kinds' order. GUI thread, synchronous.
void cancelAllSelectionOverlays();

} // namespace zavoro::ui::kit
