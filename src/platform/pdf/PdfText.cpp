/*
 * Extracts a PDF's text page by page with Poppler, giving no result at all when the document
 * cannot be loaded or is still locked.
 */
#include "platform/pdf/PdfText.h"

#include <poppler-qt6.h>

#include <algorithm>

namespace zavoro::platform::pdf {

std::optional<std::vector<PageText>> readPageTexts(const QString& path) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked()) return std::nullopt;
    std::vector<PageText> pages;
    const int count = document->numPages();
    pages.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page) {
            // The placeholder keeps the indexes aligned: entry 3 stays page index 3 even if page 2
            // failed to load.
            pages.push_back({});
            continue;
        }
        // A null rectangle selects the whole page.
        pages.push_back({true, page->text(QRectF())});
    }
    return pages;
}

} // namespace zavoro::platform::pdf
