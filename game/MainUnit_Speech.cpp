// SPDX-License-Identifier: GPL-3.0-or-later
// Idle animation, speech and win show.
#include "flow/NewUnit.h"
#include "flow/SetUnit.h"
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
    tk::Image* TDLLForm::* right;
    tk::Image* TDLLForm::* left;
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

} // namespace

void TfmMain::btSayClick(tk::Component*) {
    // A lost game and a game already won count nothing more: a late smash
    // must not start a second outcome.
    if (imYouWintxt->visible() || GameLost())
        return;
    // Under the difficulty dialog the game it belonged to has been given up.
    if (fmSettings->visible())
        return;
    // He looks at the player while he speaks, unless a climb, a step-down or
    // a fall shows its own picture.
    if (!MoveShowsOwnPictures())
        ManLayer->setBitmap(DLLForm->imFace->bitmap());
    // Each smash counts one towards the goal.
    ++Game.Smashed;
    pbDestruct->setPosition(Game.Smashed);
    // The goal reached, the clock stops and the game is won.
    if (Game.Smashed >= Session.DestroyGoal) {
        tmTime->setEnabled(false);
        btYouWin->click();
        return;
    }
    // One of the words, at random.
    const Word& word = kWords[std::size_t(Random(int(kWords.size())))];
    // Near the right edge the balloon opens to his left.
    const bool onLeft = Game.ManCol >= 10;
    imWord->setPictureFrom(*(DLLForm->*(onLeft ? word.left : word.right)));
    // The balloon at the height of his head, beside him.
    const tk::FloatRect& at = Game.ManRect;
    const int layerLeft = int(std::trunc(at.left));
    imWord->setTop(int(std::trunc(at.top)));
    imWord->setLeft(onLeft ? layerLeft - imWord->width() + 20 : layerLeft + ManLayer->bitmap().width() - 20);
    imWord->setVisible(true);
    // A file that cannot be opened leaves here with the error for the box.
    tk::MediaPlayer& player = *fmSound->mpSayWord;
    player.setWait(true);
    player.setFileName(Session.ExeDir + QStringLiteral("\\Snd\\") + QString::fromUtf8(word.name) +
                       QStringLiteral(".wav"));
    player.open();
    if (Session.SoundOn)
        player.play();
    // The balloon stays a fifth longer than the word sounds.
    const qint64 length = player.length();
    tmReturn->setInterval(int(length + length / 5));
    tmReturn->setEnabled(true);
}

void TfmMain::btYouWinClick(tk::Component*) {
    // The main window takes no more input until the win dialog.
    setEnabled(false);
    imYouWintxt->setVisible(true);
    // A move under way shows the pose when it ends.
    if (!MoveShowsOwnPictures())
        ManLayer->setBitmap(DLLForm->imYouWin->bitmap());
    // Low in the field the pose would stand behind the explosion.
    if (Game.ManRow >= 4 && Game.ManRow <= 7)
        ManLayer->bringToFront();
    if (Session.SoundOn)
        fmSound->mpYouWin->play();
    // Locked until the win dialog comes.
    mmEnabler->click();
    // The dialog comes after a pause, and no return to the standing pose before it.
    StopReturn();
    tmWaitFor->setEnabled(true);
}

void TfmMain::tmLookAtMeTimer(tk::Component*) {
    // The idle show is for an empty-handed hero on the top row of a game still
    // on: a lost game shows his back, as a won one its pose.
    if (Game.ManRow != 1 || imYouWintxt->visible() || GameLost() || (Game.NoshaHeld && Game.PickUpMode)) {
        tmLookAtMe->setEnabled(false);
        return;
    }
    tmLookAtMe->setInterval(100);
    // A walk cuts the cycle short.
    if (tmMove->enabled())
        Session.LookPhase = 8;
    // A look at the player, frame by frame, then four seconds standing.
    struct Phase {
        tk::ImageView* TfmAnim0::* sprite; // null: the standing sprite by Facing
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
    const Phase& phase = kPhases[Session.LookPhase % kPhases.size()];
    if (phase.sprite)
        ManLayer->setBitmap((fmAnim0->*phase.sprite)->bitmap());
    else
        ShowOnMan(StandingPicture(Game.Facing, false));
    tmLookAtMe->setInterval(phase.interval);
    Session.LookPhase = Byte((Session.LookPhase + 1) % kPhases.size());
}

void TfmMain::tmWaitForTimer(tk::Component*) {
    fmWinner->show();
    mmEnabler->click();
    tmWaitFor->setEnabled(false);
}
