#pragma once
// The building blocks every item property panel is made of: the panel base that redraws from
// the editor state, labels in the palette's text roles, the value slider over a double range,
// value rows, sections, the empty state and the colour conversions.
//
// A panel keeps its widgets for its whole life and updates them in place on every change of
// what it reads, so a dragged slider or a focused field survives every redraw.

#include "timeline/Color.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QSlider>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QVBoxLayout;

namespace zavoro::ui::kit {
class ThemeManager;
struct ThemeColors;
} // namespace zavoro::ui::kit
namespace zavoro::editor {
class EditorClipSettings;
class EditorSubtitleEditing;
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::kit {
class AppButton;
class DropdownSelector;
class SelectionChip;
class SelectionChipGroup;
class SimpleDropdownSelector;
enum class AppButtonStyle;
} // namespace zavoro::ui::kit

namespace zavoro::ui::properties {

// The palette roles the panels' texts and tints take.
enum class Tone { primary, secondary, tertiary, accent, outline };
QColor toneColor(const kit::ThemeColors& colors, Tone tone);

QColor toQColor(const zavoro::timeline::Color& color);
zavoro::timeline::Color fromQColor(const QColor& color);

// The body text size of fields.
QFont bodyFont();

// A QSlider on an integer grid mapped onto [lo, hi]: with a step, one grid point per step
// (values are whole multiples of the step, so 0.05 steps read exactly); without one, a
// thousand points. The ends give lo and hi exactly. `edited` follows every change the user
// makes; `gestureEnded` follows the release of a drag and every change made without one
// (keys, wheel, a click on the groove). Writes from the panel say nothing, and a write
// while the user holds the handle is kept until the release.
class ValueSlider : public QSlider {
    Q_OBJECT
public:
    ValueSlider(double lo, double hi, std::optional<double> step = std::nullopt, QWidget* parent = nullptr);

    void setDoubleRange(double lo, double hi);
    double lo() const { return lo_; }
    double hi() const { return hi_; }
    // The value of grid point `index`, and the grid point nearest a value (clamped).
    double valueAt(int index) const;
    int indexOf(double value) const;
    double doubleValue() const { return valueAt(value()); }
    void setDoubleValue(double value);
    void setTint(const QColor& tint);

signals:
    void edited(double value);
    void gestureEnded();

private:
    void rebuildGrid();
    double lo_;
    double hi_;
    std::optional<double> step_;
    bool filling_ = false;
    std::optional<double> heldWrite_;
};

// Draws one symbol of the kit's icon table.
class SymbolView : public QWidget {
public:
    SymbolView(QString symbol, double pixelSize, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double pixelSize_;
    QColor color_;
};

// What a property panel is bound to: the editor state it reads, read only, and the parts whose
// setters it calls (the selected clip's settings, the subtitle clips' editing), handed out by the
// editor state that owns them.
struct PanelBinding {
    // Not explicit: a panel is made from the editor state, which hands out what it is bound to.
    PanelBinding(zavoro::editor::EditorViewModel& editor);
    const zavoro::editor::EditorViewModel& document;
    zavoro::editor::EditorClipSettings& clips;
    zavoro::editor::EditorSubtitleEditing& subtitles;
};

// The base of every panel and section: it watches the named properties of the editor state
// and the theme, and calls refresh() after each change of them.
class PropertyPanelView : public QWidget {
    Q_OBJECT
public:
    PropertyPanelView(const PanelBinding& binding, kit::ThemeManager& theme, QWidget* parent = nullptr);

    // How many times the panel redrew from the editor state.
    int refreshCount() const { return refreshes_; }

protected:
    // Reads the editor state into the panel's model and shows it in the widgets.
    virtual void refresh() = 0;
    // Call at the end of the derived constructor: watches `properties` and draws once.
    void start(std::vector<const char*> properties);
    // Ends one gesture of the user: the next change is a new undo step.
    void endGesture();

    // A label in `font` coloured with `tone`; its text is always shown as plain text.
    QLabel* label(const QString& text, const QFont& font, Tone tone, QWidget* parent = nullptr);
    // Gives a label made here another tone.
    void setTone(QLabel* label, Tone tone);
    SymbolView* symbol(const QString& name, double pixelSize, Tone tone, QWidget* parent = nullptr);
    ValueSlider* slider(double lo, double hi, std::optional<double> step = std::nullopt,
                        Tone tint = Tone::accent, QWidget* parent = nullptr);
    // A slider tinted with a fixed colour (the system colours some panels name).
    ValueSlider* slider(double lo, double hi, std::optional<double> step, const QColor& tint,
                        QWidget* parent = nullptr);
    // The content's width inside an option block of a 280-wide panel: the panel's 16 of
    // padding and the block's 12 on either side.
    static constexpr int kBlockContentWidth = 280 - 2 * 16 - 2 * 12;
    // An option block around `content`, which spans the block's width.
    QWidget* block(QWidget* content);
    // A divider line in the outline colour.
    QWidget* divider(QWidget* parent = nullptr);
    // A row of a label at the leading edge, flexible space and the value text at the trailing end.
    struct ValueRow {
        QWidget* row;
        QLabel* title;
        QLabel* value;
    };
    ValueRow valueRow(const QString& title, const QFont& titleFont, Tone titleTone,
                      QWidget* parent = nullptr);
    // The empty state of a per-kind panel: symbol, title and one line of explanation.
    QWidget* emptyState(const QString& symbolName, const QString& title, const QString& message,
                        QWidget* parent = nullptr);

    kit::ThemeManager& theme_;
    const zavoro::editor::EditorViewModel& vm_;
    zavoro::editor::EditorClipSettings& clips_;

private:
    void recolor();
    void onPropertyChanged(const char* name);
    std::vector<const char*> watched_;
    std::vector<std::pair<QLabel*, Tone>> labels_;
    std::vector<std::pair<SymbolView*, Tone>> symbols_;
    std::vector<std::pair<ValueSlider*, Tone>> sliders_;
    std::vector<QWidget*> dividers_;
    int refreshes_ = 0;
};

// A vertical stack with `spacing`, items at the leading edge; the widget it lays out.
QVBoxLayout* column(QWidget* owner, int spacing, int margins = 0);
// Shows or hides without a relayout when the state is unchanged.
void setShown(QWidget* widget, bool visible);
// A text field (`styleClass`: its widget class, for the rounded fill) in the palette's colours:
// the primary background rounded by 8 like the panels' other boxes. Does nothing when the field
// has them already.
void styleTextField(QWidget* field, const char* styleClass, const kit::ThemeColors& colors);
// Sets a label's text only when it differs.
void setText(QLabel* label, const QString& text);
// The kit's controls repaint on every write; these write only a change.
void select(ui::kit::SelectionChipGroup* group, std::optional<int> index);
void select(ui::kit::SelectionChip* chip, bool selected);
void select(ui::kit::SimpleDropdownSelector* selector, const QVariant& value);
void select(ui::kit::DropdownSelector* selector, const QString& title);
void setButtonStyle(ui::kit::AppButton* button, ui::kit::AppButtonStyle style);

} // namespace zavoro::ui::properties
