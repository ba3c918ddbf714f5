#pragma once
// Data files parsed once per process. A process often runs many engines one after another (the
// solver, the test suites, the benchmarks), and each would otherwise parse the same scenes,
// templates, sprite sheets and sound definitions again. The parsed form is kept here, read-only,
// and shared by every engine. The file is still read each time (a few microseconds from the page
// cache) and its text compared with what was parsed, so an edited file is never served stale,
// however quickly it was rewritten. Only what parsed cleanly is kept: a bad file is parsed (and
// reported) again each time it is asked for, with the same error.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace gr {

/// Parsed files of one kind T, by path. Any thread.
template <class T>
class ParsedFiles {
public:
    using Parse = std::function<std::shared_ptr<const T>(std::string& error)>;

    /// The parsed form of `text`, the content just read from `file`: the kept one when it was
    /// parsed from the same text, else `parse`'s result (kept when not null). Null with `error` set
    /// as `parse` set it.
    std::shared_ptr<const T> get(const std::string& file, const std::string& text, const Parse& parse,
                                 std::string& error) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto it = kept_.find(file); it != kept_.end() && it->second.text == text) return it->second.value;
        }
        std::shared_ptr<const T> value = parse(error);
        if (value) {
            std::lock_guard<std::mutex> lock(mutex_);
            kept_[file] = Entry{text, value};
        }
        return value;
    }
    /// Forgets every entry.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        kept_.clear();
    }

private:
    struct Entry {
        std::string text;
        std::shared_ptr<const T> value;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> kept_;
};

/// For parsedFiles(): registers the function that empties a cache. Called once per cache.
void onForgetParsedFiles(std::function<void()> forget);
/// Every process-wide cache of parsed data files emptied at once (benchmarks of a first load).
void forgetParsedFiles();

/// The process's one cache of parsed files of kind T.
template <class T>
ParsedFiles<T>& parsedFiles() {
    static ParsedFiles<T> cache;
    static const bool registered = (onForgetParsedFiles([] { cache.clear(); }), true);
    (void)registered;
    return cache;
}

}  // namespace gr
