/*
 * Writes two shop texts that compare a skin's speed boost and jump force with those of skin 0, as
 * ratios taken from the tuning table.
 */
#include "skins/SkinStats.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/Text.h"
#include "player/SkinTuning.h"

namespace gr {

GR_REGISTER(SkinStats) {
    t.field("skin", &SkinStats::skin);
    t.field("speedText", &SkinStats::speedText);
    t.field("jumpText", &SkinStats::jumpText);
}

// A base of zero or less gives ×0 instead of a division. The decimal point stops the zero
// stripping, so 10.00 ends as ×10, not ×1.
std::string relativeFactor(float value, float base) {
    const float f = base > 0 ? value / base : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(f * 100) / 100);
    std::string s = buf;
    // 1.10 reads 1.1, 1.00 reads 1.
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return "\u00d7" + s;
}

void SkinStats::onStart() {
    // The index is checked before it reaches the table; a bad one is logged and both texts are
    // left unwritten.
    if (skin < 0 || skin >= kSkinTuningCount) {
        trace().error("scene '" + activeSceneName() + "': object '" + object().name + "': SkinStats: field 'skin' is " +
                      std::to_string(skin) + ", not a skin index 0.." + std::to_string(kSkinTuningCount - 1));
        return;
    }
    const SkinTuning& own = kSkinTunings[skin];
    const SkinTuning& first = kSkinTunings[0];
    if (Text* t = speedText.get()) t->setText("SPEED " + relativeFactor(own.boost, first.boost));
    if (Text* t = jumpText.get()) t->setText("JUMP " + relativeFactor(own.jumpForce, first.jumpForce));
}

}  // namespace gr
