/*
 * Shows one page of a list at a time and wraps at both ends, with every move going through show().
 */
#include "flow/SettingsPages.h"

#include <string>

#include "platform/data/TypeBuilder.h"
#include "platform/ui/Text.h"

namespace gr {

GR_REGISTER(SettingsPages) {
    t.field("pages", &SettingsPages::pages).count(1);
    t.field("pageText", &SettingsPages::pageText);
    t.op("NextPage", &SettingsPages::nextPage);
    t.op("PreviousPage", &SettingsPages::previousPage);
}

void SettingsPages::onStart() { show(0); }

void SettingsPages::nextPage() { show(current_ + 1); }

void SettingsPages::previousPage() { show(current_ - 1); }

void SettingsPages::show(int page) {
    const int n = static_cast<int>(pages.size());
    // An empty list leaves here, before the remainder below would divide by zero.
    if (n == 0) return;
    // Adding n corrects C++'s negative remainder: with 3 pages, -1 becomes 2.
    current_ = ((page % n) + n) % n;
    for (int i = 0; i < n; ++i) setShown(pages[i], i == current_);
    if (Text* t = pageText.get()) t->setText(std::to_string(current_ + 1) + " / " + std::to_string(n));
}

}  // namespace gr
