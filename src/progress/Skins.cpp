/*
 * Range-checks the stored skin on every read, so callers can index six-entry lists with it.
 */
#include "progress/Skins.h"

#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "progress/PrefKeys.h"

namespace gr {

int storedSkin() {
    const int skin = prefs().getInt(prefkeys::kSkin);
    return isSkinIndex(skin) ? skin : 0;
}

}  // namespace gr
