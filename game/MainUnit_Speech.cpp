// SPDX-License-Identifier: GPL-3.0-or-later
// Idle animation, speech and win show.
#include "flow/NewUnit.h"
#include "game/AnimUnit.h"
#include "game/MainUnit_Hero.h"
#include "media/AnimUn0.h"
#include "media/DLLFrm.h"
#include "media/SndUnit.h"

#include <array>
#include <cmath>

namespace {

struct Word {
    const char* name;
    tk::Image* TDLLForm::*right;
    tk::Image* TDLLForm::*left;
};

const std::array<Word, 9> kWords{{
    {"Брумзи1", &TDLLForm::imBrumziR, &TDLLForm::imBrumziL},
    {"Брумзи2", &TDLLForm::imBrumziR, &TDLLForm::imBrumziL},
    {"Брумзи3", &TDLLForm::imBrumziR, &TDLLForm::imBrumziL},
    {"Брумзи4", &TDLLForm::imBrumziR, &TDLLForm::imBrumziL},
    {"Qwenk1", &TDLLForm::imQwenkR, &TDLLForm::imQwenkL},
    {"Qwenk2", &TDLLForm::imQwenkR, &TDLLForm::imQwenkL},
    {"Qwenk3", &TDLLForm::imQwenkR, &TDLLForm::imQwenkL},
    {"Qwenk4", &TDLLForm::imQwenkR, &TDLLForm::imQwenkL},
    {"Bibabobu", &TDLLForm::imBibabobur, &TDLLForm::imBibabobuL},
}};

// The time-up leaves the clock at zero until the next game sets it again.
bool GameLost() {
    return fmMain->lbTime->visible() && TimeMin == 0 && TimeSec == 0 && TimeTenths == 0;
}

} // namespace

void TfmMain::btSayClick(tk::Component*) {
    // A lost game and a game already won count nothing more: a late smash
    // must not start a second outcome.
    if (imYouWintxt->visible() || GameLost())
        return;
    // 1.
    ManLayer->setBitmap(DLLForm->imFace->bitmap());
    // 2.
    pbDestruct->setPosition(pbDestruct->position() + 1);
    // 3.
    if (pbDestruct->position() == pbDestruct->max()) {
        tmTime->setEnabled(false);
        btYouWin->click();
        return;
    }
    // 4.
    const Word& word = kWords[std::size_t(Random(int(kWords.size())))];
    // 5.
    const bool onLeft = ManCol >= 10;
    imWord->setPicture((DLLForm->*(onLeft ? word.left : word.right))->picture());
    // 6.
    const tk::FloatRect& at = ManLayer->location();
    const int layerLeft = int(std::trunc(at.left));
    imWord->setTop(int(std::trunc(at.top)));
    imWord->setLeft(onLeft ? layerLeft - imWord->width() + 20 : layerLeft + ManLayer->bitmap().width() - 20);
    imWord->setVisible(true);
    // 7. A file that cannot be opened leaves here with the error for the box.
    tk::MediaPlayer& player = *fmSound->mpSayWord;
    player.setWait(true);
    player.setFileName(ExeDir + QStringLiteral("\\Snd\\") + QString::fromUtf8(word.name) +
                       QStringLiteral(".wav"));
    player.open();
    if (SoundOn)
        player.play();
    // 8. The balloon stays a fifth longer than the word sounds.
    const qint64 length = player.length();
    tmReturn->setInterval(int(length + length / 5));
    tmReturn->setEnabled(true);
}

void TfmMain::btYouWinClick(tk::Component*) {
    // 1.
    setEnabled(false);
    // 2.
    imYouWintxt->setVisible(true);
    // 3.
    ManLayer->setBitmap(DLLForm->imYouWin->bitmap());
    // 4. Low in the field the pose would stand behind the explosion.
    if (ManRow >= 4 && ManRow <= 7)
        ManLayer->bringToFront();
    // 5.
    if (SoundOn)
        fmSound->mpYouWin->play();
    // 6.
    mmEnabler->click();
    // 7.
    tmReturn->setEnabled(false);
    tmWaitFor->setEnabled(true);
}

void TfmMain::tmLookAtMeTimer(tk::Component*) {
    // 1.
    if (ManRow != 1 || imYouWintxt->visible() || (NoshaHeld && PickUpMode)) {
        tmLookAtMe->setEnabled(false);
        return;
    }
    // 2.
    tmLookAtMe->setInterval(100);
    // 3. A walk cuts the cycle short.
    if (tmMove->enabled())
        LookPhase = 8;
    // 4.
    struct Phase {
        tk::ImageView* TfmAnim0::*sprite; // null: the standing sprite by Facing
        int interval;
    };
    static const std::array<Phase, 9> kPhases{{
        {&TfmAnim0::imLookatme0, 100},
        {&TfmAnim0::imLookatme1, 100},
        {&TfmAnim0::imLookatme2, 100},
        {&TfmAnim0::imLookatme3, 1000},
        {&TfmAnim0::imLookatme3, 100},
        {&TfmAnim0::imLookatme2, 100},
        {&TfmAnim0::imLookatme1, 100},
        {&TfmAnim0::imLookatme0, 100},
        {nullptr, 4000},
    }};
    const Phase& phase = kPhases[LookPhase % kPhases.size()];
    if (phase.sprite)
        ManLayer->setBitmap((fmAnim0->*phase.sprite)->bitmap());
    else
        ShowOnMan(StandingPicture(Facing, false));
    tmLookAtMe->setInterval(phase.interval);
    LookPhase = Byte((LookPhase + 1) % kPhases.size());
}

void TfmMain::tmWaitForTimer(tk::Component*) {
    fmWinner->show();
    mmEnabler->click();
    tmWaitFor->setEnabled(false);
}
