// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/component.h"
#include "toolkit/mediaplayer.h"

namespace tk {
// Adds the media player class to the given registry as TMediaPlayer.
void registerMediaComponents(ComponentRegistry& registry) {
    registry.add<MediaPlayer>("TMediaPlayer");
}
} // namespace tk
