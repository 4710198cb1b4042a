// SPDX-License-Identifier: GPL-3.0-or-later
// The game commands.
#include "flow/AbUnit.h"
#include "flow/ExUnit.h"
#include "flow/NwGmUnit.h"
#include "game/MainUnit.h"
#include "toolkit/help.h"

namespace {

// A confirmation stands over the disabled main window. A timed game has been
// paused by its menu already; an untimed one goes on, so its keys are locked
// until the answer.
void AskOverMainWindow(TfmMain& m, tk::Form& confirmation) {
    m.setEnabled(false);
    if (!Session.Timed)
        m.mmEnabler->click();
    confirmation.show();
}

} // namespace

// Opening any of the three menus pauses a game against the clock; so do F1
// and F2, whose parent menu is clicked before the item.
void TfmMain::mmGameClick(tk::Component*) {
    btPause->click();
}

void TfmMain::mmOptionsClick(tk::Component*) {
    btPause->click();
}

void TfmMain::mmHelpClick(tk::Component*) {
    btPause->click();
}

// Pressed again, the Pause key keeps the game paused: only "Продолжить"
// resumes (it has the focus, so Enter and Space do as well).
void TfmMain::mmPauseClick(tk::Component*) {
    btPause->click();
}

void TfmMain::mmNewGameClick(tk::Component*) {
    AskOverMainWindow(*this, *fmNewGm);
}

void TfmMain::mmExitClick(tk::Component*) {
    AskOverMainWindow(*this, *fmExit);
}

void TfmMain::mmSoundClick(tk::Component*) {
    mmSound->setChecked(!mmSound->checked());
    Session.SoundOn = mmSound->checked();
}

void TfmMain::N2Click(tk::Component*) {
    tk::Help::instance().showContents();
}

void TfmMain::N4Click(tk::Component*) {
    fmAbout->showModal();
}

void TfmMain::ApplicationEvents1Minimize(tk::Component*) {
    if (Session.Timed)
        btPause->click();
}

// The field, the win banner and the clock. The box does not pause: the clock
// and the hero's timers run on behind it.
void TfmMain::imFieldClick(tk::Component*) {
    tk::Application::instance().showMessage(QStringLiteral("Управление - клавиши со стрелками и пробел"));
}

void TfmMain::FormCloseQuery(tk::Component*, bool& CanClose) {
    // A game against the clock stops while the question is asked.
    if (Session.Timed)
        btPause->click();
    // The window stays; the exit question decides.
    CanClose = false;
    mmExit->click();
}
