#pragma once
// The control bar of every teleprompter surface: icon buttons (demo play and pause, reset,
// smaller and larger text, voice following, previous and next segment, window or island,
// close) and two sliders (background opacity, scroll speed), with the small pieces it is
// built from. The bar changes the service and the settings directly where it can, and
// calls its host for what the host coordinates (reset, text size, presentation, close).

#include "ui/teleprompter/TeleprompterSettingsWrite.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QSlider;

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::speech {
class TeleprompterService;
} // namespace zavoro::speech

namespace zavoro::ui::teleprompter {

// A 30 × 30 button showing one white symbol; the title is its tooltip.
class TeleprompterIconCircleButton : public QAbstractButton {
    Q_OBJECT
public:
    TeleprompterIconCircleButton(QString symbol, const QString& title, std::function<void()> action,
                                 QWidget* parent = nullptr);
    void setSymbol(QString symbol);
    QString symbol() const { return symbol_; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

// A symbol left of a white slider over the setting's range; moving it writes the setting.
class TeleprompterIconSliderControl : public QWidget {
    Q_OBJECT
public:
    TeleprompterIconSliderControl(services::AppSettingsStore& settings, TeleprompterSlider slider,
                                  QString symbol, double iconSize, int sliderWidth,
                                  QWidget* parent = nullptr);
    QSlider* slider() const { return slider_; }
    // The stored value, as the slider shows it.
    double value() const;

private:
    void refresh();
    services::AppSettingsStore& settings_;
    TeleprompterSlider which_;
    QSlider* slider_;
};

// A short vertical line over a faint white band.
class TeleprompterSettingsDivider : public QWidget {
public:
    TeleprompterSettingsDivider(int height, double opacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double opacity_;
};

class TeleprompterUnifiedControlBar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onReset;
        std::function<void()> onTogglePresentation;
        std::function<void()> onClose;
        std::function<void()> onDecreaseFont;
        std::function<void()> onIncreaseFont;
    };
    TeleprompterUnifiedControlBar(speech::TeleprompterService& service, services::AppSettingsStore& settings,
                                  bool compact, bool showPresentationToggle, Actions actions,
                                  QWidget* parent = nullptr);

    void setRecording(bool recording);
    void setIslandMode(bool island);
    // The buttons shown now, left to right, by their tooltips.
    QStringList buttonTitles() const;
    TeleprompterIconCircleButton* button(const QString& title) const;
    TeleprompterIconSliderControl* opacitySlider() const { return opacity_; }
    TeleprompterIconSliderControl* speedSlider() const { return speed_; }
    // Whether the sliders sit under the buttons (the bar is narrower than one row).
    bool isTwoRows() const;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    int oneRowWidth() const;
    void fitRows();

    speech::TeleprompterService& service_;
    bool recording_ = false;
    bool island_ = false;
    bool showPresentationToggle_;
    TeleprompterIconCircleButton* demo_;
    TeleprompterIconCircleButton* reset_;
    TeleprompterIconCircleButton* speech_;
    TeleprompterIconCircleButton* presentation_;
    QList<TeleprompterIconCircleButton*> buttons_;
    QBoxLayout* outer_;
    QHBoxLayout* buttonRow_;
    QHBoxLayout* sliderRow_;
    int minimumGap_ = 12;
    TeleprompterIconSliderControl* opacity_;
    TeleprompterIconSliderControl* speed_;
};

} // namespace zavoro::ui::teleprompter
