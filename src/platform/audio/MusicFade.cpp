/*
 * Fades music in a coroutine that looks its source up afresh after each wait, as the source may
 * vanish meanwhile.
 */
#include "platform/audio/MusicFade.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace gr {

Sequence fadeOutAndRemove(Ref<AudioSource> music, float step) {
    while (AudioSource* source = music.get()) {
        // Tested before lowering, so from 0.5 with step 0.25 removal comes on the third pass,
        // about 0.2 s in.
        if (source->volume() <= 0) {
            SceneObject& carrier = source->object();
            carrier.scene().runtime().destroy(carrier);
            co_return;
        }
        source->setVolume(source->volume() - step);
        co_await seconds(0.1f);
    }
}

}  // namespace gr
