#pragma once
// The characters' own handling: the horizontal speed factor and the jump impulse of each skin. The
// level's characters take theirs by object name; the shop shows them by skin index.
#include <string_view>

namespace gr {

struct SkinTuning {
    std::string_view objectName;
    float boost;
    float jumpForce;
};

/// By skin index (the shop's numbering, 0..5).
inline constexpr SkinTuning kSkinTunings[] = {
    {"PlayerSprite1", 1.0f, 11.0f}, {"PlayerBigJoe", 1.1f, 11.5f}, {"PlayerViking", 1.1f, 12.0f},
    {"PlayerGhost", 1.2f, 13.0f},   {"PlayerHuman", 1.4f, 14.0f},  {"PlayerDoctor", 1.5f, 16.0f},
};
inline constexpr int kSkinTuningCount = static_cast<int>(sizeof kSkinTunings / sizeof kSkinTunings[0]);

}  // namespace gr
