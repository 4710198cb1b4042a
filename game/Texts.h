// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's words for what the toolkit says on its behalf: the help
// viewer's buttons and boxes, and the line printed when there is no display.

#include "toolkit/display.h"
#include "toolkit/help.h"

tk::HelpTexts GameHelpTexts();
tk::DisplayTexts GameDisplayTexts();
