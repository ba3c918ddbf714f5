/*
 * Turns a build into a short share code and back, and judges whether a level can take a build.
 * encode() lays out a version, a piece count and the pieces as bytes, appends a checksum that also
 * covers the level name, and spells the bytes in base 32 after that name. decode() undoes those
 * steps in reverse and refuses at the first thing that does not fit. refusal() then compares a
 * build with a level's stock. No state is kept between calls; failures come back as text.
 */
#include "build/BuildCode.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace gr::buildcode {

namespace {
// First byte of the payload. A changed byte layout needs a new number here, because decode()
// refuses every other value.
constexpr uint8_t kVersion = 1;
// Crockford's base 32: digits and capitals without I, L, O and U, so nothing reads as something else.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// Must not pass 255, since encode() stores the count in one byte. With 64 portal pairs the payload
// is 2 + 64 * 5 = 322 bytes before the checksum.
constexpr size_t kMaxPieces = 64;
constexpr size_t kMaxLevelName = 32;
constexpr size_t kGroup = 4;

// Keeps the colon out of names, so the first colon in a code ends the name. Both encode() and
// decode() apply it before the name goes into the checksum.
bool plainName(std::string_view s) {
    if (s.empty() || s.size() > kMaxLevelName) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

/// CRC-16/CCITT-FALSE over the level's name, a colon and the payload: a code keeps to its level.
uint16_t checksum(std::string_view level, const std::vector<uint8_t>& bytes) {
    uint16_t crc = 0xFFFF;
    auto feed = [&](uint8_t b) {
        crc ^= static_cast<uint16_t>(b) << 8;
        // One step per bit, highest first: when the bit about to be shifted out is set, the
        // polynomial 0x1021 is folded in. The casts drop what the shift pushes past 16 bits.
        for (int k = 0; k < 8; ++k) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    };
    for (char c : level) feed(static_cast<uint8_t>(c));
    feed(':');
    for (uint8_t b : bytes) feed(b);
    return crc;
}

/// The cell index of a cell centre, or false when it does not fit a signed byte.
bool cellIndex(float centre, int8_t& out) {
    // Floor turns 3.5 into 3 and -3.5 into -4; decode() adds 0.5 to get the centre back. Centres
    // from -127.5 to 127.5 therefore fit. NaN and infinity are refused before the cast, which is
    // undefined for them.
    const float i = std::floor(centre);
    if (!std::isfinite(i) || i < -128 || i > 127) return false;
    out = static_cast<int8_t>(i);
    return true;
}

// Spells the bytes five bits at a time, highest first. The bytes 1, 0 give 00000 00100 00000 0,
// which is "0400" once the last bit is padded. Spent bits stay in `acc` and are masked off by &
// 31; at most 12 bits are live at once.
std::string toBase32(const std::vector<uint8_t>& bytes) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (uint8_t b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 5) {
            out += kAlphabet[(acc >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    if (bits > 0) out += kAlphabet[(acc << (5 - bits)) & 31];
    return out;
}

// The value 0 to 31 of a symbol, or -1 for a character outside the alphabet, such as U. Lookalikes
// are mapped after the upper-casing, so a small l also reads as 1.
int symbolValue(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string trimmed(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

const char* kindName(Kind k, int count) {
    switch (k) {
        case Kind::Slope: return count == 1 ? "slope" : "slopes";
        case Kind::Jumper: return count == 1 ? "jumper" : "jumpers";
        case Kind::Portal: return count == 1 ? "portal pair" : "portal pairs";
        case Kind::Booster: return count == 1 ? "booster" : "boosters";
        case Kind::Grav: return count == 1 ? "gravity platform" : "gravity platforms";
    }
    return "";
}

std::string cellText(Vec2 c) {
    auto num = [](float v) {
        std::string s = std::to_string(v);
        // Stops at the decimal point, so zeros of the whole part survive: "3.500000" becomes
        // "3.5", and "10.000000" becomes "10." and then "10".
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    // Appended piece by piece: GCC 12 at -O3 takes the chain of + for an overlapping copy.
    std::string out = "(";
    out += num(c.x);
    out += ", ";
    out += num(c.y);
    out += ")";
    return out;
}
}  // namespace

// Floor puts -3.0 in the cell centred on -2.5, where buildgrid::cellCentre gives -3.5. For a
// position already on a cell centre the two agree.
Vec2 cellOf(Vec2 p) { return {std::floor(p.x) + 0.5f, std::floor(p.y) + 0.5f}; }

std::string encode(const Build& build, std::string& error) {
    if (!plainName(build.level)) {
        error = "a level name is letters, digits and _ only: \"" + build.level + "\"";
        return {};
    }
    if (build.pieces.size() > kMaxPieces) {
        error = "a build of more than " + std::to_string(kMaxPieces) + " objects has no code";
        return {};
    }
    std::vector<uint8_t> bytes{kVersion, static_cast<uint8_t>(build.pieces.size())};
    for (const Piece& p : build.pieces) {
        int8_t x = 0, y = 0, x2 = 0, y2 = 0;
        const bool pair = p.kind == Kind::Portal;
        if (!cellIndex(p.cell.x, x) || !cellIndex(p.cell.y, y) ||
            (pair && (!cellIndex(p.cell2.x, x2) || !cellIndex(p.cell2.y, y2)))) {
            error = "an object at " + cellText(p.cell) + " is too far out for a code";
            return {};
        }
        // The enumerator's number is part of the format: reordering Kind would change what
        // existing codes mean.
        bytes.push_back(static_cast<uint8_t>(p.kind));
        bytes.push_back(static_cast<uint8_t>(x));
        bytes.push_back(static_cast<uint8_t>(y));
        if (pair) {
            bytes.push_back(static_cast<uint8_t>(x2));
            bytes.push_back(static_cast<uint8_t>(y2));
        }
    }
    const uint16_t crc = checksum(build.level, bytes);
    // High byte first; decode() joins the last two bytes in the same order.
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
    const std::string symbols = toBase32(bytes);
    std::string out = build.level + ":";
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0 && i % kGroup == 0) out += '-';
        out += symbols[i];
    }
    return out;
}

bool decode(std::string_view text, Build& out, std::string& error) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        error = "not a build code: it has no level name before a colon";
        return false;
    }
    // Only the symbols after the colon are case-folded. The name keeps its case, because the
    // checksum runs over it as typed.
    const std::string level = trimmed(text.substr(0, colon));
    if (!plainName(level)) {
        error = "not a build code: \"" + level + "\" is not a level name";
        return false;
    }
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text.substr(colon + 1)) {
        if (c == '-' || std::isspace(static_cast<unsigned char>(c))) continue;
        const int v = symbolValue(c);
        if (v < 0) {
            error = std::string("the code is damaged: '") + c + "' is not a letter codes use";
            return false;
        }
        // The reverse of toBase32(): "04" makes ten bits, 00000001 00, which yields the byte 1 and
        // leaves two bits waiting.
        acc = (acc << 5) | static_cast<uint32_t>(v);
        bits += 5;
        if (bits >= 8) {
            bytes.push_back(static_cast<uint8_t>((acc >> (bits - 8)) & 0xFF));
            bits -= 8;
        }
    }
    // Version, count and two checksum bytes are the least a code can hold, as for a build with no
    // pieces. The reads of bytes[0] and bytes[1] below rely on this.
    if (bytes.size() < 4) {
        error = "the code is damaged: it is too short";
        return false;
    }
    const uint16_t stored = static_cast<uint16_t>(bytes[bytes.size() - 2] << 8 | bytes.back());
    bytes.resize(bytes.size() - 2);
    // Leftover bits past the last whole byte are padding, always zero in a code this game wrote.
    if ((acc & ((1u << bits) - 1)) != 0 || checksum(level, bytes) != stored) {
        error = "the code is damaged: its checksum does not match (a letter mistyped or missing?)";
        return false;
    }
    // Tested after the checksum, so a mistyped letter is reported as damage and not as another
    // version.
    if (bytes[0] != kVersion) {
        error = "the code was made by a newer version of the game";
        return false;
    }
    // More objects than encode() ever writes: no build of this game made this code.
    if (bytes[1] > kMaxPieces) {
        error = "the code is damaged: it lists " + std::to_string(bytes[1]) + " objects, more than a build holds (" +
                std::to_string(kMaxPieces) + ")";
        return false;
    }
    Build build;
    build.level = level;
    size_t at = 2;
    for (int k = 0; k < bytes[1]; ++k) {
        // The length test comes first, so bytes[at] is read only when a whole three-byte piece is
        // left. Grav is the upper bound because it is the last enumerator; a kind added after it
        // must replace it here.
        if (at + 3 > bytes.size() || bytes[at] > static_cast<uint8_t>(Kind::Grav)) {
            error = "the code is damaged: object " + std::to_string(k + 1) + " cannot be read";
            return false;
        }
        Piece p;
        p.kind = static_cast<Kind>(bytes[at]);
        // The cast through int8_t restores the sign: byte 0xFC is -4, so the centre is -3.5.
        auto centre = [&](size_t i) { return static_cast<float>(static_cast<int8_t>(bytes[i])) + 0.5f; };
        p.cell = {centre(at + 1), centre(at + 2)};
        at += 3;
        if (p.kind == Kind::Portal) {
            if (at + 2 > bytes.size()) {
                error = "the code is damaged: its portal pair has one portal";
                return false;
            }
            p.cell2 = {centre(at), centre(at + 1)};
            at += 2;
        }
        build.pieces.push_back(p);
    }
    if (at != bytes.size()) {
        error = "the code is damaged: it is longer than its objects";
        return false;
    }
    // Assigned only once everything has been read, so a refused code leaves the caller's build as
    // it was.
    out = std::move(build);
    return true;
}

Counts countOf(const Build& build) {
    Counts c;
    for (const Piece& p : build.pieces) {
        switch (p.kind) {
            case Kind::Slope: ++c.slopes; break;
            case Kind::Jumper: ++c.jumpers; break;
            case Kind::Portal: ++c.portals; break;
            case Kind::Booster: ++c.boosters; break;
            case Kind::Grav: ++c.gravs; break;
        }
    }
    return c;
}

// Tests run from the broadest reason to the narrowest and the first failure is returned, for
// example "the code needs 3 slopes; this level has 2".
std::string refusal(const Build& build, const std::string& level, const Counts& stock) {
    if (build.level != level) return "this code is for " + build.level + ", not " + level;
    const Counts need = countOf(build);
    const std::pair<Kind, std::pair<int, int>> kinds[] = {
        {Kind::Slope, {need.slopes, stock.slopes}},       {Kind::Jumper, {need.jumpers, stock.jumpers}},
        {Kind::Portal, {need.portals, stock.portals}},    {Kind::Booster, {need.boosters, stock.boosters}},
        {Kind::Grav, {need.gravs, stock.gravs}},
    };
    for (const auto& [kind, counts] : kinds)
        if (counts.first > counts.second)
            return "the code needs " + std::to_string(counts.first) + " " + kindName(kind, counts.first) +
                   "; this level has " + std::to_string(counts.second);
    // Both ends of a pair go into the list, so a pair with its two portals on one cell is refused
    // as well.
    std::vector<Vec2> cells;
    for (const Piece& p : build.pieces) {
        cells.push_back(p.cell);
        if (p.kind == Kind::Portal) cells.push_back(p.cell2);
    }
    for (size_t a = 0; a < cells.size(); ++a)
        for (size_t b = a + 1; b < cells.size(); ++b)
            if (cells[a] == cells[b]) return "the code puts two objects on the cell " + cellText(cells[a]);
    return {};
}

}  // namespace gr::buildcode
