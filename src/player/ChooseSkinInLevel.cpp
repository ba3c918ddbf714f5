/*
 * Leaves a level with just the chosen character by destroying the other entries of skins at
 * creation.
 */
#include "player/ChooseSkinInLevel.h"

#include "platform/data/GameApi.h"
#include "platform/data/Registry.h"
#include "platform/data/TypeBuilder.h"
#include "progress/PrefKeys.h"
#include "progress/Skins.h"

namespace gr {

GR_REGISTER(ChooseSkinInLevel) {
    t.field("skins", &ChooseSkinInLevel::skins).count(kSkinCount);
}

void ChooseSkinInLevel::onCreated() {
    // A bad index is only logged; creation carries on with whatever storedSkin() returns.
    if (!isSkinIndex(prefs().getInt(prefkeys::kSkin)))
        trace().error("object '" + object().name + "': " + Registry::instance().nameOf(*this) + ": the stored \"Skin\" " +
                      std::to_string(prefs().getInt(prefkeys::kSkin)) + " is no skin index; skin 0 plays");
    currentSkin = storedSkin();
    // With currentSkin 2, entries 0, 1, 3, 4 and 5 go.
    for (int i = 0; i < static_cast<int>(skins.size()); ++i)
        if (i != currentSkin) destroy(skins[static_cast<size_t>(i)].get());
}

}  // namespace gr
