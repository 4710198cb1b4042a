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
#include "toolkit/help.h"
#include "toolkit/screen.h"

#include <stdexcept>

namespace gametest {

void confirmSettings(TfmSettings& dialog) {
    dialog.btOK->click();
}

namespace {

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
    Facing = 0;
    ManRect = NoshaRect = ManStartRect = NoshaStartRect = ExploStartRect = {};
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
    RandSeed(kSeed);
}

void GameTest::TearDown() {
    tk::Help::instance().closeViewer();
    tk::Help::instance().clearRequests();
    ToolkitTest::TearDown();
    tk::audio::Output::setCurrent(nullptr);
    audio.reset();
    ResetVars();
    forgetForms();
}

void GameTest::answerSettings(SettingsAnswer answer) {
    answerModal([answer = std::move(answer)](tk::Form& form) {
        auto* dialog = dynamic_cast<TfmSettings*>(&form);
        if (!dialog)
            throw tk::HeadlessError(("expected the difficulty dialog, got " + form.name()).toStdString());
        answer(*dialog);
    });
}

void GameTest::startProgram(SettingsAnswer answer) {
    answerSettings(std::move(answer));
    CreateForms();
}

void GameTest::startLevel(SettingsAnswer answer) {
    answerSettings(std::move(answer));
    fmAnim->btStartgame->click();
}

std::string GameTest::fieldText() {
    std::string text;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            const Byte v = Cells(r, c);
            text += v == kEmpty ? '.' : char('0' + v);
        }
        text += '\n';
    }
    return text;
}

void GameTest::setField(const std::string& text) {
    Cells.clear();
    int r = 1, c = 1;
    for (char ch : text) {
        if (ch == '\n') {
            if (c != kCols + 1)
                throw std::invalid_argument("a field line must hold 12 cells");
            ++r;
            c = 1;
            continue;
        }
        if (ch == ' ')
            continue;
        if (r > kRows || c > kCols)
            throw std::invalid_argument("the field has 8 rows of 12 cells");
        if (ch != '.' && (ch < '1' || ch > '4'))
            throw std::invalid_argument("a cell is '.' or 1 to 4");
        Cells(r, c) = ch == '.' ? kEmpty : Byte(ch - '0');
        ++c;
    }
    if (r != kRows + 1)
        throw std::invalid_argument("the field has 8 rows");
}

} // namespace gametest
