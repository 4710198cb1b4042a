// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole game built headless for one test: virtual clock, no sound device,
// the start-up the entry runs, and answers for the modal difficulty dialog.

#include "flow/SetUnit.h"
#include "game/MainUnit.h"
#include "game/Vars.h"
#include "tests/support/toolkit_fixture.h"
#include "toolkit/audio.h"

#include <functional>
#include <memory>
#include <string>

namespace gametest {

using SettingsAnswer = std::function<void(TfmSettings&)>;

// "Игра" at once: the dialog keeps whatever it shows.
void confirmSettings(TfmSettings& dialog);
// "Игра" for the level the dialog shows, against the clock or not.
SettingsAnswer game(bool timed);

// The five action commands answer their keys (they switch only together).
bool actionKeysLive();

class GameTest : public tktest::ToolkitTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The next difficulty dialog is handed to `answer`, which must close it
    // (or let it be closed by a termination).
    void answerSettings(SettingsAnswer answer);
    // Runs the start-up of the program; the first difficulty dialog is
    // answered by `answer`.
    void startProgram(SettingsAnswer answer = confirmSettings);
    // Starts the next level as the game does (a click on btStartgame).
    void startLevel(SettingsAnswer answer = confirmSettings);

    // Tears the whole game down and starts afresh (for tables of whole runs).
    void restart() {
        TearDown();
        SetUp();
    }

    // The field in the text of the field fixtures (fieldtest::Rows).
    static std::string fieldText();
    // Fills Cells from such a text (a hero's mark stays an empty cell);
    // throws on a malformed picture.
    static void setField(const std::string& text);

    // The sound heard so far; the game never reaches a real device.
    std::unique_ptr<tk::audio::CaptureOutput> audio;
    // The screen the game sees, unless a test overrides it.
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;
    // The generator's seed for every test; a test may reseed.
    static constexpr std::uint32_t kSeed = 20261218;
};

} // namespace gametest
