#include "toolkit/component.h"
#include "toolkit/mediaplayer.h"

namespace tk {
void registerMediaComponents(ComponentRegistry& registry) {
    registry.add<MediaPlayer>("TMediaPlayer");
}
} // namespace tk
