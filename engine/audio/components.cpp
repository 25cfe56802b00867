/*
 * Makes the audio source component known to the registry by name.
 */
#include "engine/audio/components.h"

#include "engine/audio/audio.h"

#include "engine/core/registry.h"

namespace slate {

void registerAudioComponents(Registry& registry) {
    registry.add<AudioSource>("AudioSource");
}

} // namespace slate
