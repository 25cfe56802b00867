#pragma once

namespace slate::audio {

// On machines without a sound card ALSA prints its own lines straight to stderr before our one
// friendly "No sound device" line; this sends them to the log at debug level instead. Harmless
// where ALSA is not installed.
void routeAlsaMessagesToLog();

} // namespace slate::audio
