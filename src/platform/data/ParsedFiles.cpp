/*
 * Keeps the process-wide list of functions that empty parsed-file caches and runs them together.
 */
#include "platform/data/ParsedFiles.h"

#include <vector>

namespace gr {

namespace {
struct Forgetters {
    std::mutex mutex;
    std::vector<std::function<void()>> all;
};
Forgetters& forgetters() {
    static Forgetters f;
    return f;
}
}  // namespace

void onForgetParsedFiles(std::function<void()> forget) {
    Forgetters& f = forgetters();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.all.push_back(std::move(forget));
}

void forgetParsedFiles() {
    Forgetters& f = forgetters();
    // Held while the functions run, so none of them may register another one.
    std::lock_guard<std::mutex> lock(f.mutex);
    for (const auto& forget : f.all) forget();
}

}  // namespace gr
