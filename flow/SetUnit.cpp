// SPDX-License-Identifier: GPL-3.0-or-later
#include "flow/SetUnit.h"

#include "flow/ExxUnit.h"
#include "game/AnimUnit.h"
#include "game/MainUnit.h"
#include "game/Vars.h"
#include "toolkit/help.h"

#include <QLineEdit>

#include <algorithm>
#include <array>

// Collects the next game's item count, smash goal and time limit, and stores them in Session when
// btOK is clicked. The two mode buttons decide which half of the controls is live. A standard
// level is written into the same track bars that custom mode lets the player move, so btOKClick
// reads the counts from one place. The limit comes from the selected level's row or from the spin
// edits, and StartClock then sets the clock going.
TfmSettings* fmSettings = nullptr;

namespace {

constexpr int kHelpTopicControls = 50;
const QColor kClockFreshColor(0, 128, 0);

} // namespace

// One row of the standard levels.
struct TfmSettings::Level {
    // A pointer to member lets one static table name the buttons without a dialog at hand;
    // this->*level.button resolves it.
    tk::RadioButton* TfmSettings::* button;
    int items;
    int goal; // 0: the largest goal the items allow
    int minutes;
    const char* limitText;
};

// ClockText(5, 7, 3) gives 05:07.3. The tenths are not padded or cut, so they must be 0 to 9 to
// keep the width.
QString ClockText(int minutes, int seconds, int tenths) {
    return QStringLiteral("%1:%2.%3")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(tenths);
}

void StartClock(int minutes, int seconds) {
    Session.TimeMin = minutes;
    Session.TimeSec = seconds;
    Session.TimeTenths = 0;
    Session.ClockFresh = true;
    fmMain->lbTime->setCaption(ClockText(Session.TimeMin, Session.TimeSec, Session.TimeTenths));
    fmMain->lbTime->setFont(fmMain->lbTime->font(), kClockFreshColor);
    // mmTimeClick enables the timer and marks the game timed, which also shows lbTime, so the
    // values and the text are set before it.
    fmMain->mmTime->click();
}

namespace {

// The one-digit limits keep a leading space, so the read-outs line up.
const std::array<TfmSettings::Level, 4>& levels() {
    // The level buttons' handlers and the fallback in selectedLevel pick rows by index, so a
    // reordered table needs those indexes changed too.
    static const std::array<TfmSettings::Level, 4> table = {{
        {&TfmSettings::rbXpress, 6, 1, 1, " 1 мин"},
        {&TfmSettings::rbEasy, 10, 5, 5, " 5 мин"},
        {&TfmSettings::rbMedium, 40, 20, 15, "15 мин"},
        {&TfmSettings::rbHard, 60, 0, 30, "30 мин"},
    }};
    return table;
}

} // namespace

const TfmSettings::Level& TfmSettings::selectedLevel() const {
    for (const Level& level : levels())
        if ((this->*level.button)->checked())
            return level;
    return levels()[1]; // the group always has one selected; Easy is the default
}

void TfmSettings::applyLevel(const Level& level) {
    // The item count goes first because tbBeginChange derives the goal's maximum from it: Hard's
    // 60 items allow 55, which its goal of 0 then selects.
    tbBegin->setPosition(level.items);
    tbDestroy->setPosition(level.goal > 0 ? level.goal : tbDestroy->max());
    showLimit();
}

void TfmSettings::showLimit() {
    lbOgr->setCaption(cbByTime->checked() ? QString::fromUtf8(selectedLevel().limitText)
                                          : QStringLiteral("--"));
}

// --- Life of the dialog

void TfmSettings::FormCreate(tk::Component*) {
    // The spin edit keeps its MaxLength without handing it to its line; the
    // line itself must refuse a third digit.
    for (tk::SpinEdit* edit : {seMin, seSec})
        if (auto* line = edit->widget()->findChild<QLineEdit*>())
            line->setMaxLength(edit->maxLength());
    // pnAnim needs no buffering of its own: every widget here paints off-screen.
    fmAnim->btStartgame->click();
}

void TfmSettings::FormShow(tk::Component*) {
    tmHand->setEnabled(true);
}

void TfmSettings::FormHide(tk::Component*) {
    tmHand->setEnabled(false);
}

void TfmSettings::tmHandTimer(tk::Component*) {
    // Each tick flips both pictures, so they alternate only if they start with opposite
    // visibility.
    imFrm1->setVisible(!imFrm1->visible());
    imFrm2->setVisible(!imFrm2->visible());
}

void TfmSettings::FormCloseQuery(tk::Component*, bool& CanClose) {
    if (modalResult() == tk::ModalResult::Ok)
        return;
    // The close is refused before the question opens, so a "Нет" there leaves this dialog up; "Да"
    // ends the program.
    CanClose = false;
    btExit->click();
}

void TfmSettings::btExitClick(tk::Component*) {
    fmExxit->showModal();
}

void TfmSettings::Label16Click(tk::Component*) {
    tk::Help::instance().showContext(kHelpTopicControls);
}

// --- Modes and levels

void TfmSettings::rbStandClick(tk::Component*) {
    if (!rbStand->checked())
        return;
    // Only the active mode's time box reacts, so the mirrored copy never calls back.
    cbCusTime->onClick = nullptr;
    cbByTime->onClick = [this](tk::Component* sender) { cbByTimeClick(sender); };
    pnSettings->setEnabled(false);
    pnLevel->setEnabled(true);
    for (const Level& level : levels())
        (this->*level.button)->setEnabled(true);
    cbByTime->setEnabled(true);
    lbOgr->setEnabled(true);
    for (tk::Control* c :
         std::initializer_list<tk::Control*>{tbBegin, tbDestroy, cbCusTime, seMin, lbMinLb, seSec, lbSecLb})
        c->setEnabled(false);
    // The track bars may still hold custom numbers; the selected level decides again.
    applyLevel(selectedLevel());
}

void TfmSettings::rbCustomClick(tk::Component*) {
    if (!rbCustom->checked())
        return;
    // The bindings swap here: cbByTime becomes the silent mirror, so setting it from
    // cbCusTimeClick runs no handler.
    cbCusTime->onClick = [this](tk::Component* sender) { cbCusTimeClick(sender); };
    cbByTime->onClick = nullptr;
    pnSettings->setEnabled(true);
    pnLevel->setEnabled(false);
    for (const Level& level : levels())
        (this->*level.button)->setEnabled(false);
    cbByTime->setEnabled(false);
    lbOgr->setEnabled(false);
    tbBegin->setEnabled(true);
    tbDestroy->setEnabled(true);
    cbCusTime->setEnabled(true);
    // The box may carry a tick mirrored from the standard mode. The spin edits only follow its
    // state here and keep their values, whereas clicking the box on resets them.
    const bool timed = cbCusTime->checked();
    for (tk::Control* c : std::initializer_list<tk::Control*>{seMin, lbMinLb, seSec, lbSecLb})
        c->setEnabled(timed);
    // Called directly, so the goal's maximum and both captions match the bars even if neither has
    // moved.
    tbBeginChange(tbBegin);
    tbDestroyChange(tbDestroy);
}

void TfmSettings::rbXpressClick(tk::Component*) {
    if (rbXpress->checked())
        applyLevel(levels()[0]);
}

void TfmSettings::rbEasyClick(tk::Component*) {
    if (rbEasy->checked())
        applyLevel(levels()[1]);
}

void TfmSettings::rbMediumClick(tk::Component*) {
    if (rbMedium->checked())
        applyLevel(levels()[2]);
}

void TfmSettings::rbHardClick(tk::Component*) {
    if (rbHard->checked())
        applyLevel(levels()[3]);
}

// --- Time boxes

void TfmSettings::cbByTimeClick(tk::Component*) {
    const bool timed = cbByTime->checked();
    // Session.Timed and lbTime change at once, without waiting for btOK.
    SetTimed(timed);
    cbCusTime->setChecked(timed);
    showLimit();
}

void TfmSettings::cbCusTimeClick(tk::Component*) {
    const bool timed = cbCusTime->checked();
    seMin->setEnabled(timed);
    cbByTime->setChecked(timed);
    SetTimed(timed);
    lbMinLb->setEnabled(timed);
    seSec->setEnabled(timed);
    lbSecLb->setEnabled(timed);
    // Turning the limit on always starts from 30:00, replacing whatever was typed before.
    if (timed) {
        seMin->setValue(30);
        seSec->setValue(0);
    }
}

// --- Track bars

namespace {

QString withMax(int value, int max) {
    return value == max ? QStringLiteral("%1 (max)").arg(value) : QString::number(value);
}

} // namespace

void TfmSettings::tbBeginChange(tk::Component*) {
    // The goal stays at least five below the item count: 40 items allow 35. The goal's caption is
    // rebuilt because the maximum it is compared with has changed.
    tbDestroy->setMax(tbBegin->position() - 5);
    lbDestroy->setCaption(withMax(tbDestroy->position(), tbDestroy->max()));
    const int begin = tbBegin->position();
    if (begin == tbBegin->max()) {
        lbBegin->setCaption(QStringLiteral("%1 (max)").arg(begin));
    } else if (begin == tbBegin->min()) {
        lbBegin->setCaption(QStringLiteral("%1 (min)").arg(begin));
        // Fixed text, which holds while the bar's minimum is 6, since 6 - 5 leaves 1.
        lbDestroy->setCaption(QStringLiteral("1 (max)"));
    } else {
        lbBegin->setCaption(QString::number(begin));
    }
}

void TfmSettings::tbDestroyChange(tk::Component*) {
    lbDestroy->setCaption(withMax(tbDestroy->position(), tbDestroy->max()));
}

// --- Spin edits: typed text never leaves the ranges

void TfmSettings::seMinChange(tk::Component*) {
    // Only the lower bound is held here; btOKClick caps the minutes at 99.
    if (seMin->value() < 0)
        seMin->setValue(0);
}

void TfmSettings::seSecChange(tk::Component*) {
    if (seSec->value() > 59)
        seSec->setValue(59);
    else if (seSec->value() < 0)
        seSec->setValue(0);
}

// --- "Игра"

void TfmSettings::btOKClick(tk::Component*) {
    // Both counts are stored as Byte, so the bars' ranges must stay within 255. An untimed game
    // takes neither branch below and starts no clock.
    Session.BeginCount = Byte(tbBegin->position());
    Session.DestroyGoal = Byte(tbDestroy->position());
    if (rbStand->checked() && cbByTime->checked()) {
        StartClock(selectedLevel().minutes, 0);
    } else if (rbCustom->checked() && cbCusTime->checked()) {
        const int minutes = std::clamp(seMin->value(), 0, 99);
        const int seconds = std::clamp(seSec->value(), 0, 59);
        // A custom limit of 0:00 becomes 99:59, the longest the clamps allow, instead of a clock
        // with no time on it.
        if (minutes == 0 && seconds == 0)
            StartClock(99, 59);
        else
            StartClock(minutes, seconds);
    }
}
