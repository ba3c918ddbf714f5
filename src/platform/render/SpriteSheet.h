#pragma once
// Text sprite sheets: a palette and rows of characters per frame (format in docs/sprites.md).
// Pure data and parsing; no rendering library is involved, so tools and tests can use it freely.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gr {

/// One frame of a sprite sheet; owned by its SpriteSheet. Pixels are row-major from the TOP row,
/// each 0xRRGGBBAA (straight alpha).
struct SpriteFrame {
    std::string name;
    float seconds = 0.1f;  ///< how long the frame shows when played as part of an animation
    int w = 0;
    int h = 0;
    std::vector<uint32_t> rgba;

    /// Pixel at column x, row y counted from the top; the caller keeps 0 <= x < w, 0 <= y < h.
    uint32_t at(int x, int y) const { return rgba[static_cast<size_t>(y) * w + x]; }
};

/// Nine-slice borders in pixels, for panels and buttons that stretch; all 0 when the sheet has none.
struct SpriteSlice {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool any() const { return left || right || top || bottom; }
};

/// A parsed .sprite file: every frame has the same size. Plain value; copy or move freely.
struct SpriteSheet {
    std::string name;
    float ppu = 16.0f;           ///< pixels per world unit
    float pivotX = 0.5f;         ///< pivot as fractions of the frame, from the bottom-left corner
    float pivotY = 0.5f;
    SpriteSlice slice;
    std::vector<SpriteFrame> frames;

    /// The frame named `frameName`, or nullptr. The pointer lives as long as this sheet is unchanged.
    const SpriteFrame* frame(std::string_view frameName) const;
    /// The frames of one animation in file order: the frame named `clipName` itself and those named
    /// `clipName` followed only by digits ("walk" gives walk0, walk1, ...). Empty when none match.
    std::vector<const SpriteFrame*> clip(std::string_view clipName) const;
    int width() const { return frames.empty() ? 0 : frames.front().w; }
    int height() const { return frames.empty() ? 0 : frames.front().h; }
};

/// Parses sprite text. On failure returns nullopt and sets `error` to "file:line: message".
std::optional<SpriteSheet> parseSpriteSheet(std::string_view text, const std::string& fileName,
                                            std::string& error);

/// Reads and parses one .sprite file; errors as parseSpriteSheet (or a read error naming the path).
std::optional<SpriteSheet> loadSpriteSheet(const std::string& path, std::string& error);

/// The sprite sheets of one folder, found by name. Owned by whoever loads the game's content (one per
/// process is enough). Game thread only.
class SpriteLibrary {
public:
    /// Loads every *.sprite file directly in `folder`. A sheet's name must equal its file name without
    /// the extension, so a name always leads to one file. Stops at the first bad file and returns
    /// false with `error` naming it; sheets loaded before stay available.
    bool loadFolder(const std::string& folder, std::string& error);
    /// Reads sheets from `folder` as they are first asked for, so a scene pays only for the sheets
    /// it uses (a city backdrop is never read in the desert). False, with `error`, when the folder
    /// cannot be listed. Sheets loaded before stay available.
    bool openFolder(const std::string& folder, std::string& error);
    /// The sheet named `name`, or nullptr; with an opened folder the sheet is read on first use
    /// (loadError() tells why one could not be). Pointers stay valid until the library is destroyed.
    const SpriteSheet* find(std::string_view name) const;
    /// Why the sheet `name` of an opened folder could not be read ("file:line: message"); empty
    /// when it loaded, has no file, or was not asked for.
    std::string loadError(std::string_view name) const;
    /// For error lines about a sheet find() did not give: "no sprite sheet named 'x'", or the
    /// reason its file could not be read.
    std::string missing(std::string_view name) const;
    /// All sheet names, sorted: those loaded, and those an opened folder has files for.
    std::vector<std::string> names() const;
    /// The number of sheets loaded so far.
    size_t size() const { return sheets_.size(); }

private:
    // Lazily filled by find() for an opened folder.
    mutable std::map<std::string, std::shared_ptr<const SpriteSheet>, std::less<>> sheets_;
    mutable std::map<std::string, std::string, std::less<>> failed_;  // name -> why it is missing
    std::string folder_;
};

}  // namespace gr
