#pragma once
// The updater's dialog: a 380-wide card whose header and content follow the update service's
// state (an offer with its notes, the download, the installation, up to date, a failure). It
// keeps no state of its own; its buttons call the service or ask the presenter to hide it.

#include "services/UpdateTypes.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::services {
class UpdateService;
} // namespace zavoro::services

namespace zavoro::ui::settings {

struct UpdateDialogHeader {
    QString icon;
    QString title;
    enum class Tint { accent, orange, green } tint;
};
UpdateDialogHeader updateDialogHeader(services::UpdateState::Kind kind);
// The download's percentage: the fraction × 100 cut to a whole number, and "%".
QString downloadPercentText(double fraction);

class UpdateModalView : public QWidget {
    Q_OBJECT
public:
    UpdateModalView(kit::ThemeManager& theme, services::UpdateService& updates,
                    std::function<void()> onDismiss, QWidget* parent = nullptr);

    services::UpdateState::Kind shownKind() const { return shown_; }

    static constexpr int kWidth = 380;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    kit::ThemeManager& theme_;
    services::UpdateService& updates_;
    std::function<void()> onDismiss_;
    QWidget* header_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_;
    services::UpdateState::Kind shown_ = services::UpdateState::Kind::idle;
    bool built_ = false;
    // While a download is shown, a new fraction only redraws its ring and bar.
    std::function<void(double)> showProgress_;
};

} // namespace zavoro::ui::settings
