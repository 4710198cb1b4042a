// SPDX-License-Identifier: GPL-3.0-or-later
// formc decodes pictures with the very readers the game uses; the tools build
// compiles them from the toolkit's source rather than linking the game library.
#include "toolkit/pictures.cpp"
