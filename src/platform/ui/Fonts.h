#pragma once
// Fonts for Text: found by name, opened with SDL2_ttf, their glyph images cached per size.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/System.h"

namespace gr {

/// The font texts use unless they name another.
inline constexpr const char* kDefaultFont = "DejaVuSans-Bold";

/// How a font's texture is sampled when drawn scaled.
enum class TextureFilter { Linear, Point };

/// A rendered string: white glyphs in straight-alpha 0xRRGGBBAA pixels, top row first, tinted when drawn.
struct TextImage {
    uint64_t id = 0;       ///< unique per rendered image (lets a backend cache its texture)
    int w = 0, h = 0;
    std::vector<uint32_t> rgba;
};

/// Finds font files by name and keeps them open. A font named N is the first of
/// <data dir>/fonts/N.ttf (shipped with the game, so it wins) and N.ttf anywhere below the system
/// font folders (/usr/share/fonts, /usr/local/share/fonts, ~/.local/share/fonts, ~/.fonts).
/// An engine system: `engine().system<Fonts>()`; game thread only.
class Fonts : public EngineSystem {
public:
    Fonts();
    ~Fonts() override;

    /// The path the font `name` resolves to, or empty when there is none (reported once).
    std::filesystem::path locate(const std::string& name);
    /// Renders `text` (UTF-8, '\n' separates lines) at `pixelSize`; aligned per line within the
    /// image by `align` (-1 left, 0 centre, 1 right). Null when the font cannot be had. The image
    /// lives until the cache drops it (a few hundred entries; the least recently used go first),
    /// so callers keep it only for the current draw.
    const TextImage* render(const std::string& font, const std::string& text, int pixelSize, int align = 0);
    /// The filter a font is drawn with: its own, else the default (linear unless set).
    TextureFilter filter(const std::string& font) const;
    /// Sets one font's filter.
    void setFilter(const std::string& font, TextureFilter f) { filters_[font] = f; }
    /// Sets the filter of every font, present and future, that has no filter of its own.
    void setDefaultFilter(TextureFilter f) { defaultFilter_ = f; }
    /// Extra folder searched before the system folders (tests; a port that bundles fonts).
    void addSearchFolder(std::filesystem::path dir) { extraFolders_.push_back(std::move(dir)); }

private:
    struct Impl;
    Impl& impl();
    std::unique_ptr<Impl> impl_;
    std::map<std::string, TextureFilter> filters_;
    TextureFilter defaultFilter_ = TextureFilter::Linear;
    std::vector<std::filesystem::path> extraFolders_;
};

/// Draws every font (true) or one font with point filtering: nearest texel, no smoothing.
void setFontFilterPoint(bool point);
void setFontFilterPoint(const std::string& font, bool point);

}  // namespace gr
