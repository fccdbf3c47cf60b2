#pragma once
// The language speech is recognised in and the speech model transcription uses, with the
// model's download, cancel and removal. Two looks over the same settings: `settings` (the
// Recording page's audio card: titles and notes on the left, 220-wide menus on the right and
// a checkmark while the chosen model is the file transcription reads) and `editor` (the
// editor's audio panel: small titles over full-width menus). Everything shown is read from
// the settings store and the model manager and follows their signals; the view keeps nothing.

#include "project/WhisperModel.h"

#include <QWidget>

class QLabel;

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
struct ThemeColors;
} // namespace zavoro::ui::kit

namespace zavoro::speech {
class WhisperModelManager;
} // namespace zavoro::speech

namespace zavoro::ui::kit {
class AppButton;
class SimpleDropdownSelector;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

enum class SpeechRecognitionSettingsStyle { settings, editor };

// What the line under the model menu shows for the chosen model.
enum class ModelStatus { downloaded, downloading, notDownloaded };

class SymbolView;

// A thin bar of a fraction 0…1, in the theme's colours.
class ModelProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ModelProgressBar(kit::ThemeManager& theme, QWidget* parent = nullptr);
    void setFraction(double fraction);
    double fraction() const { return fraction_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeManager& theme_;
    double fraction_ = 0;
};

class SpeechRecognitionSettingsView : public QWidget {
    Q_OBJECT
public:
    SpeechRecognitionSettingsView(kit::ThemeManager& theme, services::AppSettingsStore& settings,
                                  speech::WhisperModelManager& models, SpeechRecognitionSettingsStyle style,
                                  QWidget* parent = nullptr);

    SpeechRecognitionSettingsStyle style() const { return style_; }
    ui::kit::SimpleDropdownSelector* languageMenu() const { return language_; }
    ui::kit::SimpleDropdownSelector* modelMenu() const { return model_; }
    ModelStatus status() const { return status_; }
    // The buttons and the bar of the status line; only those of the current status show.
    ui::kit::AppButton* downloadButton() const { return download_; }
    ui::kit::AppButton* removeButton() const { return remove_; }
    ui::kit::AppButton* cancelButton() const { return cancel_; }
    ModelProgressBar* progressBar() const { return progress_; }
    // The settings look's checkmark beside "Transcription Model" (never in the editor look).
    bool showsCheckmark() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    ui::kit::AppButton* textButton(const QString& text, QColor kit::ThemeColors::*role);

    kit::ThemeManager& theme_;
    services::AppSettingsStore& settings_;
    speech::WhisperModelManager& models_;
    SpeechRecognitionSettingsStyle style_;
    ui::kit::SimpleDropdownSelector* language_;
    ui::kit::SimpleDropdownSelector* model_;
    QWidget* modelTitle_ = nullptr;
    SymbolView* checkmark_ = nullptr;
    QLabel* downloaded_;
    ui::kit::AppButton* download_;
    ui::kit::AppButton* remove_;
    ui::kit::AppButton* cancel_;
    ModelProgressBar* progress_;
    ModelStatus status_ = ModelStatus::notDownloaded;
};

} // namespace zavoro::ui::settings
