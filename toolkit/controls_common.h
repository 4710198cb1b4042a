// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers the visual controls share: running a player's action through the
// application's handler guard, and reading the enumerations of their streams.

#include "toolkit/bitmap32.h"
#include "toolkit/component.h"
#include "toolkit/form.h"

#include <functional>

class QWidget;

namespace tk {

// A click, key or drag by the player: runs through the application's guard,
// so an exception is shown in a message box and the game goes on.
void runUserAction(const std::function<void()>& action);
void runUserHandler(const Handler& handler, Component* sender);

DrawMode drawModeFromValue(const QString& path, const stream::Value& value);
// mrNone, mrOk, … or the plain number.
ModalResult modalResultFromValue(const QString& path, const stream::Value& value);
// Accepts only the identifier `expected` (the one setting this toolkit supports).
void requireIdent(const QString& path, const stream::Value& value, const char* expected);
// One identifier of `names` (in order: 0, 1, 2, …); throws PropertyError otherwise.
int enumValue(const QString& path, const stream::Value& value, std::initializer_list<const char*> names);

// Controls without a window of their own (labels, bevels, pictures) lie below
// every windowed sibling, in the order they were made.
void stackAsGraphic(QWidget* widget);

} // namespace tk
