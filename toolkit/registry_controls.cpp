#include "toolkit/component.h"

namespace tk {
void registerControlComponents(ComponentRegistry&) {}
} // namespace tk
