// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's start-up, shared by the entry and the tests.

// Creates the twelve forms in their fixed order. Creating the difficulty
// dialog already runs the first level start with its modal dialog.
void CreateForms();
