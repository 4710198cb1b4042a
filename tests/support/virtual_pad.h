// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SDL's virtual game controller, for the tests that play with a controller.

#include <SDL.h>

namespace padtest {

// Every button and axis of a standard pad, plugged in while it lives. SDL's
// controller layer must be up (tk::Gamepad::startSdl).
class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool plugged() const { return joystick_ != nullptr; }
    void set(SDL_GameControllerButton button, bool down);
    void axis(SDL_GameControllerAxis axis, int value);
    void unplug();

private:
    SDL_Joystick* joystick_ = nullptr;
};

} // namespace padtest
