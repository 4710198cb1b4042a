// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/virtual_pad.h"

#include <cstdio>

namespace padtest {

// Attaches a virtual game controller to SDL, opens it and passes button and axis states to it
// until it is detached. If attaching or opening fails, joystick_ stays null and plugged() tells
// the test so.
VirtualPad::VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Krshln test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device >= 0)
        joystick_ = SDL_JoystickOpen(device);
    if (!joystick_)
        std::fprintf(stderr, "no virtual controller: %s\n", SDL_GetError());
}

void VirtualPad::set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::axis(SDL_GameControllerAxis axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
}

void VirtualPad::unplug() {
    if (!joystick_)
        return;
    // The ID is read while the joystick is still open. Detaching needs a device index, which can
    // shift as devices come and go, so the loop finds it again by this ID.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id)
            SDL_JoystickDetachVirtual(i);
}

} // namespace padtest
