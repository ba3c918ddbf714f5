/*
 * Finds font files by name and turns strings into cached images. render() is the main path: it
 * answers from the image cache if it can, else locates the file, starts SDL_ttf on first need,
 * opens the font at the wanted size, draws each line and composes them into one picture. The
 * fonts, file bytes and images all live in Impl, which is made on first use. Failures give an
 * empty path or null and are reported once per cause, so a text drawn every frame does not flood
 * the log.
 */
#include "platform/ui/Fonts.h"

#include <cstdlib>
#include <list>
#include <set>
#include <tuple>

#include "platform/sdl/Sdl.h"

#include "platform/core/Engine.h"
#include "platform/core/ReadFile.h"

namespace gr {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> systemFontFolders() {
    std::vector<fs::path> out = {"/usr/share/fonts", "/usr/local/share/fonts"};
    // With HOME unset or empty, only the two shared folders are searched.
    if (const char* home = std::getenv("HOME"); home && *home) {
        out.push_back(fs::path(home) / ".local/share/fonts");
        out.push_back(fs::path(home) / ".fonts");
    }
    return out;
}

// Tries the folder itself before walking everything below it. Errors go to `ec` instead of being
// thrown, and a folder that is missing or fails during the walk gives an empty path. If several
// subfolders hold the name, the first one the walk meets wins.
fs::path findBelow(const fs::path& folder, const std::string& fileName) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {};
    if (fs::is_regular_file(folder / fileName, ec)) return folder / fileName;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path();
    return {};
}

void report(const std::string& line) {
    if (Engine::exists()) engine().trace().error(line);
}

}  // namespace

struct Fonts::Impl {
    bool ttfReady = false;
    // Holds misses too, as empty paths, so a missing font costs one search of the folders.
    std::map<std::string, fs::path> located;
    // Font names for missing files, plus keys with a \x01 in them for other failures, which keeps
    // those apart from ordinary names.
    std::set<std::string> reported;
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    // Each font file's bytes, read once and kept while any of its sizes is open: FreeType then
    // reads glyphs from memory. From a file it seeks and reads for every glyph, which in the
    // browser is a call out to the page's file system each time (milliseconds for a menu).
    // Read in one call: a byte-wise stream copy of the default font's 700 KB took milliseconds.
    std::map<fs::path, std::string> files;
    using Key = std::tuple<std::string, int, int, std::string>;
    std::list<std::pair<Key, TextImage>> images;  // most recently used first
    // List iterators stay valid while other entries are added, moved or dropped, so the index can
    // point straight into `images`.
    std::map<Key, std::list<std::pair<Key, TextImage>>::iterator> index;
    uint64_t nextId = 1;
    static constexpr size_t kMaxImages = 256;

    // Fonts are closed before SDL_ttf quits, and while `files` still holds the bytes they read
    // from, as members are destroyed after this body. If no text was ever rendered, no SDL
    // function is called, so the libraries are not opened just for shutdown.
    ~Impl() {
        for (auto& [k, f] : open) TTF_CloseFont(f);
        if (ttfReady) TTF_Quit();
    }
};

// Defined here because the unique_ptr needs the complete Impl to destroy it.
Fonts::Fonts() = default;
Fonts::~Fonts() = default;

Fonts::Impl& Fonts::impl() {
    if (!impl_) impl_ = std::make_unique<Impl>();
    return *impl_;
}

fs::path Fonts::locate(const std::string& name) {
    Impl& m = impl();
    // A name is resolved once, so folders added with addSearchFolder() count only for names not
    // looked up before.
    if (auto it = m.located.find(name); it != m.located.end()) return it->second;
    fs::path found;
    // Font names are plain file names; anything that could climb out of the folders is refused.
    if (!name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
        name != "." && name != "..") {
        const std::string file = name + ".ttf";
        std::error_code ec;
        // The game's own fonts come first; its folder is flat.
        if (Engine::exists() && fs::is_regular_file(engine().dataDir() / "fonts" / file, ec))
            found = engine().dataDir() / "fonts" / file;
        std::vector<fs::path> folders = extraFolders_;
        for (auto& f : systemFontFolders()) folders.push_back(f);
        for (size_t i = 0; found.empty() && i < folders.size(); ++i) found = findBelow(folders[i], file);
    }
    if (found.empty() && m.reported.insert(name).second)
        report("font '" + name + "' not found (looked for " + name + ".ttf in data/fonts and the system font folders)");
    m.located[name] = found;
    return found;
}

TextureFilter Fonts::filter(const std::string& font) const {
    auto it = filters_.find(font);
    return it == filters_.end() ? defaultFilter_ : it->second;
}

const TextImage* Fonts::render(const std::string& font, const std::string& text, int pixelSize, int align) {
    Impl& m = impl();
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 1024) pixelSize = 1024;
    // The clamped size goes into the key, so sizes 0 and 1 share one image.
    Impl::Key key{font, pixelSize, align, text};
    if (auto it = m.index.find(key); it != m.index.end()) {
        // Splicing moves the node without copying it, so the iterator in the index and pointers to
        // the image stay valid.
        m.images.splice(m.images.begin(), m.images, it->second);
        return &it->second->second;
    }

    fs::path path = locate(font);
    if (path.empty()) return nullptr;
    if (!m.ttfReady) {
        if (std::string why; !sdl::load(why)) {
            // Shares its key with the TTF_Init() failure below, so only one of the two is ever
            // reported.
            if (m.reported.insert("\x01ttf").second) report("text: " + why);
            return nullptr;
        }
        if (TTF_Init() != 0) {
            if (m.reported.insert("\x01ttf").second) report(std::string("text: SDL_ttf failed to start: ") + TTF_GetError());
            return nullptr;
        }
        m.ttfReady = true;
    }
    // This adds a null entry when the size is new; it is erased again if opening fails, so `open`
    // holds only usable fonts.
    TTF_Font*& f = m.open[{font, pixelSize}];
    if (!f) {
        std::string& bytes = m.files[path];
        if (bytes.empty()) readWholeFile(path, bytes);
        // SDL_RWFromConstMem does not copy, so the bytes must stay put while the font is open; map
        // entries do not move. The 1 hands the stream to SDL_ttf to close.
        f = bytes.empty() ? nullptr
                          : TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pixelSize);
        if (!f) {
            m.open.erase({font, pixelSize});
            if (m.reported.insert(font + "\x01open").second)
                report("font '" + font + "' could not be opened: " +
                       (bytes.empty() ? path.string() + " cannot be read" : std::string(TTF_GetError())));
            return nullptr;
        }
    }

    // One surface per line, then composed; an empty line still takes its height.
    std::vector<std::string> lines;
    // "a\n\nb" gives "a", "" and "b", and an empty text gives one empty line, so `lines` is never
    // empty.
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    const int lineSkip = std::max(1, TTF_FontLineSkip(f));
    std::vector<SDL_Surface*> surfaces;
    int width = 0;
    for (auto& line : lines) {
        SDL_Surface* s = nullptr;
        if (!line.empty()) {
            // SDL_ttf hands blended text over as ARGB8888, which is read as it is below; a
            // library that answers in another layout is converted to it first.
            s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
            if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* raw = s;
                s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(raw);
            }
        }
        // A line without a surface, empty or failed, adds no width but keeps its place in the
        // list, since the index sets its height below.
        if (s) width = std::max(width, s->w);
        surfaces.push_back(s);
    }
    TextImage img;
    img.id = m.nextId++;
    // At least one pixel wide, so a text without glyphs still gives a valid, transparent image.
    img.w = std::max(1, width);
    img.h = lineSkip * static_cast<int>(lines.size());
    img.rgba.assign(static_cast<size_t>(img.w) * img.h, 0u);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        SDL_Surface* s = surfaces[i];
        if (!s) continue;
        const int x0 = align < 0 ? 0 : align > 0 ? img.w - s->w : (img.w - s->w) / 2;
        const int y0 = static_cast<int>(i) * lineSkip;
        SDL_LockSurface(s);
        // A surface may be taller than the line skip, so rows beyond the bottom of the image are
        // left out.
        for (int y = 0; y < s->h && y0 + y < img.h; ++y) {
            // The pitch is in bytes and may include padding, so rows are stepped by it and not by
            // the width.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                 static_cast<size_t>(y) * s->pitch);
            uint32_t* out = img.rgba.data() + static_cast<size_t>(y0 + y) * img.w + x0;
            for (int x = 0; x < s->w; ++x) out[x] = (row[x] << 8) | (row[x] >> 24);  // 0xAARRGGBB to 0xRRGGBBAA
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }

    m.images.emplace_front(key, std::move(img));
    m.index[key] = m.images.begin();
    // The new image is at the front, so trimming from the back cannot drop the one about to be
    // returned.
    while (m.images.size() > Impl::kMaxImages) {
        // The index entry goes first, as its key is read from the list node that is removed next.
        m.index.erase(m.images.back().first);
        m.images.pop_back();
    }
    return &m.images.front().second;
}

// Changes only how images are sampled: render() does not use the filter, so cached images stay as
// they are.
void setFontFilterPoint(bool point) {
    engine().system<Fonts>().setDefaultFilter(point ? TextureFilter::Point : TextureFilter::Linear);
}

// The font's own entry is looked up before the default, so later changes of the default leave this
// font alone.
void setFontFilterPoint(const std::string& font, bool point) {
    engine().system<Fonts>().setFilter(font, point ? TextureFilter::Point : TextureFilter::Linear);
}

}  // namespace gr
