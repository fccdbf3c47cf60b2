#pragma once
// The text layer of a PDF file, page by page (poppler). Blocks: call it off the GUI thread.

#include <QString>

#include <optional>
#include <vector>

namespace zavoro::platform::pdf {

struct PageText {
    bool available = false; // the page could be obtained
    QString text;           // its plain text; empty when it has none
};

// None when the file cannot be opened as a PDF document (also when it is locked).
std::optional<std::vector<PageText>> readPageTexts(const QString& path);

} // namespace zavoro::platform::pdf
