/*
 * Turns text sprite sheets into frames of 32-bit colours and keeps the loaded sheets by name. Text
 * passes line by line through Parser, whose state moves from header to palette to frame and never
 * back; the first bad line ends the parse with one "file:line" error. SpriteLibrary fills the same
 * map in two ways: loadFolder reads a whole folder at once, while openFolder only notes the folder
 * and find() reads a file at its first request. find() also remembers the names it could not
 * deliver, and loadError() and missing() read that record, so they have a reason to give only
 * after find() was asked.
 */
#include "platform/render/SpriteSheet.h"

#include "platform/data/ParsedFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/FloatText.h"

namespace gr {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The tokens are views into `s`, so the text must outlive them. No token is ever empty, which lets
// callers read front() of a token without a check.
std::vector<std::string_view> splitTokens(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !isSpace(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Cuts a trailing comment: '#' at the start of the line or after whitespace. Only palette lines
// carry '#' as data (colours), and those are tokenised without this.
std::string_view stripComment(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        // The whitespace test keeps a '#' inside a word: "a#b" stays whole, "frame a #x" is cut to
        // "frame a ".
        if (s[i] == '#' && (i == 0 || isSpace(s[i - 1]))) return s.substr(0, i);
    }
    return s;
}

// The whole token must be a number: reading has to stop exactly at its end, so "1.5x" fails, and
// infinities and NaN are refused as well.
bool parseFloat(std::string_view s, float& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = float_text::fromChars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// As with parseFloat, the end test refuses leftovers. For "12x" `out` already holds 12 when false
// comes back, so callers must drop the value on failure.
bool parseInt(std::string_view s, int& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Plain ASCII ranges, independent of the locale. Dots and slashes are excluded, and
// SpriteLibrary::find() relies on that before it builds a path from a name.
bool isIdentifier(std::string_view s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "transparent", "#rrggbb" or "#rrggbbaa" into 0xRRGGBBAA.
bool parseColour(std::string_view s, uint32_t& out) {
    if (s == "transparent") {
        out = 0;
        return true;
    }
    // The lengths count the '#': 7 is six hex digits, 9 is eight.
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    uint32_t v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        int d = hexDigit(s[i]);
        if (d < 0) return false;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    // Six digits get an opaque alpha byte appended: "#102030" is read as 0x102030 and becomes
    // 0x102030ff. Eight digits already end in their alpha.
    out = s.size() == 7 ? (v << 8) | 0xffu : v;
    return true;
}

// A palette key is one printable ASCII character; '#' is kept for comments.
bool isPaletteChar(char c) { return c > ' ' && c < 127 && c != '#'; }

// Holds the state of one parse. run() moves the finished sheet out, so each text needs a new
// Parser, and both constructor arguments must outlive it because only references are kept.
class Parser {
public:
    Parser(const std::string& fileName, std::string& error) : file_(fileName), error_(error) {}

    std::optional<SpriteSheet> run(std::string_view text) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // editors may save a UTF-8 mark
        size_t pos = 0;
        // `<=` lets the text after the last newline count as a line even when it is empty. An
        // empty text thus still gives one blank line, and finishSheet() reports what is missing;
        // pos then becomes size + 1 and ends the loop.
        while (pos <= text.size()) {
            size_t nl = text.find('\n', pos);
            if (nl == std::string_view::npos) nl = text.size();
            std::string_view line = text.substr(pos, nl - pos);
            // isSpace() does not know '\r', so with CRLF line ends it would otherwise stick to the
            // last word or count as a pixel.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++lineNo_;
            if (!handleLine(line)) return std::nullopt;
            pos = nl + 1;
        }
        // A 'frame' line checks the frame before it; the last frame has no successor and is
        // checked here. finishSheet() comes second because it relies on frames that have rows.
        if (!finishFrame() || !finishSheet()) return std::nullopt;
        // A member is not moved implicitly on return; without std::move every pixel would be
        // copied.
        return std::move(sheet_);
    }

private:
    enum class State { Header, Palette, Frame };

    // Checks that need the whole sheet. The first frame can stand for all of them, since
    // pixelRow() and finishFrame() hold the others to its size.
    bool finishSheet() {
        if (!sawName_) return err(1, "missing 'sprite NAME' line");
        if (sheet_.frames.empty()) return err(lineNo_, "sprite '" + sheet_.name + "' has no frames");
        const SpriteFrame& f = sheet_.frames.front();
        const SpriteSlice& sl = sheet_.slice;
        // At least one column and one row must remain between the borders: left 4 and right 4 fail
        // in a frame 8 wide and pass in one 9 wide.
        if (sl.left + sl.right >= f.w || sl.top + sl.bottom >= f.h)
            return err(sliceLine_, "slice borders leave no middle in a " + std::to_string(f.w) + "x" +
                                       std::to_string(f.h) + " frame");
        return true;
    }

    // Returns false in every case, so a caller can report and give up in one `return err(...)`.
    bool err(int line, const std::string& message) {
        error_ = file_ + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    bool handleLine(std::string_view raw) {
        // Most lines of a sheet are pixel rows: one word, no comment. They skip the tokenizer.
        if (state_ == State::Frame) {
            std::string_view t = raw;
            while (!t.empty() && isSpace(t.front())) t.remove_prefix(1);
            while (!t.empty() && isSpace(t.back())) t.remove_suffix(1);
            // No conflict with pixels: '#' can't be a palette key, so no row can begin with it.
            if (t.empty() || t.front() == '#') return true;
            // A bare "frame" goes on to frameLine(), which reports the missing name. Rows with
            // inner whitespace, such as "aabb # note", also take the long way so that the comment
            // can be cut.
            if (t != "frame" && std::none_of(t.begin(), t.end(), isSpace)) return pixelRow(t);
        }
        auto all = splitTokens(raw);
        if (all.empty() || all.front().front() == '#') return true;  // blank or comment line
        // A one-character first word is what marks a palette entry. Longer words go on to the
        // directives below, so 'ppu', 'pivot' and 'slice' are still accepted after 'palette'.
        if (state_ == State::Palette && all.front().size() == 1) return paletteEntry(all);

        // Never empty here: the first word does not start with '#', so at least that word survives
        // the cut.
        auto tok = splitTokens(stripComment(raw));
        std::string_view word = tok.front();
        if (word == "frame") return frameLine(tok);
        // Reached only by rows the short path above passed on. "aabb # note" has one word left and
        // is a row; "aa bb" has two and is refused.
        if (state_ == State::Frame) {
            if (tok.size() != 1) return err(lineNo_, "a pixel row must not contain spaces");
            return pixelRow(tok[0]);
        }

        if (word == "sprite") {
            if (sawName_) return err(lineNo_, "second 'sprite' line");
            if (tok.size() != 2 || !isIdentifier(tok[1]))
                return err(lineNo_, "expected 'sprite NAME' (letters, digits, '_' or '-')");
            sheet_.name = std::string(tok[1]);
            sawName_ = true;
            return true;
        }
        if (!sawName_) return err(lineNo_, "the first line must be 'sprite NAME'");
        if (word == "palette") {
            if (tok.size() != 1) return err(lineNo_, "'palette' takes no arguments");
            if (sawPalette_) return err(lineNo_, "second 'palette' section");
            sawPalette_ = true;
            state_ = State::Palette;
            return true;
        }
        if (word == "ppu") {
            if (tok.size() != 2 || !parseFloat(tok[1], sheet_.ppu) || sheet_.ppu <= 0)
                return err(lineNo_, "expected 'ppu N' with N > 0");
            return true;
        }
        if (word == "pivot") {
            if (tok.size() != 3 || !parseFloat(tok[1], sheet_.pivotX) || !parseFloat(tok[2], sheet_.pivotY))
                return err(lineNo_, "expected 'pivot X Y' (fractions of the frame)");
            return true;
        }
        if (word == "slice") {
            SpriteSlice& s = sheet_.slice;
            if (tok.size() != 5 || !parseInt(tok[1], s.left) || !parseInt(tok[2], s.right) ||
                !parseInt(tok[3], s.top) || !parseInt(tok[4], s.bottom) || s.left < 0 || s.right < 0 ||
                s.top < 0 || s.bottom < 0)
                return err(lineNo_, "expected 'slice LEFT RIGHT TOP BOTTOM' in pixels, each >= 0");
            // The borders can't be judged before the frame size is known, so finishSheet() does it
            // later and needs this line for its message.
            sliceLine_ = lineNo_;
            return true;
        }
        if (state_ == State::Palette)
            return err(lineNo_, "expected 'KEY COLOUR' (a one-character key) or 'frame NAME', got '" +
                                    std::string(word) + "'");
        return err(lineNo_, "unknown directive '" + std::string(word) + "'");
    }

    bool paletteEntry(const std::vector<std::string_view>& tok) {
        char key = tok[0][0];
        // A '#' never gets this far, as such a line is a comment; this refuses control characters
        // and bytes above 126.
        if (!isPaletteChar(key)) return err(lineNo_, "palette key '" + std::string(tok[0]) + "' is not allowed");
        if (tok.size() < 2) return err(lineNo_, "palette key '" + std::string(1, key) + "' has no colour");
        // Comments were not stripped from these tokens, since that would cut the colour too. A
        // third word is therefore fine only when it starts a comment.
        if (tok.size() > 2 && tok[2].front() != '#')
            return err(lineNo_, "unexpected '" + std::string(tok[2]) + "' after the colour");
        uint32_t colour = 0;
        if (!parseColour(tok[1], colour))
            return err(lineNo_, "bad colour '" + std::string(tok[1]) +
                                      "' (use transparent, #rrggbb or #rrggbbaa)");
        // The cast keeps the index within 0 to 255 even where char is signed.
        if (palette_[static_cast<unsigned char>(key)])
            return err(lineNo_, "palette key '" + std::string(1, key) + "' defined twice");
        palette_[static_cast<unsigned char>(key)] = true;
        colours_[static_cast<unsigned char>(key)] = colour;
        return true;
    }

    bool frameLine(const std::vector<std::string_view>& tok) {
        // Must run before the new frame is added, because finishFrame() looks at frames.back(). It
        // also means a fault in the previous frame is reported ahead of one on this line.
        if (!finishFrame()) return false;
        if (!sawName_) return err(lineNo_, "the first line must be 'sprite NAME'");
        if (!sawPalette_) return err(lineNo_, "'frame' before 'palette'");
        if (tok.size() < 2 || tok.size() > 3 || !isIdentifier(tok[1]))
            return err(lineNo_, "expected 'frame NAME [SECONDS]'");
        SpriteFrame f;
        f.name = std::string(tok[1]);
        // Without a third word the frame keeps the default duration from SpriteFrame.
        if (tok.size() == 3 && (!parseFloat(tok[2], f.seconds) || f.seconds <= 0))
            return err(lineNo_, "frame seconds must be a number > 0");
        // Searched before the push, or the new frame would find itself.
        if (sheet_.frame(f.name)) return err(lineNo_, "frame '" + f.name + "' defined twice");
        sheet_.frames.push_back(std::move(f));
        frameLine_ = lineNo_;
        state_ = State::Frame;
        return true;
    }

    bool pixelRow(std::string_view row) {
        SpriteFrame& f = sheet_.frames.back();
        int width = static_cast<int>(row.size());
        // The first row of the first frame sets the width. Later rows must match their own frame,
        // and the first row of a later frame must match the first frame: after "aabb" every row of
        // the sheet has to be 4 wide.
        int expected = f.h > 0 ? f.w : (sheet_.frames.size() > 1 ? sheet_.frames.front().w : width);
        if (width != expected)
            return err(lineNo_, "row is " + std::to_string(width) + " pixels wide, expected " +
                                      std::to_string(expected));
        const size_t at = f.rgba.size();
        f.rgba.resize(at + row.size());
        for (size_t i = 0; i < row.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(row[i]);
            if (!palette_[c])
                return err(lineNo_, "unknown palette key '" + std::string(1, row[i]) + "' at column " +
                                          std::to_string(i + 1));
            // Colours are stored directly, not as keys. That works because the palette is closed
            // by now: in the Frame state a one-character line is a pixel row.
            f.rgba[at + i] = colours_[c];
        }
        f.w = width;
        ++f.h;
        return true;
    }

    // Checks the frame just ended: it has rows, and as many as the first frame.
    bool finishFrame() {
        // No frame is open yet, as at the first 'frame' line or in a sheet without frames;
        // finishSheet() reports the latter.
        if (state_ != State::Frame) return true;
        const SpriteFrame& f = sheet_.frames.back();
        if (f.h == 0) return err(frameLine_, "frame '" + f.name + "' has no pixel rows");
        const SpriteFrame& first = sheet_.frames.front();
        // The first frame is compared with itself and passes; its height is final by the time a
        // second frame is checked.
        if (f.h != first.h)
            return err(frameLine_, "frame '" + f.name + "' has " + std::to_string(f.h) + " rows, expected " +
                                         std::to_string(first.h) + " like frame '" + first.name + "'");
        return true;
    }

    const std::string& file_;
    std::string& error_;
    SpriteSheet sheet_;
    State state_ = State::Header;
    int lineNo_ = 0;
    int frameLine_ = 0;
    int sliceLine_ = 0;
    bool sawName_ = false;
    bool sawPalette_ = false;
    // Tells which keys are defined. The colour alone can't, as 0 is a legal value ("transparent").
    bool palette_[256] = {};
    uint32_t colours_[256] = {};
};

}  // namespace

const SpriteFrame* SpriteSheet::frame(std::string_view frameName) const {
    for (const SpriteFrame& f : frames)
        if (f.name == frameName) return &f;
    return nullptr;
}

std::vector<const SpriteFrame*> SpriteSheet::clip(std::string_view clipName) const {
    std::vector<const SpriteFrame*> out;
    for (const SpriteFrame& f : frames) {
        std::string_view n = f.name;
        if (n.substr(0, clipName.size()) != clipName) continue;
        std::string_view rest = n.substr(clipName.size());
        // An empty rest passes too, which is how the plain name matches. For "walk", the frames
        // walk, walk0 and walk12 are taken and walk_b is not.
        if (std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
            out.push_back(&f);
    }
    return out;
}

std::optional<SpriteSheet> parseSpriteSheet(std::string_view text, const std::string& fileName,
                                            std::string& error) {
    return Parser(fileName, error).run(text);
}

namespace {
// The file's text; false with `error` set when it cannot be read.
bool readSpriteFile(const std::string& path, std::string& text, std::string& error) {
    // Binary mode hands over the bytes unchanged; Parser deals with '\r' and the UTF-8 mark
    // itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        error = path + ": read failed";
        return false;
    }
    // An empty file gives an empty text and no error here; the parser then complains about the
    // missing 'sprite' line.
    text = buf.str();
    return true;
}
}  // namespace

std::optional<SpriteSheet> loadSpriteSheet(const std::string& path, std::string& error) {
    std::string text;
    if (!readSpriteFile(path, text, error)) return std::nullopt;
    return parseSpriteSheet(text, path, error);
}

// Does not set folder_, so a later find() gets these sheets from the map alone unless openFolder()
// was called too.
bool SpriteLibrary::loadFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        error = folder + ": cannot list folder (" + ec.message() + ")";
        return false;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : it) {
        if (e.is_regular_file(ec) && e.path().extension() == ".sprite") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());  // same order, and so the same first error, on every machine
    for (const fs::path& p : files) {
        auto sheet = loadSpriteSheet(p.string(), error);
        if (!sheet) return false;
        std::string stem = p.stem().string();
        if (sheet->name != stem) {
            error = p.string() + ":1: sprite is named '" + sheet->name + "' but the file is '" + stem + ".sprite'";
            return false;
        }
        // Also hit when the same folder is loaded twice, or when find() has already read this
        // sheet from an opened folder.
        if (sheets_.count(stem)) {
            error = p.string() + ":1: sprite '" + stem + "' is already loaded";
            return false;
        }
        sheets_.emplace(stem, std::make_shared<const SpriteSheet>(std::move(*sheet)));
    }
    return true;
}

bool SpriteLibrary::openFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    // Opened only to learn whether the folder can be listed; no file is read. folder_ is set after
    // that, so a failed call leaves the earlier folder in use.
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        error = folder + ": cannot list folder (" + ec.message() + ")";
        return false;
    }
    folder_ = folder;
    return true;
}

// Looks in the loaded sheets, then in the remembered failures, then on disk. Whatever the disk
// gives is recorded in one of the two maps, so a name is tried there once, even if its file
// appears or changes later.
const SpriteSheet* SpriteLibrary::find(std::string_view name) const {
    if (auto it = sheets_.find(name); it != sheets_.end()) return it->second.get();
    // Only a plain name can lead to a file: data never forms a path.
    if (folder_.empty() || failed_.count(name) || !isIdentifier(name)) return nullptr;
    const std::string stem(name);
    const std::filesystem::path path = std::filesystem::path(folder_) / (stem + ".sprite");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // The empty reason separates "no file" from "bad file": loadError() returns it as is, and
        // missing() then says that no such sheet exists.
        failed_.emplace(stem, "");
        return nullptr;
    }
    std::string error, text;
    std::shared_ptr<const SpriteSheet> sheet;
    if (readSpriteFile(path.string(), text, error)) {
        // Parsed once per process (ParsedFiles.h), shared by every engine's library.
        sheet = parsedFiles<SpriteSheet>().get(
            path.string(), text,
            [&](std::string& e) -> std::shared_ptr<const SpriteSheet> {
                auto parsed = parseSpriteSheet(text, path.string(), e);
                return parsed ? std::make_shared<const SpriteSheet>(std::move(*parsed)) : nullptr;
            },
            error);
    }
    // Checked on the result and not inside the parse callback, so it also covers a shared sheet
    // that was parsed earlier.
    if (sheet && sheet->name != stem)
        error = path.string() + ":1: sprite is named '" + sheet->name + "' but the file is '" + stem + ".sprite'";
    // With a wrong name `sheet` is set and only `error` tells, so both are tested.
    if (!sheet || !error.empty()) {
        failed_.emplace(stem, error);
        return nullptr;
    }
    // The pointer leads to the sheet held by the shared_ptr, so later insertions into the map
    // don't disturb it.
    return sheets_.emplace(stem, std::move(sheet)).first->second.get();
}

std::string SpriteLibrary::loadError(std::string_view name) const {
    auto it = failed_.find(name);
    return it == failed_.end() ? std::string() : it->second;
}

std::string SpriteLibrary::missing(std::string_view name) const {
    const std::string why = loadError(name);
    if (why.empty()) return "no sprite sheet named '" + std::string(name) + "'";
    return "sprite sheet '" + std::string(name) + "' cannot be read: " + why;
}

std::vector<std::string> SpriteLibrary::names() const {
    // The set sorts the names and merges a sheet that is both loaded and on disk. Files are listed
    // without being parsed, so find() may still fail for a name returned here.
    std::set<std::string> all;
    for (const auto& [n, s] : sheets_) all.insert(n);
    if (!folder_.empty()) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder_, ec))
            if (e.path().extension() == ".sprite" && isIdentifier(e.path().stem().string()))
                all.insert(e.path().stem().string());
    }
    return {all.begin(), all.end()};
}

}  // namespace gr
