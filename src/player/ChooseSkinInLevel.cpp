#include "player/ChooseSkinInLevel.h"

#include "progress/PrefKeys.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(ChooseSkinInLevel) {
    t.field("skins", &ChooseSkinInLevel::skins);
    t.field("curSkin", &ChooseSkinInLevel::currentSkin);
}

namespace {
constexpr int kSkinCount = 6;
}

void ChooseSkinInLevel::onCreated() {
    currentSkin = prefs().getInt(prefkeys::kSkin);
    if (static_cast<int>(skins.size()) != kSkinCount)
        trace().error("ChooseSkinInLevel on '" + object().name + "': field 'skins' holds " +
                      std::to_string(skins.size()) + " entries, one per skin (6) expected");
    // The shop only ever stores 0..5; anything else is left alone rather than guessed at, so the
    // level at least keeps every character.
    if (currentSkin < 0 || currentSkin >= kSkinCount) return;
    for (int i = 0; i < kSkinCount && i < static_cast<int>(skins.size()); ++i)
        if (i != currentSkin) destroy(skins[static_cast<size_t>(i)].get());
}

}  // namespace gr
