/*
 * Applies the keep-first rule with its own reference on creation, then at start sets point
 * filtering on each listed font.
 */
#include "flow/FontFix.h"

#include "flow/DontDestroyOnChange.h"
#include "platform/data/TypeBuilder.h"
#include "platform/ui/Fonts.h"

namespace gr {

GR_REGISTER(FontFix) { t.field("fonts", &FontFix::fonts); }

Ref<FontFix> FontFix::kept_;

void FontFix::onCreated() { keepFirstInstance(kept_, *this); }

void FontFix::onStart() {
    for (const std::string& font : fonts) setFontFilterPoint(font, true);
}

}  // namespace gr
