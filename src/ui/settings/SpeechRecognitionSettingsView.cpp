/*
 * Lets the user pick the audio language and the transcription model, and shows whether the chosen
 * model is on disk, on its way or absent. Data runs in a circle: a pick is written to the settings
 * store, a button acts on the models, and the signals of the store and the model manager lead back
 * to refresh(), which reads both anew and sets the widgets. One class serves two layouts, a full
 * one and a compact one. The checkmark and the model's title line are made only for the full one,
 * so code that touches them must allow for null.
 */
#include "ui/settings/SpeechRecognitionSettingsView.h"

#include "core/ChoiceTypes.h"
#include "services/AppSettingsStore.h"
#include "speech/ModelChoice.h"
#include "speech/WhisperModelManager.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/SettingsBlocks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace zavoro::ui::settings {

using ui::kit::TextStyle;

namespace {

// Passes the length along, because a string view need not end in a null character.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The stored text goes through the language type and back, so the menu is given the raw value of a
// language and not whatever text the store holds.
QString languageRaw(const services::AppSettingsStore& settings) {
    return text(
        toRaw(core::shownSpeechRecognitionLanguage(settings.speechRecognitionLanguage().toStdString())));
}

// The menu knows an option only by its raw value, so the title is found by turning that value into
// a language again.
QString languageTitle(const QVariant& raw) {
    return text(displayName(core::shownSpeechRecognitionLanguage(raw.toString().toStdString())));
}

QString modelTitle(const QVariant& raw) {
    return project::whisper_model::displayName(project::whisper_model::shown(raw.toString()));
}

QVBoxLayout* stack(QWidget* owner, int spacing) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

ModelProgressBar::ModelProgressBar(kit::ThemeManager& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    setFixedSize(120, 4);
    setAccessibleName(QStringLiteral("Download progress"));
    // qOverload<>() picks the update() that takes no arguments; the name alone would be ambiguous.
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

// Clamps before comparing, so a step from 1.0 to 1.2 counts as no change and brings no repaint.
void ModelProgressBar::setFraction(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == fraction_) return;
    fraction_ = fraction;
    update();
}

void ModelProgressBar::paintEvent(QPaintEvent*) {
    const kit::ThemeColors& c = theme_.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(c.backgroundTertiary);
    p.drawRoundedRect(r, radius, radius);
    // At 0 the track stands alone; the least width below would otherwise show a dot before
    // anything has arrived.
    if (fraction_ > 0) {
        p.setBrush(c.accentPrimary);
        // The fill is never narrower than the bar is high, which keeps its ends round: at 0.01 the
        // share of 120 is 1.2 and 4 is drawn, at 0.5 it is 60.
        p.drawRoundedRect(QRectF(r.left(), r.top(), std::max(r.width() * fraction_, r.height()), r.height()),
                          radius, radius);
    }
}

// Makes the parts both styles share, arranges them by style, connects them and only then fills
// them in. textButton() runs in the initialiser list and uses `theme_`, so that member has to be
// declared ahead of the buttons. The theme, the store and the model manager are kept by reference
// and must outlive the view.
SpeechRecognitionSettingsView::SpeechRecognitionSettingsView(kit::ThemeManager& theme,
                                                             services::AppSettingsStore& settings,
                                                             speech::WhisperModelManager& models,
                                                             SpeechRecognitionSettingsStyle style,
                                                             QWidget* parent)
    : QWidget(parent), theme_(theme), settings_(settings), models_(models), style_(style),
      downloaded_(new ThemedLabel(theme, QStringLiteral("Downloaded"), ui::kit::font(TextStyle::caption),
                                  &kit::ThemeColors::textTertiary)),
      download_(textButton(QStringLiteral("Download"), &kit::ThemeColors::accentPrimary)),
      remove_(textButton(QStringLiteral("Remove"), &kit::ThemeColors::textSecondary)),
      cancel_(textButton(QStringLiteral("Cancel"), &kit::ThemeColors::textSecondary)),
      progress_(new ModelProgressBar(theme)) {
    const bool full = style_ == SpeechRecognitionSettingsStyle::settings;

    // Options carry raw values and not enum values: a pick is written to the store in that form,
    // and the title functions turn it into the text shown.
    std::vector<QVariant> languages;
    for (core::SpeechRecognitionLanguage l : core::allCases<core::SpeechRecognitionLanguage>())
        languages.emplace_back(text(toRaw(l)));
    std::vector<QVariant> modelOptions;
    for (project::WhisperModel m : project::whisper_model::allCases)
        modelOptions.emplace_back(project::whisper_model::id(m));
    ui::kit::SimpleDropdownSelector::Labels languageLabels{languageTitle, {}, {}};
    ui::kit::SimpleDropdownSelector::Labels modelLabels{modelTitle, {}, {}};
    if (full) {
        languageLabels.symbol = [](const QVariant&) { return QStringLiteral("globe"); };
        modelLabels.symbol = [](const QVariant&) { return QStringLiteral("waveform"); };
    }
    language_ = new ui::kit::SimpleDropdownSelector(theme_, std::move(languages), languageRaw(settings_),
                                                    std::move(languageLabels));
    language_->setAccessibleName(QStringLiteral("Audio Language"));
    model_ = new ui::kit::SimpleDropdownSelector(theme_, std::move(modelOptions),
                                                 project::whisper_model::id(speech::chosenModel(settings_)),
                                                 std::move(modelLabels));
    model_->setAccessibleName(QStringLiteral("Transcription Model"));
    downloaded_->setAccessibleName(QStringLiteral("Downloaded"));

    // One line holds the widgets of all three states. refresh() hides those that do not apply, and
    // a layout gives hidden widgets no room, so the rest close up.
    auto* status = new QHBoxLayout;
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(8);
    status->addWidget(downloaded_, 0, Qt::AlignVCenter);
    status->addWidget(progress_, 0, Qt::AlignVCenter);
    for (ui::kit::AppButton* b : {remove_, cancel_, download_})
        status->addWidget(b, 0, Qt::AlignVCenter);

    QVBoxLayout* column = stack(this, full ? 12 : 8);
    if (full) {
        const QFont subheadline = ui::kit::font(TextStyle::subheadline);
        const QFont caption = ui::kit::font(TextStyle::caption);
        const auto note = [&](const QString& s) {
            auto* label = new ThemedLabel(theme_, s, caption, &kit::ThemeColors::textTertiary);
            label->setWordWrap(true);
            return label;
        };

        auto* languageRow = new QHBoxLayout;
        languageRow->setSpacing(8);
        auto* languageText = new QVBoxLayout;
        languageText->setSpacing(2);
        languageText->addWidget(new ThemedLabel(theme_, QStringLiteral("Audio Language"), subheadline,
                                                &kit::ThemeColors::textPrimary));
        languageText->addWidget(note(QStringLiteral("Used by transcription and Teleprompter tracking")));
        languageText->addStretch(1);
        languageRow->addLayout(languageText, 1);
        language_->setFixedWidth(220);
        languageRow->addWidget(language_, 0, Qt::AlignTop);
        column->addLayout(languageRow);

        auto* modelRow = new QHBoxLayout;
        modelRow->setSpacing(8);
        auto* modelText = new QVBoxLayout;
        modelText->setSpacing(2);
        // A widget of its own and not a bare layout, so that refresh() can put one tooltip on the
        // whole title line.
        modelTitle_ = new QWidget;
        auto* titleLine = new QHBoxLayout(modelTitle_);
        titleLine->setContentsMargins(0, 0, 0, 0);
        titleLine->setSpacing(6);
        titleLine->addWidget(new ThemedLabel(theme_, QStringLiteral("Transcription Model"), subheadline,
                                             &kit::ThemeColors::textPrimary),
                             0, Qt::AlignVCenter);
        const int glyph = ui::kit::textStyleMetrics(TextStyle::caption).pixelSize;
        checkmark_ =
            new SymbolView(QStringLiteral("checkmark.circle.fill"), glyph,
                           ui::kit::systemColor(ui::kit::SystemColor::green), QSize(glyph + 2, glyph + 2));
        checkmark_->setAccessibleName(QStringLiteral("Model ready"));
        titleLine->addWidget(checkmark_, 0, Qt::AlignVCenter);
        titleLine->addStretch(1);
        modelText->addWidget(modelTitle_);
        modelText->addWidget(note(QStringLiteral("Download once, cached for offline transcription")));
        modelText->addStretch(1);
        modelRow->addLayout(modelText, 1);
        auto* menuColumn = new QVBoxLayout;
        menuColumn->setSpacing(8);
        model_->setFixedWidth(220);
        menuColumn->addWidget(model_, 0, Qt::AlignRight);
        menuColumn->addLayout(status);
        // A stretch in front pushes the status line to the right, under the menu. The compact
        // style adds it at the end instead, which keeps the line at the left.
        status->insertStretch(0, 1);
        modelRow->addLayout(menuColumn);
        column->addLayout(modelRow);
    } else {
        const QFont caption = ui::kit::font(TextStyle::caption);
        auto* languagePart = new QVBoxLayout;
        languagePart->setSpacing(8);
        languagePart->addWidget(new ThemedLabel(theme_, QStringLiteral("Audio Language"), caption,
                                                &kit::ThemeColors::textSecondary));
        languagePart->addWidget(language_);
        column->addLayout(languagePart);
        auto* modelPart = new QVBoxLayout;
        modelPart->setSpacing(8);
        modelPart->addWidget(new ThemedLabel(theme_, QStringLiteral("Transcription Model"), caption,
                                             &kit::ThemeColors::textSecondary));
        modelPart->addWidget(model_);
        modelPart->addLayout(status);
        status->addStretch(1);
        column->addLayout(modelPart);
        // The full style fixes both menus at 220; here they grow with the width of the view.
        for (QWidget* menu : {static_cast<QWidget*>(language_), static_cast<QWidget*>(model_)})
            menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // A pick only writes the setting: no download starts or stops.
    connect(language_, &ui::kit::SimpleDropdownSelector::selectedWritten, this,
            [this](const QVariant& v) { settings_.setSpeechRecognitionLanguage(v.toString()); });
    connect(model_, &ui::kit::SimpleDropdownSelector::selectedWritten, this,
            [this](const QVariant& v) { settings_.setWhisperModel(v.toString()); });
    // The model of each button is the one chosen at the click.
    download_->setAction([this] { models_.downloadModel(speech::chosenModel(settings_)); });
    // Removal goes through a helper that is also given the settings, while the other two buttons
    // call the model manager directly.
    remove_->setAction([this] { speech::removeModel(settings_, models_, speech::chosenModel(settings_)); });
    cancel_->setAction([this] { models_.cancelDownload(speech::chosenModel(settings_)); });

    for (auto signal : {&services::AppSettingsStore::speechRecognitionLanguageChanged,
                        &services::AppSettingsStore::whisperModelChanged,
                        &services::AppSettingsStore::whisperModelPathChanged})
        connect(&settings_, signal, this, &SpeechRecognitionSettingsView::refresh);
    // Progress arrives through the same slot as the rest, so each step of a download runs the
    // whole of refresh(); work added there is repeated just as often.
    for (auto signal : {&speech::WhisperModelManager::downloadingChanged,
                        &speech::WhisperModelManager::downloadProgressChanged,
                        &speech::WhisperModelManager::modelFilesChanged})
        connect(&models_, signal, this, &SpeechRecognitionSettingsView::refresh);
    // Has to stay last: making a widget visible before a layout has given it a parent would open
    // it as a window of its own.
    refresh();
}

// The button draws its title itself. The colour is looked up through `role` at each painting, so
// the label need not be set again when the theme changes. The drawing function outlives this call,
// which is why it copies title, role and font and refers to the theme, not to a local of this
// method.
ui::kit::AppButton* SpeechRecognitionSettingsView::textButton(const QString& title,
                                                              QColor kit::ThemeColors::*role) {
    auto* button = new ui::kit::AppButton(theme_);
    button->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    const QFont caption = ui::kit::font(TextStyle::caption);
    const QFontMetrics metrics(caption);
    kit::ThemeManager& theme = theme_;
    button->setCustomLabel(
        ui::kit::AppButton::CustomLabel{[&theme, title, role, caption](QPainter& p, const QRectF& r) {
                                            p.setFont(caption);
                                            p.setPen(theme.colors().*role);
                                            p.drawText(r, Qt::AlignCenter, title);
                                        },
                                        QSize(metrics.horizontalAdvance(title) + 2, metrics.height())});
    return button;
}

// Asks isHidden() and not isVisible(), which would also be false while the view itself is not on
// screen. In the compact style the answer is false.
bool SpeechRecognitionSettingsView::showsCheckmark() const {
    return checkmark_ && !checkmark_->isHidden();
}

void SpeechRecognitionSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh(); // the models folder may have changed while the view was away
}

// Derives the whole display from the store and the model manager, so it may be called at any time
// and repeatedly. It speaks of the chosen model only: if another model is picked during a
// download, the bar gives way to that model's state, and it returns when the first is picked again
// while still loading.
void SpeechRecognitionSettingsView::refresh() {
    const project::WhisperModel model = speech::chosenModel(settings_);
    language_->setSelected(languageRaw(settings_));
    model_->setSelected(project::whisper_model::id(model));
    // The file on disk is asked about first, so a model that is also in the downloading set counts
    // as downloaded. One status results, hence just one of Remove, Cancel and Download is shown.
    status_ = models_.isDownloaded(model)              ? ModelStatus::downloaded
              : models_.downloading().count(model) > 0 ? ModelStatus::downloading
                                                       : ModelStatus::notDownloaded;
    downloaded_->setVisible(status_ == ModelStatus::downloaded);
    remove_->setVisible(status_ == ModelStatus::downloaded);
    progress_->setVisible(status_ == ModelStatus::downloading);
    cancel_->setVisible(status_ == ModelStatus::downloading);
    download_->setVisible(status_ == ModelStatus::notDownloaded);
    const auto& fractions = models_.downloadProgress();
    const auto entry = fractions.find(model);
    // Without an entry the bar goes back to 0, so it does not keep the fraction of a model shown
    // before.
    progress_->setFraction(entry == fractions.end() ? 0.0 : entry->second);
    // The compact style ends here, as it has neither a checkmark nor a title line.
    if (!checkmark_) return;
    // The mark follows isModelInUse() and not `status_`, so it and the "Downloaded" label are
    // decided separately.
    checkmark_->setVisible(speech::isModelInUse(settings_, models_, model));
    // A file named in the preferences is read in place of the chosen model: say which.
    const std::optional<QString> own = speech::userModelFile(settings_);
    // Converting to rich text escapes characters such as < in a path and lets a long line wrap. In
    // the other cases the empty string takes away a tooltip set earlier.
    modelTitle_->setToolTip(
        own && !speech::isModelInUse(settings_, models_, model)
            ? Qt::convertFromPlainText(
                  QStringLiteral("Transcription reads %1, the model file named in the preferences").arg(*own))
            : QString());
}

} // namespace zavoro::ui::settings
