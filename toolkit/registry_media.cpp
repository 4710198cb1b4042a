#include "toolkit/component.h"

namespace tk {
void registerMediaComponents(ComponentRegistry&) {}
} // namespace tk
