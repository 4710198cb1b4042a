// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/game_fixture.h"

#include "Program.h"
#include "flow/AbUnit.h"
#include "flow/ExUnit.h"
#include "flow/ExxUnit.h"
#include "flow/LoseUnit.h"
#include "flow/NewUnit.h"
#include "flow/NwGmUnit.h"
#include "flow/PicUnit.h"
#include "game/AnimUnit.h"
#include "media/AnimUn0.h"
#include "media/DLLFrm.h"
#include "media/SndUnit.h"
#include "tests/support/field_fixture.h"
#include "toolkit/help.h"
#include "toolkit/screen.h"

#include <stdexcept>

namespace gametest {

void confirmSettings(TfmSettings& dialog) {
    dialog.btOK->click();
}

// `timed` is captured by value because the answer runs later, when the dialog is up.
SettingsAnswer game(bool timed) {
    return [timed](TfmSettings& d) {
        d.cbByTime->setChecked(timed);
        d.btOK->click();
    };
}

bool actionKeysLive() {
    TfmMain& m = *fmMain;
    int live = 0;
    for (tk::MenuItem* item : {m.mmPickUp, m.mmUp, m.mmBTLeft, m.mmBTRight, m.mmDown})
        live += item->enabled() ? 1 : 0;
    // A mixed state, such as 3 of 5, records a failure but lets the test go on, and the function
    // then answers false.
    EXPECT_TRUE(live == 0 || live == 5) << "the five commands must switch together";
    return live == 5;
}

namespace {

// Clears the pointers and rectangles only; nothing is deleted here.
void forgetForms() {
    fmMain = nullptr;
    fmSound = nullptr;
    fmAnim0 = nullptr;
    fmAnim = nullptr;
    fmExxit = nullptr;
    fmSettings = nullptr;
    fmWinner = nullptr;
    fmNewGm = nullptr;
    fmExit = nullptr;
    fmLoser = nullptr;
    fmAbout = nullptr;
    fmPictura = nullptr;
    DLLForm = nullptr;
    ManLayer = NoshaLayer = ExploLayer = nullptr;
    ManStartRect = NoshaStartRect = ExploStartRect = {};
}

} // namespace

void GameTest::SetUp() {
    ToolkitTest::SetUp();
    tk::Application::instance().setTitle(QStringLiteral("Крушилон"));
    tk::Screen::instance().overrideSize(kScreenWidth, kScreenHeight);
    audio = std::make_unique<tk::audio::CaptureOutput>();
    tk::audio::Output::setCurrent(audio.get());
    ResetVars();
    forgetForms();
    // The fixed seed makes each test start from the same random sequence.
    RandSeed(kSeed);
}

void GameTest::TearDown() {
    tk::Help::instance().closeViewer();
    tk::Help::instance().clearRequests();
    ToolkitTest::TearDown();
    // The output is detached before `audio` is reset, or the current output would point at a
    // destroyed object.
    tk::audio::Output::setCurrent(nullptr);
    audio.reset();
    ResetVars();
    forgetForms();
}

// If another form turns up when the answer is used, the cast gives null and the error names that
// form.
void GameTest::answerSettings(SettingsAnswer answer) {
    answerModal([answer = std::move(answer)](tk::Form& form) {
        auto* dialog = dynamic_cast<TfmSettings*>(&form);
        if (!dialog)
            throw tk::HeadlessError(("expected the difficulty dialog, got " + form.name()).toStdString());
        answer(*dialog);
    });
}

void GameTest::startProgram(SettingsAnswer answer) {
    // The answer must be waiting before the forms are created, because the dialog is modal and
    // would find nobody to answer it.
    answerSettings(std::move(answer));
    CreateForms();
}

void GameTest::startLevel(SettingsAnswer answer) {
    answerSettings(std::move(answer));
    // Needs `fmAnim`, so the forms must have been created first.
    fmAnim->btStartgame->click();
}

std::string GameTest::fieldText() {
    return fieldtest::cellsText();
}

void GameTest::setField(const std::string& text) {
    // The returned cell is dropped: an 'H' in the text does not move the hero.
    fieldtest::arrangeCells(text);
}

} // namespace gametest
