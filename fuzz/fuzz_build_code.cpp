// Build codes, which players paste from chats and forums: any text is read or refused with a
// reason, and a code that is read writes back to a code that reads as the same build. The first
// byte picks what the rest is:
//   0: the text of a code, as pasted;
//   1: a payload behind "Fuzz1:" with its checksum made right, so the reading of the objects is
//      reached and not only the checksum's refusal;
//   2: a build, three bytes an object (kind, x, y; a portal pair takes two more), to be written.
#include <cstdlib>

#include "FuzzSupport.h"
#include "build/BuildCode.h"
#include "build/BuildCodeReplay.h"
#include "platform/replay/Replay.h"

namespace {

using gr::buildcode::Build;

// CRC-16/CCITT-FALSE and Crockford's base 32, as docs/build-codes.md gives them, so that mode 1 can
// wrap any payload in a code whose checksum holds.
std::string wrapped(const std::string& level, const uint8_t* payload, size_t size) {
    uint16_t crc = 0xFFFF;
    auto feed = [&](uint8_t b) {
        crc ^= static_cast<uint16_t>(b << 8);
        for (int k = 0; k < 8; ++k) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    };
    for (char c : level) feed(static_cast<uint8_t>(c));
    feed(':');
    std::vector<uint8_t> bytes(payload, payload + size);
    for (uint8_t b : bytes) feed(b);
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
    static const char* kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::string out = level + ":";
    uint32_t acc = 0;
    int bits = 0;
    for (uint8_t b : bytes) {
        acc = (acc << 8) | b;
        for (bits += 8; bits >= 5; bits -= 5) out += kAlphabet[(acc >> (bits - 5)) & 31];
    }
    if (bits > 0) out += kAlphabet[(acc << (5 - bits)) & 31];
    return out;
}

Build buildFrom(const uint8_t* data, size_t size) {
    Build b;
    b.level = "Fuzz1";
    for (size_t at = 0; at + 3 <= size;) {
        gr::buildcode::Piece p;
        p.kind = static_cast<gr::buildcode::Kind>(data[at] % 5);
        p.cell = {static_cast<int8_t>(data[at + 1]) + 0.5f, static_cast<int8_t>(data[at + 2]) + 0.5f};
        at += 3;
        if (p.kind == gr::buildcode::Kind::Portal) {
            if (at + 2 > size) break;
            p.cell2 = {static_cast<int8_t>(data[at]) + 0.5f, static_cast<int8_t>(data[at + 1]) + 0.5f};
            at += 2;
        }
        b.pieces.push_back(p);
    }
    return b;
}

// A build writes a code that reads back as itself, and turns into a replay the runner takes. A build
// read from a code must be writable again (the copy button gives the code of what was pasted); one
// made up may be refused, with a reason.
void expectRoundTrip(const Build& build, bool readFromACode) {
    std::string error;
    const std::string code = gr::buildcode::encode(build, error);
    if (code.empty()) {
        if (error.empty() || readFromACode) std::abort();
        return;
    }
    Build again;
    if (!gr::buildcode::decode(code, again, error) || !(again == build)) std::abort();
    gr::buildcode::refusal(again, build.level, gr::buildcode::Counts{1, 1, 1, 1, 1});
    gr::Replay replay;
    if (!gr::parseReplay(gr::replayForBuild(again), replay, error)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    gr::fuzz::engineOn(GRIDRUN_DATA_DIR);  // parseReplay looks behaviours up in the registry
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    Build build;
    std::string error;
    if (mode == 2) {
        expectRoundTrip(buildFrom(data, size), false);
        return 0;
    }
    const std::string text = mode == 0 ? gr::fuzz::text(data, size) : wrapped("Fuzz1", data, size);
    if (!gr::buildcode::decode(text, build, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    expectRoundTrip(build, true);
    return 0;
}
