/*
 * Edits the selected face blur clip: its mode, the strength that belongs to the mode, its shape
 * and its length. One strength slider serves both modes, so faceBlurPanelModel() picks its title,
 * value and range, and the slider's handler picks the setter by the mode last put into model_.
 * User input goes through clips_ to the clip, and refresh() rebuilds model_ and writes it into the
 * widgets. Both button pairs rely on their index matching the timeline's mode and shape tables.
 */
#include "ui/properties/EditorFaceBlurPropertiesPanel.h"

#include "editor/EditorClipSettings.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Style.h"
#include "ui/properties/EditorBlurPropertiesPanel.h"
#include "ui/properties/PropertyFormat.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zavoro::ui::properties {

using ui::kit::TextStyle;
using Mode = zavoro::timeline::FaceBlurClipData::FaceBlurMode;
using Shape = zavoro::timeline::FaceBlurClipData::FaceBlurShape;

namespace {

// Passes the length on, since a string_view need not end in a zero byte.
QString raw(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// Gives the default model with `hasClip` false when nothing is selected or the clip carries no
// face blur data. Otherwise each field is filled from the clip, so nothing of an earlier selection
// remains.
FaceBlurPanelModel faceBlurPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected,
                                      std::optional<double> lengthLimit) {
    FaceBlurPanelModel m;
    const auto* data = selected ? selected->clipData.get<zavoro::timeline::FaceBlurClipData>() : nullptr;
    if (!data) return m;
    m.hasClip = true;
    m.faces = QStringLiteral("Faces: ") + QString::number(qulonglong(data->faces.size()));
    m.mode = data->mode;
    m.shape = data->shape;
    // The clip data holds a blur radius and a mosaic size side by side, and only the one of the
    // current mode is read. A mosaic clip of size 16 gives "Mosaic Size", 16 and 4 … 80; its blur
    // radius plays no part in the model.
    if (data->mode == Mode::blur) {
        m.strengthTitle = QStringLiteral("Blur Intensity");
        m.strength = data->blurRadius;
        m.strengthLo = 5;
        m.strengthHi = 100;
    } else {
        m.strengthTitle = QStringLiteral("Mosaic Size");
        m.strength = data->mosaicSize;
        m.strengthLo = 4;
        m.strengthHi = 80;
    }
    // Placed after the branch so that one line formats whichever strength was chosen.
    m.strengthText = wholeNumber(m.strength, QStringLiteral("px"));
    m.duration = selected->duration;
    m.durationText = fixed(selected->duration, 1, QStringLiteral("s"));
    // A limit of 10 gives 0.5 … 10, and a limit of 0.2, below the usual minimum, gives 0.2 … 0.2.
    std::tie(m.durationLo, m.durationHi) = limitedRange(0.5, 30.0, lengthLimit);
    return m;
}

EditorFaceBlurPropertiesPanel::EditorFaceBlurPropertiesPanel(const PanelBinding& binding,
                                                             kit::ThemeManager& theme, QWidget* parent)
    : PropertyPanelView(binding, theme, parent) {
    QVBoxLayout* layout = column(this, 16);
    editor_ = new QWidget;
    QVBoxLayout* sections = column(editor_, 16);
    const QFont titleFont = ui::kit::font(TextStyle::caption, QFont::Medium);

    auto* tracking = new QWidget;
    QVBoxLayout* trackingColumn = column(tracking, 8);
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(6);
    headRow->addWidget(symbol(QStringLiteral("face.dashed"), 12, Tone::accent));
    headRow->addWidget(label(QStringLiteral("Auto-tracked faces"), titleFont, Tone::secondary));
    headRow->addStretch(1);
    trackingColumn->addWidget(head);
    faces_ = label(QString(), ui::kit::font(TextStyle::caption2), Tone::tertiary);
    trackingColumn->addWidget(faces_);
    sections->addWidget(tracking);

    // Builds a titled row of two buttons and stores them in `buttons` by index, where refresh()
    // finds them to mark the current choice. `names` must be in the order of the table that `pick`
    // looks its index up in, or a button would set something other than its title says.
    auto choices = [&](const QString& title, std::array<ui::kit::AppButton*, 2>& buttons,
                       std::array<std::string_view, 2> names, std::function<void(int)> pick) {
        auto* box = new QWidget;
        QVBoxLayout* c = column(box, 6);
        c->addWidget(label(title, titleFont, Tone::secondary));
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        for (int i = 0; i < 2; ++i) {
            auto* b = new ui::kit::AppButton(theme_, row);
            b->setTitle(raw(names[std::size_t(i)]));
            b->setButtonSize(ui::kit::AppButtonSize::small);
            b->setButtonLayout(ui::kit::AppButtonLayout::horizontal);
            // `pick` and `i` are copied into the action, because it runs long after this call has
            // returned. The gesture is closed after the pick, so each click is an edit of its own.
            b->setAction([this, pick, i] {
                pick(i);
                endGesture();
            });
            buttons[std::size_t(i)] = b;
            rowLayout->addWidget(b);
        }
        rowLayout->addStretch(1);
        c->addWidget(row);
        return box;
    };
    // The titles come from the list written here, but the value set and the highlight come from
    // allFaceBlurModes, so blur has to be first and mosaic second in both.
    sections->addWidget(
        choices(QStringLiteral("Mode"), modes_,
                {zavoro::timeline::rawValue(Mode::blur), zavoro::timeline::rawValue(Mode::mosaic)},
                [this](int i) { clips_.setSelectedFaceBlurMode(zavoro::timeline::allFaceBlurModes[i]); }));

    const QColor yellow = ui::kit::systemColor(ui::kit::SystemColor::yellow);
    // Unlike `choices`, this fills a row and a slider through references to members. The slider
    // pointer is therefore set only once the call has run, and the connection has to follow it.
    auto sliderSection = [&](const QString& title, ValueRow& row, ValueSlider*& s, double lo, double hi) {
        auto* box = new QWidget;
        QVBoxLayout* c = column(box, 6);
        row = valueRow(title, titleFont, Tone::secondary);
        c->addWidget(row.row);
        s = slider(lo, hi, std::nullopt, yellow);
        s->setAccessibleName(title);
        c->addWidget(s);
        return box;
    };
    // Title and range are those of blur mode to begin with; refresh() replaces them with the ones
    // for the clip's mode.
    sections->addWidget(sliderSection(QStringLiteral("Blur Intensity"), strengthRow_, strength_, 5, 100));
    // The mode is read from model_ at the time of the edit and not when the connection is made,
    // since the same slider changes its meaning whenever the mode does.
    connect(strength_, &ValueSlider::edited, this, [this](double v) {
        // The target follows the mode the panel shows.
        if (model_.mode == Mode::blur)
            clips_.setSelectedFaceBlurRadius(v);
        else
            clips_.setSelectedFaceBlurMosaicSize(v);
    });
    // The same rule of order holds here: circle first, then box, as in allFaceBlurShapes.
    sections->addWidget(
        choices(QStringLiteral("Shape"), shapes_,
                {zavoro::timeline::rawValue(Shape::circle), zavoro::timeline::rawValue(Shape::box)},
                [this](int i) { clips_.setSelectedFaceBlurShape(zavoro::timeline::allFaceBlurShapes[i]); }));
    sections->addWidget(sliderSection(QStringLiteral("Duration"), durationRow_, duration_, 0.5, 30));
    connect(duration_, &ValueSlider::edited, this, [this](double v) { clips_.setSelectedClipDuration(v); });

    empty_ =
        emptyState(QStringLiteral("person.crop.circle.badge.xmark"), QStringLiteral("No Face Blur Selected"),
                   QStringLiteral("Select a face blur clip on the timeline to edit its properties"));
    layout->addWidget(editor_);
    layout->addWidget(empty_);
    layout->addStretch(1);
    // Comes last because refresh() uses the labels and sliders created above, whose pointers have
    // no value before that.
    start({"timeline", "selectedClipIds"});
}

// The model is replaced before any widget is touched, so the slider handler and the rows go by the
// same mode. With no face blur clip only the empty state is shown, and the hidden controls keep
// their old contents.
void EditorFaceBlurPropertiesPanel::refresh() {
    model_ = faceBlurPanelModel(vm_.selectedClip(), clips_.selectedClipLengthLimit());
    setShown(editor_, model_.hasClip);
    setShown(empty_, !model_.hasClip);
    if (!model_.hasClip) return;
    setText(faces_, model_.faces);
    // Both buttons of a pair are restyled on each pass, so the one chosen before loses its
    // highlight when the other gains it.
    for (int i = 0; i < 2; ++i) {
        ui::properties::setButtonStyle(modes_[std::size_t(i)],
                                       zavoro::timeline::allFaceBlurModes[i] == model_.mode
                                           ? ui::kit::AppButtonStyle::primary
                                           : ui::kit::AppButtonStyle::secondary);
        ui::properties::setButtonStyle(shapes_[std::size_t(i)],
                                       zavoro::timeline::allFaceBlurShapes[i] == model_.shape
                                           ? ui::kit::AppButtonStyle::primary
                                           : ui::kit::AppButtonStyle::secondary);
    }
    setText(strengthRow_.title, model_.strengthTitle);
    setText(strengthRow_.value, model_.strengthText);
    // The range has to change before the value. Going from a mosaic clip to one with a blur radius
    // of 95, the value would otherwise meet the old range of 4 … 80, which does not contain it.
    strength_->setDoubleRange(model_.strengthLo, model_.strengthHi);
    strength_->setDoubleValue(model_.strength);
    setText(durationRow_.value, model_.durationText);
    // The same order as for the strength, as the length limit can differ from clip to clip.
    duration_->setDoubleRange(model_.durationLo, model_.durationHi);
    duration_->setDoubleValue(model_.duration);
}

} // namespace zavoro::ui::properties
