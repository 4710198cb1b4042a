// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/application.h"
#include "toolkit/component.h"
#include "toolkit/menu.h"
#include "toolkit/timer.h"

namespace tk {
// Registers the timer, menu and application-event classes in the caller's registry, each under its
// class name with a T in front.
void registerCoreComponents(ComponentRegistry& registry) {
    registry.add<Timer>(QStringLiteral("TTimer"));
    registry.add<MainMenu>(QStringLiteral("TMainMenu"));
    registry.add<MenuItem>(QStringLiteral("TMenuItem"));
    registry.add<ApplicationEvents>(QStringLiteral("TApplicationEvents"));
}
} // namespace tk
