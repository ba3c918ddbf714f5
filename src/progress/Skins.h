#pragma once
// The game's six characters: one skin each, numbered 0 to 5 in the shop, in the store's "Skin" and
// in every list of character objects a level or screen gives (registered with count(kSkinCount)).
namespace gr {

inline constexpr int kSkinCount = 6;

/// True for a skin index 0..kSkinCount - 1.
constexpr bool isSkinIndex(int skin) { return skin >= 0 && skin < kSkinCount; }

/// The skin stored under "Skin". A stored value that is no skin index (a damaged or hand-edited
/// store) reads as skin 0, the character every new player starts with, so the level, its guns and
/// its boosters all take the same character. Game thread.
int storedSkin();

}  // namespace gr
