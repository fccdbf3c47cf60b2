#pragma once
// The placeholder pages of the tabs whose features are not here yet: the animated
// "COMING SOON" page (Workspace and Cloud) and the static Shared page. Nothing on them
// reacts to the pointer or the keyboard. The coming-soon page is compact below 500 wide.

#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::workspace {

// Below 500 the compact layout (no hint row); 500 and wider the regular one.
inline bool isCompactComingSoonWidth(double width) {
    return width < 500;
}

class WorkspaceComingSoonView : public QWidget {
    Q_OBJECT
public:
    WorkspaceComingSoonView(kit::ThemeManager& theme, QString title, QString subtitle,
                            QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& subtitle() const { return subtitle_; }
    bool isCompact() const { return isCompactComingSoonWidth(width()); }
    bool showsHintRow() const { return !isCompact(); }
    // The pulse of the symbol (1.0 … 1.05) and the glow's strength (0 … 1), now.
    double symbolScale() const { return symbolScale_; }
    double glowIntensity() const { return glowIntensity_; }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    kit::ThemeManager& theme_;
    QString title_, subtitle_;
    double symbolScale_ = 1.0;
    double glowIntensity_ = 0;
    QVariantAnimation* pulse_;
    QVariantAnimation* glow_;
};

class SharedContentView : public QWidget {
    Q_OBJECT
public:
    explicit SharedContentView(kit::ThemeManager& theme, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeManager& theme_;
};

} // namespace zavoro::ui::workspace
