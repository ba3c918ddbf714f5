/*
 * Turns rows of characters and a legend into a grid of tiles, answers questions about its cells
 * and draws it with frames of a sprite sheet. buildGrid() does the translation; the queries and
 * draw() reach its result through grid(), which rebuilds when version_ has moved past
 * builtVersion_. For auto tiles the grid holds a list of frame names to try, chosen from the
 * surrounding ground, and the tileset decides among them only when a frame is needed. Rows are
 * written from the top down, while cells count upward from the bottom left.
 */
#include "platform/render/Tilemap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/TypeBuilder.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/WorldView.h"

namespace gr {

GR_REGISTER(Tilemap) { Tilemap::describe(t); }

void Tilemap::describe(TypeBuilder<Tilemap>& t) {
    t.field("tileset", &Tilemap::tileset_);
    t.field("rows", &Tilemap::rows_);
    t.field("legend", &Tilemap::legend_);
    t.field("origin", &Tilemap::origin_);
    t.field("color", &Tilemap::color_);
    t.field("extendEdges", &Tilemap::extendEdges);
    t.property<int>("sortingOrder", &Tilemap::setSortingOrder, &Tilemap::sortingOrder);
    // checkFields compares fields with each other, the legend with the tileset and the rows with
    // the legend, which reading one field alone can't do.
    t.check(&Tilemap::checkFields);
}

namespace {

// The legend reader refuses these characters as keys, so a cell can't be both empty and a tile.
bool isEmptyChar(char c) { return c == '.' || c == ' '; }

std::string charName(char c) { return std::string("'") + c + "'"; }

// Ground tiles by open side (docs/sprites.md, "Tile sets").
std::string autoFrame(bool openTop, bool openBottom, bool openLeft, bool openRight, bool openTL, bool openTR,
                      bool openBL, bool openBR) {
    // Each bool adds 0 or 1, so this counts the open sides; corners are left out.
    int open = openTop + openBottom + openLeft + openRight;
    // Corners matter only when all four sides are closed. With several open corners the first in
    // this order wins, as there is one piece per single corner.
    if (open == 0) {
        if (openTL) return "inner_top_left";
        if (openTR) return "inner_top_right";
        if (openBL) return "inner_bottom_left";
        if (openBR) return "inner_bottom_right";
        return "fill";
    }
    if (open == 4) return "single";
    // Four open sides were handled above, so here top and bottom can't both be open.
    if (openLeft && openRight) {
        if (openTop) return "column_top";
        if (openBottom) return "column_bottom";
        return "column";
    }
    // Top wins over bottom when both are open: a floating strip three cells long and one high
    // becomes top_left, top, top_right.
    if (openTop) return openLeft ? "top_left" : openRight ? "top_right" : "top";
    if (openBottom) return openLeft ? "bottom_left" : openRight ? "bottom_right" : "bottom";
    // Exactly one of left and right is open by now; every other case has returned.
    return openLeft ? "left" : "right";
}

// Ground with open air this many cells away or nearer is drawn plain; deeper ground takes the
// tileset's darker "deep" piece, so a thick block reads as a lit rim around a shaded mass
// instead of one flat slab.
constexpr int kPlainDepth = 2;

// A fixed scatter over the cells: about one in four takes a piece's "_b" variant (a lit window, a
// stone in the sand). Written out so every platform and every run picks the same cells.
bool variantCell(int cx, int cy) {
    // Unsigned arithmetic wraps in a defined way, so negative or large cell numbers give the same
    // result everywhere.
    uint32_t h = static_cast<uint32_t>(cx) * 0x9E3779B1u ^ static_cast<uint32_t>(cy) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // Only the two lowest bits are tested, and they are both 0 in one of four values; the shifts
    // above bring the higher bits down into them.
    return (h & 3u) == 0;
}

// The names to try for an auto piece, most particular first; the tileset's plain "fill" comes last.
std::vector<std::string> autoNames(const std::string& material, const std::string& piece, bool deep, bool variant) {
    // The plain "auto" legend value has no material, and its pieces carry no prefix.
    const std::string prefix = material.empty() ? std::string() : material + "_";
    std::vector<std::string> names;
    auto add = [&](const std::string& n) {
        // Skips repeats, which arise when the piece is itself "fill" or when there is no material.
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    // For material "sand", piece "fill", deep and variant, the list is sand_deep_b, sand_deep,
    // sand_fill_b, sand_fill, fill. For a plain "top" it is sand_top, sand_fill, fill.
    for (const std::string& base : deep ? std::vector<std::string>{"deep", piece} : std::vector<std::string>{piece}) {
        if (variant) add(prefix + base + "_b");
        add(prefix + base);
    }
    add(prefix + "fill");
    add("fill");
    return names;
}

bool isMaterialName(const std::string& m) {
    if (m.empty()) return false;
    for (char c : m)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

// Each value is either a frame name or an object with "frame" or "auto" and optionally "solid".
// Everything is collected in `out`, so `v` keeps its old legend when any entry is bad.
bool FieldCodec<TileLegend>::read(const nlohmann::json& j, TileLegend& v, LoadContext&, std::string& e) {
    if (!j.is_object()) { e = std::string("expected an object of characters, got ") + jsonTypeName(j); return false; }
    TileLegend out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // The range 33 to 126 leaves out the space; the cast keeps bytes above 127 from turning
        // negative.
        if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 33 || static_cast<unsigned char>(key[0]) > 126) {
            e = "legend key \"" + key + "\" must be one printable character";
            return false;
        }
        char c = key[0];
        if (isEmptyChar(c)) { e = "legend key '" + key + "' is reserved for empty cells"; return false; }
        TileKind kind;
        const nlohmann::json& val = it.value();
        std::string frame;
        if (val.is_string()) {
            frame = val.get<std::string>();
        } else if (val.is_object()) {
            for (auto f = val.begin(); f != val.end(); ++f) {
                if (f.key() == "frame") {
                    if (!f->is_string()) { e = "legend '" + key + "': \"frame\" must be a string"; return false; }
                    frame = f->get<std::string>();
                } else if (f.key() == "auto") {
                    if (!f->is_string() || !isMaterialName(f->get<std::string>())) {
                        e = "legend '" + key + "': \"auto\" must name a material (letters, digits, _)";
                        return false;
                    }
                    kind.material = f->get<std::string>();
                    // Sends the object form down the same path as the plain string "auto"; only
                    // the material differs.
                    frame = "auto";
                } else if (f.key() == "solid") {
                    if (!f->is_boolean()) { e = "legend '" + key + "': \"solid\" must be true or false"; return false; }
                    kind.solid = f->get<bool>();
                } else {
                    e = "legend '" + key + "': unknown key \"" + f.key() + "\" (use \"frame\" or \"auto\", and \"solid\")";
                    return false;
                }
            }
        } else {
            e = "legend '" + key + "': expected a frame name or {\"frame\", \"solid\"}, got " + jsonTypeName(val);
            return false;
        }
        // Catches an empty string, {} and an object that has nothing but "solid".
        if (frame.empty()) { e = "legend '" + key + "': no frame given"; return false; }
        // Tested after the loop so that the order of the two keys doesn't matter; either one may
        // have overwritten `frame`.
        if (!kind.material.empty() && val.contains("frame")) {
            e = "legend '" + key + "': give \"frame\" or \"auto\", not both";
            return false;
        }
        // "auto" is a reserved word here: a tileset frame of that name can't be chosen through the
        // legend.
        if (frame == "auto") kind.autoTile = true;
        else kind.frame = frame;
        out.kinds[c] = kind;
    }
    v = std::move(out);
    return true;
}

// Works in two passes, because an auto tile's piece depends on neighbours in rows before and after
// its own: the first marks the ground, the second picks pieces. On failure `g` is left half
// filled, so callers must discard it. No rows at all give a valid grid of size 0 by 0.
bool Tilemap::buildGrid(const std::vector<std::string>& rows, const TileLegend& legend, Grid& g, std::string& error) {
    g = Grid{};
    g.h = static_cast<int>(rows.size());
    // The longest row sets the width; shorter rows are filled up with empty cells on the right.
    for (const auto& r : rows) g.w = std::max(g.w, static_cast<int>(r.size()));
    // -1 marks a cell without a tile; other values are indices into g.frames.
    g.frame.assign(static_cast<size_t>(g.w) * g.h, -1);
    g.solid.assign(g.frame.size(), 0);
    std::vector<char> ground(g.frame.size(), 0);
    // Pointers into the legend's own entries, used only during this call and not stored in the
    // grid.
    std::vector<const TileKind*> kinds(g.frame.size(), nullptr);
    for (int r = 0; r < g.h; ++r) {
        const std::string& row = rows[r];
        // Flips the rows: with 3 rows, the first one written (r = 0) becomes cy = 2, the top.
        int cy = g.h - 1 - r;
        for (int cx = 0; cx < static_cast<int>(row.size()); ++cx) {
            char c = row[cx];
            if (isEmptyChar(c)) continue;
            auto it = legend.kinds.find(c);
            if (it == legend.kinds.end()) {
                error = "field 'rows': row " + std::to_string(r + 1) + " column " + std::to_string(cx + 1) + ": " +
                        charName(c) + " is not in the legend";
                return false;
            }
            size_t i = static_cast<size_t>(cy) * g.w + cx;
            kinds[i] = &it->second;
            // Only auto tiles count as ground. A tile with a fixed frame looks like open air to
            // its neighbours, even when it is solid.
            ground[i] = it->second.autoTile;
            g.solid[i] = it->second.solid;
        }
    }
    auto groundAt = [&](int cx, int cy) {
        if (cx < 0 || cy < 0 || cx >= g.w || cy >= g.h) return true;  // the map goes on beyond its edge
        return ground[static_cast<size_t>(cy) * g.w + cx] != 0;
    };
    // Equal choices share one entry, so draw() looks up a frame once per distinct choice and not
    // once per cell.
    auto frameIndex = [&](Grid::Choice choice) {
        auto f = std::find(g.frames.begin(), g.frames.end(), choice);
        if (f != g.frames.end()) return static_cast<int>(f - g.frames.begin());
        g.frames.push_back(std::move(choice));
        return static_cast<int>(g.frames.size() - 1);
    };
    // Open air within `r` cells (the square around the cell); the map's edge is more ground.
    auto openWithin = [&](int cx, int cy, int r) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (!groundAt(cx + dx, cy + dy)) return true;
        return false;
    };
    for (int cy = 0; cy < g.h; ++cy) {
        for (int cx = 0; cx < g.w; ++cx) {
            size_t i = static_cast<size_t>(cy) * g.w + cx;
            const TileKind* k = kinds[i];
            if (!k) continue;
            if (!k->autoTile) {
                // A fixed tile has one name to try, which also serves as its piece.
                g.frame[i] = frameIndex({k->frame, {k->frame}});
                continue;
            }
            // The arguments follow autoFrame's order: top, bottom, left, right, then the four
            // corners. Up is cy + 1.
            const std::string piece =
                autoFrame(!groundAt(cx, cy + 1), !groundAt(cx, cy - 1), !groundAt(cx - 1, cy), !groundAt(cx + 1, cy),
                          !groundAt(cx - 1, cy + 1), !groundAt(cx + 1, cy + 1), !groundAt(cx - 1, cy - 1),
                          !groundAt(cx + 1, cy - 1));
            // "fill" means the eight neighbours are ground, so the wider search can only find air
            // in the second ring. Below a flat surface the first cell is "top", the next is plain
            // fill with air two cells up, and the third is deep.
            const bool deep = piece == "fill" && !openWithin(cx, cy, kPlainDepth);
            g.frame[i] = frameIndex({piece, autoNames(k->material, piece, deep, variantCell(cx, cy))});
        }
    }
    return true;
}

// Checks in order of dependence and reports the first problem: the tileset must exist before
// legend frames can be looked up in it. Asking for the sheet may read its file.
bool Tilemap::checkFields(FieldProblem& p) const {
    auto fail = [&](const char* field, std::string problem) {
        p = {field, std::move(problem)};
        return false;
    };
    // Without a tileset only an empty map passes; `fail` returns false, so the `||` gives the
    // final answer.
    if (tileset_.empty()) return rows_.empty() || fail("tileset", "a tilemap with rows needs a tileset");
    const SpriteSheet* sheet = spriteLibrary().find(tileset_);
    if (!sheet) return fail("tileset", spriteLibrary().missing(tileset_));
    for (const auto& [c, kind] : legend_.kinds) {
        // An auto tile is asked only for its fill piece, "sand_fill" for material "sand". Each
        // list autoNames() makes contains that name, so missing shapes fall back to it.
        const std::string f = !kind.autoTile ? kind.frame : kind.material.empty() ? "fill" : kind.material + "_fill";
        if (!sheet->frame(f))
            return fail("legend", charName(c) + ": tileset '" + tileset_ + "' has no frame '" + f + "'" +
                                      (kind.autoTile ? " (auto tiles need at least '" + f + "')" : ""));
    }
    // A trial build whose grid is thrown away; only the error about a character outside the legend
    // is wanted.
    Grid g;
    std::string error;
    return buildGrid(rows_, legend_, g, error) || fail("rows", error);
}

const Tilemap::Grid& Tilemap::grid() const {
    if (builtVersion_ != version_) {
        std::string error;
        if (!buildGrid(rows_, legend_, grid_, error)) {
            // Drops the half-built grid, so that queries see a map of size 0 by 0.
            grid_ = Grid{};
            if (!reported_) {
                reported_ = true;
                Engine::current().trace().error("Tilemap on '" + object().name + "': " + error);
            }
        }
        // Recorded after a failure as well; otherwise every query would try the same bad rows
        // again.
        builtVersion_ = version_;
    }
    return grid_;
}

// Builds into a local grid first, so rows with an unknown character leave the current map
// untouched.
bool Tilemap::setRows(const std::vector<std::string>& rows, std::string& error) {
    Grid g;
    if (!buildGrid(rows, legend_, g, error)) return false;
    rows_ = rows;
    grid_ = std::move(g);
    // Raises the version and marks it as built in one step: grid() won't repeat the work, while
    // draw() sees a new number and looks its frames up again.
    builtVersion_ = ++version_;
    return true;
}

int Tilemap::width() const { return grid().w; }
int Tilemap::height() const { return grid().h; }

bool Tilemap::hasTile(int cx, int cy) const {
    const Grid& g = grid();
    // Outside the map there is no tile, unlike in buildGrid(), where the outside counts as ground
    // for choosing pieces.
    if (cx < 0 || cy < 0 || cx >= g.w || cy >= g.h) return false;
    return g.frame[static_cast<size_t>(cy) * g.w + cx] >= 0;
}

bool Tilemap::isSolid(int cx, int cy) const {
    const Grid& g = grid();
    if (cx < 0 || cy < 0 || cx >= g.w || cy >= g.h) return false;
    size_t i = static_cast<size_t>(cy) * g.w + cx;
    return g.frame[i] >= 0 && g.solid[i];
}

// Lists cells from the bottom row up, each row from left to right.
std::vector<TileCell> Tilemap::solidCells() const {
    const Grid& g = grid();
    std::vector<TileCell> out;
    for (int cy = 0; cy < g.h; ++cy)
        for (int cx = 0; cx < g.w; ++cx)
            if (isSolid(cx, cy)) out.push_back({cx, cy});
    return out;
}

TileCell Tilemap::worldToCell(Vec2 world) const {
    Vec2 base = transform().position().xy() + origin_;
    // A cell is one world unit wide and high. floor and not a plain cast, which rounds toward
    // zero: 0.5 left of the map must give -1, not 0. The result may lie outside the map.
    return {static_cast<int>(std::floor(world.x - base.x)), static_cast<int>(std::floor(world.y - base.y))};
}

// The order of `names` is the preference. Returns nullptr when the sheet has none of them, and
// draw() then leaves such cells out.
const SpriteFrame* Tilemap::pickFrame(const SpriteSheet& sheet, const std::vector<std::string>& names) {
    for (const std::string& n : names)
        if (const SpriteFrame* f = sheet.frame(n)) return f;
    return nullptr;
}

std::string Tilemap::frameAt(int cx, int cy) const {
    const Grid& g = grid();
    if (!hasTile(cx, cy)) return {};
    // hasTile() has ruled out the -1 that would not be a valid index here.
    const std::vector<std::string>& names = g.frames[g.frame[static_cast<size_t>(cy) * g.w + cx]].names;
    if (const SpriteSheet* sheet = spriteLibrary().find(tileset_))
        if (const SpriteFrame* f = pickFrame(*sheet, names)) return f->name;
    // Without a sheet or a matching frame this gives the most particular name wanted. The list
    // always has at least one entry.
    return names.front();
}

// The shape before any tileset lookup: a deep cell still answers "fill", since depth and variant
// affect only the names to try.
std::string Tilemap::pieceAt(int cx, int cy) const {
    const Grid& g = grid();
    if (!hasTile(cx, cy)) return {};
    return g.frames[g.frame[static_cast<size_t>(cy) * g.w + cx]].piece;
}

void Tilemap::draw(RenderBackend& backend, const WorldView& view) const {
    // Also brings builtVersion_ up to date, which the frame lookup below compares against.
    const Grid& g = grid();
    if (g.w == 0 || g.h == 0 || tileset_.empty()) return;
    const SpriteSheet* sheet = spriteLibrary().find(tileset_);
    if (!sheet) {
        if (!reported_) {
            reported_ = true;
            Engine::current().trace().error("Tilemap on '" + object().name + "': " +
                                            spriteLibrary().missing(tileset_));
        }
        return;
    }
    // The frame each of the grid's choices draws, looked up again only when the cells or the sheet change.
    if (drawnSheet_ != sheet || drawnVersion_ != builtVersion_) {
        // The stored pointers lead into the sheet's own frames, so they must be renewed together
        // with the sheet; the index is the one kept in g.frame.
        drawnFrames_.resize(g.frames.size());
        for (size_t i = 0; i < drawnFrames_.size(); ++i) drawnFrames_[i] = pickFrame(*sheet, g.frames[i].names);
        drawnSheet_ = sheet;
        drawnVersion_ = builtVersion_;
    }
    const std::vector<const SpriteFrame*>& frames = drawnFrames_;
    float ppu = sheet->ppu > 0 ? sheet->ppu : 16.0f;

    Vec2 base = transform().position().xy() + origin_;
    float left, bottom, right, top;
    view.visibleWorld(left, bottom, right, top);
    // Tiles wider or taller than a cell (a lamp post on a decoration layer) reach up and to the
    // right of their cell: look as many cells further left and down as they reach.
    const int reachX = std::max(1, static_cast<int>(std::ceil(sheet->width() / ppu)));
    // With 16 pixels per unit a frame 48 high reaches 3 cells, so drawing starts 3 rows below the
    // view; a frame 16 high still gets the minimum of 2.
    const int reachY = std::max(2, static_cast<int>(std::ceil(sheet->height() / ppu)));
    int cx0 = static_cast<int>(std::floor(left - base.x)) - reachX;
    int cx1 = static_cast<int>(std::floor(right - base.x)) + 1;
    int cy0 = static_cast<int>(std::floor(bottom - base.y)) - reachY;
    int cy1 = static_cast<int>(std::floor(top - base.y)) + 1;
    // Without extended edges only real cells are visited. If the map is out of view, the first
    // index ends up above the last and nothing is drawn.
    if (!extendEdges) {
        cx0 = std::max(0, cx0);
        cx1 = std::min(g.w - 1, cx1);
        cy0 = std::max(0, cy0);
        cy1 = std::min(g.h - 1, cy1);
    }

    QuadDraw q;
    q.tint = color_;
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            // Beyond the map an extended edge repeats the nearest edge cell, solid tiles only (a
            // cactus on the top row is not a column of cacti).
            const int sx = std::clamp(cx, 0, g.w - 1), sy = std::clamp(cy, 0, g.h - 1);
            // The cell whose tile is used, which for a position beyond the map is the nearest edge
            // cell; the quad itself is still placed at cx, cy.
            const size_t si = static_cast<size_t>(sy) * g.w + sx;
            const bool outside = sx != cx || sy != cy;
            if (outside && !g.solid[si]) continue;
            int fi = g.frame[si];
            // Either an empty cell, or a tile for which the tileset has none of the wanted frames.
            if (fi < 0 || !frames[fi]) continue;
            const SpriteFrame& f = *frames[fi];
            q.texture = backend.frameTexture(f);
            if (!q.texture) continue;
            Vec2 corner{base.x + cx, base.y + cy};
            // Edges rounded to whole pixels from world positions, so neighbouring tiles never gap.
            Vec2 tl = view.toPixels({corner.x, corner.y + f.h / ppu});
            Vec2 br = view.toPixels({corner.x + f.w / ppu, corner.y});
            float x0 = std::round(tl.x), y0 = std::round(tl.y);
            // The size comes from the rounded edges and is not rounded by itself. Edges at 10.4,
            // 26.8 and 43.2 become 10, 27 and 43: one tile is 17 wide, the next 16, and they meet
            // at 27.
            q.dst = {x0, y0, std::round(br.x) - x0, std::round(br.y) - y0};
            backend.drawQuad(q);
        }
    }
}

}  // namespace gr
