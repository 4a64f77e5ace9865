#pragma once

class QWidget;

namespace common {
// The buttons that page through a record set's pages.

// The four buttons that UpdatePagingButtons enables and disables.
struct PagingButtons {
    QWidget* firstPage = nullptr;
    QWidget* previousPage = nullptr;
    QWidget* nextPage = nullptr;
    QWidget* lastPage = nullptr;
};

// Enables the buttons after the page shown of pageCount and lets the window redraw
// them: all off for a single page; next and last on the first page; first and
// previous on the last; all on before the last. A page past the last, or no pages,
// leaves them as they are. Missing buttons are skipped.
void UpdatePagingButtons(int page, int pageCount, const PagingButtons& buttons);

}  // namespace common
