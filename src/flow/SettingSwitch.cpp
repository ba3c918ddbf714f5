/*
 * Flips one stored choice per press and then reads it back for the text, so the label follows the
 * store and no copy is held here.
 */
#include "flow/SettingSwitch.h"

#include "platform/data/TypeBuilder.h"
#include "platform/ui/Text.h"

namespace gr {

GR_REGISTER(SettingSwitch) {
    t.field("setting", &SettingSwitch::setting);
    t.field("stateText", &SettingSwitch::stateText);
    t.op("Toggle", &SettingSwitch::toggle);
}

void SettingSwitch::onEnabled() { showState(); }

void SettingSwitch::toggle() {
    setComfort(setting, !comfortOn(setting));
    showState();
}

void SettingSwitch::showState() {
    if (Text* t = stateText.get()) t->setText(comfortOn(setting) ? "On" : "Off");
}

}  // namespace gr
