#include "ui/kit/SelectionOverlays.h"

#include <algorithm>
#include <vector>

namespace zavoro::ui::kit {
namespace {

struct Entry {
    SelectionOverlayKind kind;
    std::weak_ptr<std::function<void()>> hide;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

void dropExpired() {
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.hide.expired(); }),
               list.end());
}

} // namespace

SelectionOverlayRegistration::SelectionOverlayRegistration(std::shared_ptr<std::function<void()>> hide)
    : hide_(std::move(hide)) {}

SelectionOverlayRegistration::~SelectionOverlayRegistration() {
    hide_.reset();
    dropExpired();
}

SelectionOverlayRegistration&
SelectionOverlayRegistration::operator=(SelectionOverlayRegistration&& other) noexcept {
    hide_ = std::move(other.hide_);
    dropExpired();
    return *this;
}

SelectionOverlayRegistration registerSelectionOverlay(SelectionOverlayKind kind, std::function<void()> hide) {
    auto shared = std::make_shared<std::function<void()>>(std::move(hide));
    auto& list = entries();
    // Stable: managers of one kind run in the order they registered.
    const auto at = std::upper_bound(list.begin(), list.end(), kind,
                                     [](SelectionOverlayKind k, const Entry& e) { return k < e.kind; });
    list.insert(at, Entry{kind, shared});
    return SelectionOverlayRegistration(shared);
}

void cancelAllSelectionOverlays() {
    // A hide may register or drop an overlay: run over a copy, holding each function while it runs.
    std::vector<std::shared_ptr<std::function<void()>>> hides;
    for (const auto& e : entries())
        if (auto h = e.hide.lock()) hides.push_back(std::move(h));
    for (const auto& h : hides)
        (*h)();
}

} // namespace zavoro::ui::kit
