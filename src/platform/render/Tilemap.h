#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"
#include "platform/render/Renderer2D.h"

namespace gr {

template <class T> class TypeBuilder;
struct FieldProblem;
struct SpriteFrame;
struct SpriteSheet;

/// What one legend character stands for.
struct TileKind {
    std::string frame;     ///< frame of the tileset; empty when `autoTile`
    bool autoTile = false; ///< "auto": ground whose frame follows its open sides
    /// {"auto": "stone"}: ground of a second material, drawn from the frames "stone_top",
    /// "stone_fill", ...; empty for the tileset's own ground ("top", "fill", ...).
    std::string material;
    bool solid = true;     ///< takes part in collision (decorations do not)
};

/// The legend: character -> tile kind. '.' and ' ' are always empty cells.
struct TileLegend {
    std::map<char, TileKind> kinds;
};

/// Scene data for a legend: {"#": "auto", "s": {"auto": "stone"}, "=": "platform_mid",
/// "c": {"frame": "decor_cactus", "solid": false}}.
template <>
struct FieldCodec<TileLegend> {
    static bool read(const nlohmann::json& j, TileLegend& v, LoadContext& ctx, std::string& e);
    static void copy(TileLegend& d, const TileLegend& s, CopyContext&) { d = s; }
};

/// A cell position: column from the left, row from the bottom (cell (0, 0) is the bottom-left one).
struct TileCell {
    int cx = 0, cy = 0;
    bool operator==(const TileCell&) const = default;
};

/// A grid of 1 x 1 world-unit cells drawn from a tileset sheet, written as rows of characters and a
/// legend. The cell (cx, cy) covers, in the object's own space, origin + (cx, cy) to origin +
/// (cx + 1, cy + 1); in the world that is shifted by the object's position (rotation and scale are
/// not applied to tilemaps). Scene fields: "tileset" (sheet name), "rows" (top row first), "legend",
/// "origin" [x, y], "color", "sortingOrder", "extendEdges". Owned by its SceneObject; game thread only.
class Tilemap : public Renderer2D {
public:
    /// Scene field "extendEdges": beyond the map, the nearest edge cell's solid tile is drawn again,
    /// so a screen that shows more than the map (a tablet's taller view) sees the ground and walls
    /// go on. Drawing only: the cells and the collider stay the map's own.
    bool extendEdges = false;

    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    Vec2 origin() const { return origin_; }
    void setOrigin(Vec2 o) { origin_ = o; }
    const std::string& tileset() const { return tileset_; }

    /// Replaces the map (rows top first; every character must be in the legend, '.' or ' ').
    /// False with `error` set when it does not fit the legend; the map is then unchanged.
    bool setRows(const std::vector<std::string>& rows, std::string& error);
    const std::vector<std::string>& rows() const { return rows_; }

    /// Size in cells (the longest row sets the width).
    int width() const;
    int height() const;
    /// A tile (solid or not) is in the cell; false outside the map.
    bool hasTile(int cx, int cy) const;
    /// A solid tile is in the cell; false outside the map.
    bool isSolid(int cx, int cy) const;
    /// Every solid cell, bottom row first, left to right (what a tilemap collider is built from).
    std::vector<TileCell> solidCells() const;
    /// Changes whenever the cells change (setRows), so a collider knows when to rebuild.
    uint64_t version() const { return version_; }
    /// The bottom-left corner of a cell in the object's own space (origin + (cx, cy)).
    Vec2 cellCorner(int cx, int cy) const { return {origin_.x + cx, origin_.y + cy}; }
    /// The cell under a world point (it may lie outside the map: check with hasTile).
    TileCell worldToCell(Vec2 world) const;
    /// The frame drawn in a cell: the piece of an auto tile resolved against the tileset (a deep,
    /// variant or material piece it lacks falls back to the plainer one it has, at last "fill");
    /// empty for an empty cell.
    std::string frameAt(int cx, int cy) const;
    /// The piece an auto tile takes from its open sides ("top_left", "column", "fill", ...), before
    /// its material, depth and variant; the legend's frame for other tiles; empty for an empty cell.
    std::string pieceAt(int cx, int cy) const;

    void draw(RenderBackend& backend, const WorldView& view) const override;

    /// Registration only.
    static void describe(TypeBuilder<Tilemap>& t);

private:
    struct Grid {
        int w = 0, h = 0;
        std::vector<int> frame;   // index into frames, -1 empty; row 0 is the bottom row
        std::vector<char> solid;
        struct Choice {
            std::string piece;               // see pieceAt
            std::vector<std::string> names;  // to try in order: the first the tileset has is drawn
            bool operator==(const Choice&) const = default;
        };
        std::vector<Choice> frames;
    };
    const Grid& grid() const;
    static const SpriteFrame* pickFrame(const SpriteSheet& sheet, const std::vector<std::string>& names);
    static bool buildGrid(const std::vector<std::string>& rows, const TileLegend& legend, Grid& out,
                          std::string& error);

    /// The load's check that the tileset has the legend's frames and the rows fit the legend.
    bool checkFields(FieldProblem& p) const;

    std::string tileset_;
    std::vector<std::string> rows_;
    TileLegend legend_;
    Vec2 origin_;
    Color color_ = Color::white();
    uint64_t version_ = 1;
    mutable Grid grid_;
    mutable uint64_t builtVersion_ = 0;
    mutable bool reported_ = false;
    // What draw() resolved the grid's choices to, for the grid version and sheet it resolved them in.
    mutable std::vector<const SpriteFrame*> drawnFrames_;
    mutable const SpriteSheet* drawnSheet_ = nullptr;
    mutable uint64_t drawnVersion_ = 0;
};

}  // namespace gr
