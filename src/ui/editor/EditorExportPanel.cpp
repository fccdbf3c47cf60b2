#include "ui/editor/EditorExportPanel.h"

#include "editor/EditorExport.h"
#include "editor/EditorViewModel.h"
#include "ui/editor/EditorExportRun.h"
#include "ui/editor/ExportPanelModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DropdownSelector.h"
#include "ui/kit/Icons.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/ScrollBarLook.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/Switch.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/RatioOptionBlock.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zavoro::ui::editor {

namespace {
constexpr int kPanelWidth = 320;

class SymbolLabel : public QWidget {
public:
    SymbolLabel(kit::ThemeManager& theme, QString symbol, double size, bool accent, QWidget* parent)
        : QWidget(parent), theme_(theme), symbol_(std::move(symbol)), size_(size), accent_(accent) {
        setFixedSize(int(size + 4), int(size + 4));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const kit::ThemeColors& c = theme_.colors();
        ui::kit::icons::draw(p, rect(), symbol_, size_, accent_ ? c.accentPrimary : c.textSecondary);
    }

private:
    kit::ThemeManager& theme_;
    QString symbol_;
    double size_;
    bool accent_;
};

QLabel* text(const QString& s, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(s, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setWordWrap(true);
    return l;
}

void color(QLabel* label, const QColor& c) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, c);
    label->setPalette(pal);
}

// A group's header: its symbol in the accent colour and its title.
QWidget* groupHeader(ui::kit::ThemeManager& theme, const QString& symbol, const QString& title,
                     QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(new SymbolLabel(theme, symbol, 12, true, row));
    auto* t = text(title, ui::kit::font(ui::kit::TextStyle::subheadline, QFont::DemiBold), row);
    color(t, theme.colors().textPrimary);
    t->setObjectName(QStringLiteral("groupTitle"));
    h->addWidget(t, 1);
    return row;
}
} // namespace

EditorExportPanel::EditorExportPanel(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                                     const services::AppSettingsStore* settings, EditorExportRun& run,
                                     std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), vm_(viewModel), export_(viewModel.videoExport()), theme_(theme), run_(run),
      onClose_(std::move(onClose)), model_(std::make_unique<ExportPanelModel>(viewModel, settings)) {
    setObjectName(QStringLiteral("exportPanel"));
    setFixedWidth(kPanelWidth);
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildOptions();
    buildSuccess();
    connect(model_.get(), &ExportPanelModel::changed, this, &EditorExportPanel::refresh);
    // Everything the export run shows; of the editor's own state only the canvas ratio.
    connect(&export_, &zavoro::editor::PropertyOwner::propertyChanged, this, &EditorExportPanel::refresh);
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this, [this](const char* name) {
        if (QLatin1String(name) == QLatin1String("outputAspectRatio")) refresh();
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { refresh(); });
    refresh();
}

EditorExportPanel::~EditorExportPanel() = default;

ui::kit::SelectionChipGroup* EditorExportPanel::chips(const QString& block) const {
    for (const auto& [name, g] : groups_)
        if (name == block) return g;
    return nullptr;
}

void EditorExportPanel::buildOptions() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::kit::followThemeInScrollBar(scroll_->verticalScrollBar(), theme_);
    scroll_->verticalScrollBar()->setAccessibleName(QStringLiteral("Scroll the export options"));
    scroll_->viewport()->setAutoFillBackground(false);
    options_ = new QWidget(scroll_);
    options_->setObjectName(QStringLiteral("exportOptions"));
    options_->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(options_);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(16);

    auto group = [&](const QString& symbol, const QString& title) {
        auto* box = new QWidget(options_);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(12);
        v->addWidget(groupHeader(theme_, symbol, title, box));
        list->addWidget(box);
        return v;
    };
    auto block = [&](QVBoxLayout* into, const QString& title, const QString& symbol, QWidget* control,
                     QLabel** line = nullptr) {
        auto* content = new QWidget;
        // As wide as the block, so a note below the control wraps only at the block's edge.
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* v = new QVBoxLayout(content);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        auto* heading = new QWidget(content);
        auto* h = new QHBoxLayout(heading);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(new SymbolLabel(theme_, symbol, 12, false, heading));
        auto* t = text(title, ui::kit::font(ui::kit::TextStyle::subheadline), heading);
        t->setObjectName(QStringLiteral("blockTitle"));
        h->addWidget(t, 1);
        v->addWidget(heading);
        control->setParent(content);
        v->addWidget(control, 0, Qt::AlignLeading);
        if (line) {
            *line = text({}, ui::kit::font(ui::kit::TextStyle::caption2), content);
            v->addWidget(*line);
        }
        into->addWidget(new kit::OptionBlock(content, theme_, options_));
    };
    auto chipRow = [&](const QString& name, std::vector<ui::kit::SelectionChipGroup::Option> options) {
        auto* g =
            new ui::kit::SelectionChipGroup(theme_, ui::kit::SelectionChipGroup::LayoutStyle::fill, 0, 8);
        g->setObjectName(name);
        g->setOptions(std::move(options));
        for (auto* chip : g->chips())
            chip->setFixedTileHeight(46);
        groups_.emplace_back(name, g);
        return g;
    };

    QVBoxLayout* video = group(QStringLiteral("film"), QStringLiteral("Video Quality"));
    auto* resolution = chipRow(QStringLiteral("Resolution"),
                               {{QStringLiteral("720p")}, {QStringLiteral("1080p")}, {QStringLiteral("4K")}});
    connect(resolution, &ui::kit::SelectionChipGroup::optionClicked, this,
            [this](int i) { model_->setQuality(exporting::allExportQualities[std::size_t(i)]); });
    block(video, QStringLiteral("Resolution"), QStringLiteral("rectangle.expand.vertical"), resolution);
    auto* range = chipRow(QStringLiteral("Color Range"), {{QStringLiteral("SDR")}, {QStringLiteral("HDR")}});
    connect(range, &ui::kit::SelectionChipGroup::optionClicked, this, [this](int i) {
        model_->chooseColorMode(i == 0 ? core::VideoColorMode::sdr : core::VideoColorMode::hdr);
    });
    block(video, QStringLiteral("Color Range"), QStringLiteral("sun.max"), range, &colorLine_);
    auto* format = chipRow(QStringLiteral("Format"), {{QStringLiteral("MP4")}, {QStringLiteral("MOV")}});
    connect(format, &ui::kit::SelectionChipGroup::optionClicked, this,
            [this](int i) { model_->setFormat(i == 0 ? core::VideoFormat::mp4 : core::VideoFormat::mov); });
    block(video, QStringLiteral("Format"), QStringLiteral("doc"), format);
    auto* codec =
        chipRow(QStringLiteral("Codec"), {{QStringLiteral("H.264")}, {QStringLiteral("H.265 (HEVC)")}});
    connect(codec, &ui::kit::SelectionChipGroup::optionClicked, this,
            [this](int i) { model_->chooseCodec(i == 0 ? core::VideoCodec::h264 : core::VideoCodec::h265); });
    block(video, QStringLiteral("Codec"), QStringLiteral("cpu"), codec, &codecLine_);

    bitrate_ = new ui::kit::DropdownSelector(theme_, std::nullopt, label(BitrateOption::performance));
    bitrate_->setObjectName(QStringLiteral("bitrateMenu"));
    bitrate_->setAccessibleName(QStringLiteral("Bitrate"));
    auto* bitrateMenu = new QMenu(bitrate_);
    for (BitrateOption o : kAllBitrateOptions)
        connect(bitrateMenu->addAction(label(o)), &QAction::triggered, this,
                [this, o] { model_->chooseBitrate(o); });
    bitrate_->setMenu(bitrateMenu);
    block(video, QStringLiteral("Bitrate"), QStringLiteral("speedometer"), bitrate_);

    frameRate_ = new ui::kit::DropdownSelector(theme_, std::nullopt, label(FrameRateOption{}));
    frameRate_->setObjectName(QStringLiteral("frameRateMenu"));
    frameRate_->setAccessibleName(QStringLiteral("Frame Rate"));
    auto* rateMenu = new QMenu(frameRate_);
    connect(rateMenu->addAction(label(FrameRateOption{})), &QAction::triggered, this,
            [this] { model_->chooseFrameRate(FrameRateOption{}); });
    rateMenu->addSeparator();
    for (core::VideoFrameRate r : core::allCases<core::VideoFrameRate>()) {
        const FrameRateOption o{r};
        connect(rateMenu->addAction(label(o)), &QAction::triggered, this,
                [this, o] { model_->chooseFrameRate(o); });
    }
    frameRate_->setMenu(rateMenu);
    block(video, QStringLiteral("Frame Rate"), QStringLiteral("film"), frameRate_);

    QVBoxLayout* audio = group(QStringLiteral("speaker.wave.2"), QStringLiteral("Audio"));
    audio_ = new ui::kit::PanelToggleRow(theme_, QStringLiteral("Include Audio"), QStringLiteral("waveform"),
                                         true, theme_.colors().accentPrimary);
    audio_->setObjectName(QStringLiteral("includeAudio"));
    connect(audio_, &ui::kit::PanelToggleRow::isOnChanged, this,
            [this](bool on) { model_->setIncludeAudio(on); });
    audio->addWidget(new kit::OptionBlock(audio_, theme_, options_));

    QVBoxLayout* aspect = group(QStringLiteral("aspectratio"), QStringLiteral("Aspect Ratio"));
    auto* tiles = new ui::panels::EditorAspectRatioOptionBlock(theme_, std::nullopt, std::nullopt,
                                                               ui::kit::TextStyle::caption, std::nullopt,
                                                               vm_.outputAspectRatio(), options_);
    tiles->setObjectName(QStringLiteral("aspectTiles"));
    aspect_ = tiles;
    connect(tiles, &ui::panels::EditorAspectRatioOptionBlock::ratioClicked, this,
            [this](zavoro::editor::AspectRatio r) {
                model_->chooseAspectRatio(static_cast<exporting::AspectRatio>(static_cast<int>(r)));
            });
    aspect->addWidget(tiles);
    auto* fillRow = new QWidget;
    fillRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* fh = new QHBoxLayout(fillRow);
    fh->setContentsMargins(0, 0, 0, 0);
    auto* fillText =
        text(QStringLiteral("Fill Screen"), ui::kit::font(ui::kit::TextStyle::subheadline), fillRow);
    fillText->setObjectName(QStringLiteral("blockTitle"));
    fh->addWidget(fillText, 1);
    fill_ = new ui::kit::Switch(theme_, theme_.colors().accentPrimary, fillRow);
    fill_->setObjectName(QStringLiteral("fillScreen"));
    fill_->setCheckable(true);
    fill_->setAccessibleName(QStringLiteral("Fill Screen"));
    connect(fill_, &QAbstractButton::toggled, this, [this](bool on) { model_->setFillToScreen(on); });
    fh->addWidget(fill_);
    aspect->addWidget(new kit::OptionBlock(fillRow, theme_, options_));
    list->addStretch(1);

    scroll_->setWidget(options_);
    options_->setAutoFillBackground(false); // setWidget turns it on: the panel's own fill shows
    layout->addWidget(scroll_, 1);
    auto* divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("footerDivider"));
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    layout->addWidget(divider);
    footer_ = new QWidget(this);
    auto* f = new QVBoxLayout(footer_);
    f->setContentsMargins(16, 16, 16, 16);
    f->setSpacing(8);
    error_ = text({}, ui::kit::font(ui::kit::TextStyle::caption), footer_);
    error_->setObjectName(QStringLiteral("exportError"));
    error_->setAlignment(Qt::AlignHCenter);
    f->addWidget(error_);
    exportButton_ = new ui::kit::AppButton(theme_, footer_);
    exportButton_->setObjectName(QStringLiteral("exportVideo"));
    exportButton_->setButtonSize(ui::kit::AppButtonSize::small);
    exportButton_->setAction([this] { pressed(); });
    f->addWidget(exportButton_);
    timeLeft_ = text({}, ui::kit::font(ui::kit::TextStyle::caption), footer_);
    timeLeft_->setObjectName(QStringLiteral("exportTimeLeft"));
    timeLeft_->setAlignment(Qt::AlignHCenter);
    f->addWidget(timeLeft_);
    layout->addWidget(footer_);
}

void EditorExportPanel::buildSuccess() {
    success_ = new QWidget(this);
    success_->setObjectName(QStringLiteral("exportSuccess"));
    auto* v = new QVBoxLayout(success_);
    v->setSpacing(24);
    v->addStretch(1);
    auto* circle = new SymbolLabel(theme_, QStringLiteral("checkmark.circle.fill"), 48, true, success_);
    circle->setFixedSize(100, 100);
    v->addWidget(circle, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* title =
        text(QStringLiteral("Export Complete!"), ui::kit::font(ui::kit::TextStyle::headline), success_);
    title->setObjectName(QStringLiteral("successTitle"));
    title->setAlignment(Qt::AlignHCenter);
    auto* sub = text(QStringLiteral("Your video has been exported successfully"),
                     ui::kit::font(ui::kit::TextStyle::caption), success_);
    sub->setObjectName(QStringLiteral("successSubtitle"));
    sub->setAlignment(Qt::AlignHCenter);
    successFile_ = text({}, ui::kit::font(ui::kit::TextStyle::caption), success_);
    successFile_->setObjectName(QStringLiteral("successFile"));
    successFile_->setAlignment(Qt::AlignHCenter);
    successPlace_ = text({}, ui::kit::font(ui::kit::TextStyle::caption), success_);
    successPlace_->setObjectName(QStringLiteral("successPlace"));
    successPlace_->setAlignment(Qt::AlignHCenter);
    successNotes_ = text({}, ui::kit::font(ui::kit::TextStyle::caption), success_);
    successNotes_->setObjectName(QStringLiteral("successNotes"));
    successNotes_->setAlignment(Qt::AlignHCenter);
    texts->addWidget(title);
    texts->addWidget(sub);
    texts->addWidget(successFile_);
    texts->addWidget(successPlace_);
    texts->addWidget(successNotes_);
    v->addLayout(texts);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(20, 20, 20, 20);
    buttons->setSpacing(12);
    reveal_ = new ui::kit::AppButton(theme_, success_);
    reveal_->setObjectName(QStringLiteral("showInFolder"));
    reveal_->setTitle(QStringLiteral("Show in Folder"));
    reveal_->setButtonStyle(ui::kit::AppButtonStyle::secondary);
    reveal_->setButtonSize(ui::kit::AppButtonSize::small);
    reveal_->setSymbol(QStringLiteral("folder"));
    reveal_->setAction([this] { run_.revealExportedFile(); });
    auto* done = new ui::kit::AppButton(theme_, success_);
    done->setObjectName(QStringLiteral("done"));
    done->setTitle(QStringLiteral("Done"));
    done->setButtonStyle(ui::kit::AppButtonStyle::primary);
    done->setButtonSize(ui::kit::AppButtonSize::small);
    done->setAction([this] {
        run_.resetExportState();
        if (onClose_) onClose_();
    });
    buttons->addWidget(reveal_);
    buttons->addWidget(done);
    v->addLayout(buttons);
    v->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addWidget(success_, 1);
}

void EditorExportPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->shown();
}

void EditorExportPanel::pressed() {
    if (export_.isExporting()) {
        export_.cancel();
        return;
    }
    run_.startExport(*model_, onClose_);
}

void EditorExportPanel::refresh() {
    const kit::ThemeColors& c = theme_.colors();
    const bool delivered = export_.exportSuccess();
    scroll_->setVisible(!delivered);
    footer_->setVisible(!delivered);
    findChild<QWidget*>(QStringLiteral("footerDivider"))->setVisible(!delivered);
    success_->setVisible(delivered);
    if (QWidget* d = findChild<QWidget*>(QStringLiteral("footerDivider"))) {
        QPalette pal = d->palette();
        pal.setColor(QPalette::Window, c.buttonOutline);
        d->setPalette(pal);
    }
    for (auto* l : findChildren<QLabel*>(QStringLiteral("blockTitle")))
        color(l, c.textSecondary);
    for (auto* l : findChildren<QLabel*>(QStringLiteral("groupTitle")))
        color(l, c.textPrimary);

    const ExportPanelModel& m = *model_;
    chips(QStringLiteral("Resolution"))->setSelectedIndex(int(m.quality()));
    ui::kit::SelectionChipGroup* range = chips(QStringLiteral("Color Range"));
    range->setSelectedIndex(m.colorMode() == core::VideoColorMode::hdr ? 1 : 0);
    range->chips()[1]->setDisabled(!m.sourceIsHDR());
    colorLine_->setText(m.colorRangeMessage());
    color(colorLine_, m.sourceIsHDR() ? c.textTertiary : ui::kit::withOpacity(c.textTertiary, 0.6));
    chips(QStringLiteral("Format"))->setSelectedIndex(m.format() == core::VideoFormat::mov ? 1 : 0);
    ui::kit::SelectionChipGroup* codec = chips(QStringLiteral("Codec"));
    codec->setSelectedIndex(m.codec() == core::VideoCodec::h265 ? 1 : 0);
    codec->chips()[0]->setDisabled(!m.isCodecEnabled(core::VideoCodec::h264));
    codecLine_->setText(m.codecNote());
    codecLine_->setVisible(!m.codecNote().isEmpty());
    color(codecLine_, c.textTertiary);
    bitrate_->setTitle(label(m.bitrateOption()));
    frameRate_->setTitle(label(m.frameRateOption()));
    if (audio_->isOn() != m.includeAudio()) audio_->setOn(m.includeAudio());
    if (fill_->isChecked() != m.fillToScreen()) {
        const QSignalBlocker block(fill_);
        fill_->setChecked(m.fillToScreen());
    }
    static_cast<ui::panels::EditorAspectRatioOptionBlock*>(aspect_)->setSelected(vm_.outputAspectRatio());

    const auto& error = export_.exportError();
    error_->setVisible(error.has_value());
    error_->setText(error.value_or(QString()));
    color(error_, kit::design::errorRed());
    if (export_.isExporting()) {
        exportButton_->setTitle(ExportPanelModel::cancelTitle(export_.exportProgress()));
        exportButton_->setSymbol(QStringLiteral("xmark"));
        exportButton_->setButtonStyle(ui::kit::AppButtonStyle::secondary);
        exportButton_->setProgress(export_.exportProgress());
        exportButton_->setEnabled(true);
    } else {
        exportButton_->setTitle(QStringLiteral("Export Video"));
        exportButton_->setSymbol(QStringLiteral("square.and.arrow.up"));
        exportButton_->setButtonStyle(ui::kit::AppButtonStyle::primary);
        exportButton_->setProgress(std::nullopt);
        // A cancelled run still stopping holds the export service, and a run's files being
        // prepared or delivered hold the run.
        exportButton_->setEnabled(!export_.isExportStopping() && !export_.isDeliveryWorking());
    }
    exportButton_->setAccessibleName(exportButton_->title().value_or(QString()));
    const QString left =
        export_.isExporting() ? ExportPanelModel::timeLeftText(export_.exportSecondsLeft()) : QString();
    timeLeft_->setText(left);
    timeLeft_->setVisible(!left.isEmpty());
    color(timeLeft_, c.textSecondary);

    const auto& file = export_.exportedFilePath();
    reveal_->setVisible(file.has_value());
    successFile_->setText(file ? QFileInfo(*file).fileName() : QString());
    color(successFile_, c.textSecondary);
    successPlace_->setText(export_.exportedPlace());
    successPlace_->setVisible(!export_.exportedPlace().isEmpty());
    color(successPlace_, c.textSecondary);
    successNotes_->setText(export_.exportOmissions().join(QLatin1Char('\n')));
    successNotes_->setVisible(!export_.exportOmissions().isEmpty());
    color(successNotes_, kit::design::accentOrange());
    for (auto* l : {findChild<QLabel*>(QStringLiteral("successTitle"))})
        color(l, c.textPrimary);
    color(findChild<QLabel*>(QStringLiteral("successSubtitle")), c.textTertiary);
    update();
}

void EditorExportPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const kit::ThemeColors& c = theme_.colors();
    p.fillRect(rect(), c.backgroundSecondary);
    if (success_->isVisible()) {
        // The success view's circle behind its check mark.
        QWidget* circle = success_->findChild<SymbolLabel*>();
        if (circle) {
            const QRect r(circle->mapTo(this, QPoint(0, 0)), circle->size());
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(ui::kit::withOpacity(c.accentPrimary, 0.15));
            p.drawEllipse(r);
        }
    }
}

} // namespace zavoro::ui::editor
