#pragma once
// The About page: the application's icon, name, version, build and processor, the update check
// with its outcome (an alert when up to date, the update dialog when a newer version exists, a
// failure line after a check the user asked for), and links into the product's web site.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::services {
class UpdateService;
} // namespace zavoro::services

namespace zavoro::ui::kit {
class AppButton;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

struct AboutInfo {
    QString name = QStringLiteral("Zavoro");
    QString version = QStringLiteral("1.0.0");
    QString build = QStringLiteral("1");
    QString website; // https, no trailing "/"; empty: the links are disabled
};

// "Version 1.2.0 (Build 7)".
QString aboutVersionLine(const AboutInfo& info);
// "Intel (x86_64)" on x86-64, else the processor's name in the same form.
QString architectureLabel(const QString& cpuArchitecture);
// The update button's title in the updater's state.
QString updateButtonTitle(int stateKind);

class AboutSection : public QWidget {
    Q_OBJECT
public:
    AboutSection(kit::ThemeManager& theme, services::UpdateService* updates, AboutInfo info,
                 std::function<void(bool)> showUpdateDialog, QWidget* parent = nullptr);

    ui::kit::AppButton* checkButton() const { return check_; }
    bool showsCheckError() const;
    // The address a link opens, or empty.
    QString linkAddress(const QString& path) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void stateChanged();

    kit::ThemeManager& theme_;
    services::UpdateService* updates_;
    AboutInfo info_;
    std::function<void(bool)> showUpdateDialog_;
    ui::kit::AppButton* check_ = nullptr;
    QLabel* failure_ = nullptr;
    bool pendingManualCheck_ = false;
    bool showManualCheckError_ = false;
    bool shown_ = false;
};

} // namespace zavoro::ui::settings
