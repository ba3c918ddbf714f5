/*
 * Reads the stored scheme number at start and switches the two decoration objects as a pair, so
 * that 0 and 1 each show one variant and hide the other.
 */
#include "flow/MenuChooseScheme.h"

#include "progress/PrefKeys.h"
#include "platform/data/GameApi.h"
#include "platform/data/TypeBuilder.h"

namespace gr {

GR_REGISTER(MenuChooseScheme) {
    t.field("orangeScheme", &MenuChooseScheme::orangeScheme);
    t.field("blueScheme", &MenuChooseScheme::blueScheme);
}

void MenuChooseScheme::onStart() {
    if (prefs().getInt(prefkeys::kScheme) == 0) {
        setShown(blueScheme, false);
        setShown(orangeScheme, true);
    }
    if (prefs().getInt(prefkeys::kScheme) == 1) {
        setShown(blueScheme, true);
        setShown(orangeScheme, false);
    }
}

}  // namespace gr
