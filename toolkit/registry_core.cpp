#include "toolkit/component.h"

namespace tk {
void registerCoreComponents(ComponentRegistry&) {}
} // namespace tk
