#pragma once
// The Help & FAQ page: two cards of short explanations that open on a click, one for the
// floating bar's controls and one for the editor's tools. Entries open and close on their own;
// each card lays its entries in two columns from 500 points on.

#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

class ThemedLabel;

struct FAQEntry {
    QString icon;
    QString title;
    QString description;
};
const std::vector<FAQEntry>& recordingFAQEntries();
const std::vector<FAQEntry>& editorFAQEntries();

class FAQItem : public QWidget {
    Q_OBJECT
public:
    FAQItem(kit::ThemeManager& theme, const FAQEntry& entry, QWidget* parent = nullptr);
    bool isExpanded() const { return expanded_; }
    void toggle();
    QWidget* header() const { return header_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::ThemeManager& theme_;
    bool expanded_ = false;
    QWidget* header_;
    double chevronTurn_ = 0; // degrees: 180 while open
    ThemedLabel* description_;
    QVariantAnimation* turn_;
};

class FAQSection : public QWidget {
    Q_OBJECT
public:
    explicit FAQSection(kit::ThemeManager& theme, QWidget* parent = nullptr);
};

} // namespace zavoro::ui::settings
