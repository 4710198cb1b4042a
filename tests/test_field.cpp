// SPDX-License-Identifier: GPL-3.0-or-later
// The field and the main window: the settle, the repaint, the layers, the
// input lock, the pause and what the main window's creation prepares.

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
#include "tests/support/game_fixture.h"
#include "toolkit/help.h"
#include "toolkit/paths.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QTextBrowser>

#include <cstdlib>
#include <functional>
#include <vector>

using gametest::GameTest;

namespace {

// Built with qRgb, so its alpha is 255. A field pixel has to be rebuilt from its red, green and
// blue before it is compared with this, or a different alpha alone would fail the check.
constexpr QRgb kGrey = qRgb(212, 208, 200);

// Both fields are drawn as eight lines of twelve characters, row 1 on top: a dot is a free cell, a
// digit an item kind. The result is compared as text, so each line needs its closing newline.
struct SettleCase {
    const char* what;
    const char* before;
    const char* after;
};

} // namespace

// Adds nothing to GameTest; it only gives these tests a suite name of their own.
class FieldTest : public GameTest {};

// Works on the cells alone: the test never calls startProgram, so the settle is checked here
// without any repaint.
TEST_F(FieldTest, SettleDropsEveryColumnKeepingItsOrder) {
    // In the third case column 12 holds 1, 2 and 3 on rows 1, 4 and 8. The 3 already lies on the
    // floor, and the others close up above it on rows 6 and 7, the 1 still over the 2. Column 1
    // shows the same with two items: 4 and 2 go from rows 1 and 6 to rows 7 and 8.
    const SettleCase cases[] = {
        {"items on rows 2 and 5 end on rows 7 and 8",
         "............\n"
         "3...........\n"
         "............\n"
         "............\n"
         "1...........\n"
         "............\n"
         "............\n"
         "............\n",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "3...........\n"
         "1...........\n"},
        {"a full column and an empty one stay as they are",
         "1...........\n"
         "2...........\n"
         "3...........\n"
         "4...........\n"
         "1...........\n"
         "2...........\n"
         "3...........\n"
         "4...........\n",
         "1...........\n"
         "2...........\n"
         "3...........\n"
         "4...........\n"
         "1...........\n"
         "2...........\n"
         "3...........\n"
         "4...........\n"},
        {"gaps everywhere, every column on its own",
         "4.....2....1\n"
         "............\n"
         "..3.........\n"
         ".1.....4...2\n"
         "............\n"
         "2.....1.....\n"
         "..........3.\n"
         "...........3\n",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "...........1\n"
         "4.....2....2\n"
         "213...14..33\n"},
        {"a floating item over a gap over the floor",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....4......\n"
         ".....3......\n"
         "............\n",
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         "............\n"
         ".....4......\n"
         ".....3......\n"},
    };
    for (const SettleCase& c : cases) {
        setField(c.before);
        SettleCells();
        // Comparing the whole field rather than one column also catches an item that is lost,
        // doubled or moved sideways.
        EXPECT_EQ(fieldText(), c.after) << c.what;
    }
}

namespace {

// The empty tile, or the sprite on fmAnim that the list of kinds names.
const tk::ImageView* cellPicture(Byte value) {
    // The empty value has no entry in kItemKinds and must be handled before the lookup below,
    // which would otherwise index in front of the table.
    if (value == kEmpty)
        return fmMain->imEmpty;
    // Kinds count from 1 and the table from 0, so kind 1 reads entry 0. The value must not exceed
    // kItemKindCount. Both branches read a form, so the program has to be started first.
    return &fmAnim->get<tk::ImageView>(QString::fromLatin1(kItemKinds[value - 1].sprite));
}

// Field pixels that differ from the picture of their cell's item (or the empty tile).
int pixelsNotFromTheirPicture() {
    // Compares with the pictures as they are at the moment of the call, so a test may repaint a
    // picture and still use this count.
    const tk::Bitmap32& field = fmMain->imField->bitmap();
    int wrong = 0;
    // Cells counts from 1 and takes the row first, while pixel counts from 0 and takes x first.
    // Cell (7, 2) therefore starts at x = 64 * 1 = 64 and y = 64 * 6 = 384.
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            const tk::Bitmap32& picture = cellPicture(Game.Cells(r, c))->bitmap();
            // Tiles are 64 by 64, and the whole pixel value is compared, alpha included. One
            // completely wrong cell adds 4096 to the count.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    if (field.pixel(64 * (c - 1) + x, 64 * (r - 1) + y) != picture.pixel(x, y))
                        ++wrong;
        }
    // A count instead of a yes or no lets the failure message tell a stray pixel from a whole cell
    // or field.
    return wrong;
}

} // namespace

TEST_F(FieldTest, RepaintReplacesEveryPixelOfEveryCellAndLeavesTheItemsBlended) {
    startProgram();
    // Indexed by cell value: entry 0 is the empty tile and entry k the picture of kind k. The
    // loops over the items start at 1 to leave the tile out.
    std::vector<const tk::ImageView*> pictures;
    for (int value = 0; value <= kItemKindCount; ++value)
        pictures.push_back(cellPicture(value));
    // Whatever mode the item pictures were left in, the repaint copies them
    // and puts them back to blending.
    for (tk::DrawMode before : {tk::DrawMode::Opaque, tk::DrawMode::Blend}) {
        // cellPicture hands out const pointers, hence the cast; the mode is changed on the
        // program's own pictures, the ones the repaint uses.
        for (int k = 1; k <= kItemKindCount; ++k)
            const_cast<tk::ImageView*>(pictures[k])->bitmap().setDrawMode(before);
        // If a picture with see-through pixels were blended instead of copied, the red would show
        // through and be counted as wrong.
        fmMain->imField->bitmap().fill(qRgb(255, 0, 0)); // no trace of this may survive
        // The top row floats, so the settle has work to do before the repaint: the 1 in column 1
        // drops from row 1 to row 5, onto the 4, 3 and 2 below it, and the 2 in column 2 falls to
        // row 8.
        setField("1234........\n"
                 "............\n"
                 "............\n"
                 "............\n"
                 "............\n"
                 "4...........\n"
                 "3..........4\n"
                 "2.1.......21\n");
        SettleAndRedraw();

        const tk::Bitmap32& field = fmMain->imField->bitmap();
        // Twelve columns of 64 and eight rows of 64. These are assertions because the pixel reads
        // below rely on this size.
        ASSERT_EQ(field.width(), 768);
        ASSERT_EQ(field.height(), 512);
        EXPECT_EQ(pixelsNotFromTheirPicture(), 0) << "pixels not copied from their cell's picture";
        // Around an item lies the empty tile's grey.
        EXPECT_EQ(qRgb(qRed(field.pixel(64 * 11, 64 * 7)), qGreen(field.pixel(64 * 11, 64 * 7)),
                       qBlue(field.pixel(64 * 11, 64 * 7))),
                  kGrey);
        for (int k = 1; k <= kItemKindCount; ++k)
            EXPECT_EQ(pictures[k]->bitmap().drawMode(), tk::DrawMode::Blend) << "item " << k;
    }
}

// A repaint copies only the cells whose picture changed, so whatever else
// happened to the field or the pictures since the last one must show.
TEST_F(FieldTest, RepaintAfterAnyChangeStillShowsEveryCellsPicture) {
    // Each case paints a known field, changes one thing, and repaints. The picture must then be
    // right, and the bitmap's revision tells whether the repaint wrote to it at all.
    startProgram();
    // Already settled, so nothing moves in the first repaint and a later difference comes from the
    // case's own change.
    constexpr const char* kField = "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "............\n"
                                   "4...........\n"
                                   "3.......1..4\n"
                                   "2.1.....2.21\n";
    // Declared ahead of the cases because one of their functions holds it by reference.
    tk::Bitmap32 red(64, 64);
    red.fill(qRgb(255, 0, 0));
    struct Between {
        const char* what;
        std::function<void()> happen;
        // Whether the second repaint has to write to the field. Only the case that changes nothing
        // expects false.
        bool fieldChanges;
    };
    // The set-down item at (7, 2) has a free cell below it and falls to row 8. Lifting the 2 at
    // (8, 9) lets the 1 above it drop, so two cells change. In the cases that draw on the field or
    // alter a picture the cells stay the same, and a repaint that compared cell values alone would
    // miss them.
    const Between cases[] = {
        {"nothing", [] {}, false},
        {"an item set down", [] { Game.Cells(7, 2) = 1; }, true},
        {"an item lifted", [] { Game.Cells(8, 9) = kEmpty; }, true},
        {"another drawing over a cell", [&] { fmMain->imField->bitmap().draw(64 * 3, 64 * 7, red); }, true},
        {"one field pixel",
         [] { fmMain->imField->bitmap().setPixel(64 * 11 + 5, 64 * 6 + 5, qRgb(0, 0, 255)); }, true},
        {"a new background", [] { fmMain->imField->setBitmap(DLLForm->imBG->bitmap()); }, true},
        {"an item's own picture",
         [] { const_cast<tk::ImageView*>(cellPicture(2))->bitmap().fill(qRgb(0, 255, 0)); }, true},
        {"the empty tile's picture",
         [] { const_cast<tk::ImageView*>(cellPicture(kEmpty))->bitmap().fill(qRgb(9, 9, 9)); }, true},
    };
    for (const Between& c : cases) {
        setField(kField);
        // Brings the field back in step after the previous case. Item and tile pictures that a
        // case filled with colour stay that way for the cases after it, which does no harm as the
        // check reads the current pictures.
        SettleAndRedraw();
        ASSERT_EQ(pixelsNotFromTheirPicture(), 0) << c.what;
        c.happen();
        // Read after the change, so that the case's own drawing doesn't count and only writes by
        // the repaint can move the revision.
        const quint64 before = fmMain->imField->bitmap().revision();
        SettleAndRedraw();
        EXPECT_EQ(pixelsNotFromTheirPicture(), 0) << "after " << c.what;
        // For the case with no change this demands an unchanged revision, which a repaint that
        // copied every cell each time would fail.
        EXPECT_EQ(fmMain->imField->bitmap().revision() != before, c.fieldChanges) << c.what;
    }
}

// Clicks mmEnabler different numbers of times and checks after each step the commands' enabled
// state and whether a real key press gets through.
TEST_F(FieldTest, TheInputLockTogglesTheFiveActionCommandsAndNothingElse) {
    startProgram();
    tk::MenuItem* five[] = {fmMain->mmPickUp, fmMain->mmUp, fmMain->mmBTLeft, fmMain->mmBTRight,
                            fmMain->mmDown};
    // mmLeft and mmRight are separate commands from mmBTLeft and mmBTRight and have to stay
    // enabled under the lock.
    tk::MenuItem* others[] = {fmMain->mmLeft, fmMain->mmRight, fmMain->mmTime, fmMain->mmPause,
                              fmMain->mmGame};
    int lefts = 0;
    // Replaces the command's own handler, so a key press only counts and no walk starts in the
    // middle of the test.
    fmMain->mmBTLeft->onClick = [&](tk::Component*) { ++lefts; };

    // Each step goes on from the state the last one left: one click locks, one more unlocks, two
    // bring it back to unlocked, three end locked.
    const struct {
        int clicks;
        bool unlocked;
    } steps[] = {{0, true}, {1, false}, {1, true}, {2, true}, {3, false}};
    for (const auto& step : steps) {
        for (int i = 0; i < step.clicks; ++i)
            fmMain->mmEnabler->click();
        EXPECT_EQ(fmMain->mmEnabler->checked(), step.unlocked);
        for (tk::MenuItem* item : five)
            EXPECT_EQ(item->enabled(), step.unlocked) << item->name().toStdString();
        for (tk::MenuItem* item : others)
            EXPECT_TRUE(item->enabled()) << item->name().toStdString();
        // The key reaches its command only while unlocked.
        lefts = 0;
        tktest::pressKey(Qt::Key_Left);
        EXPECT_EQ(lefts, step.unlocked ? 1 : 0);
    }
    // The keys carry no modifiers.
    fmMain->mmEnabler->click();
    ASSERT_TRUE(fmMain->mmBTLeft->enabled());
    lefts = 0;
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        tktest::pressKey(Qt::Key_Left, modifier);
    EXPECT_EQ(lefts, 0);
}

TEST_F(FieldTest, TheMainWindowsCreationPreparesKeysLayersFolderAndHelp) {
    startProgram();
    // Each command takes its key, without modifiers.
    const struct {
        tk::MenuItem* item;
        int qtKey;
    } keys[] = {{fmMain->mmBTLeft, Qt::Key_Left},  {fmMain->mmBTRight, Qt::Key_Right},
                {fmMain->mmUp, Qt::Key_Up},        {fmMain->mmDown, Qt::Key_Down},
                {fmMain->mmPickUp, Qt::Key_Space}, {fmMain->mmPause, Qt::Key_Pause},
                {fmMain->mmNewGame, Qt::Key_F2},   {fmMain->N2, Qt::Key_F1}};
    // The shortcut must equal the bare virtual key code, so a shortcut with a modifier added would
    // fail too.
    for (const auto& k : keys)
        EXPECT_EQ(k.item->shortCut(), tk::virtualKeyOf(k.qtKey)) << k.item->name().toStdString();

    EXPECT_TRUE(tk::Screen::instance().cursor(tk::kHandCursorSlot).has_value());
    EXPECT_FALSE(Session.IsWin9x);
    EXPECT_EQ(Session.ExeDir, tk::programDir());
    // The help path is made by appending a part that begins with its own separator, so the folder
    // must not end in one.
    EXPECT_FALSE(Session.ExeDir.endsWith('/'));
    EXPECT_EQ(tk::Help::instance().file(), Session.ExeDir + "\\Hlp\\Krshhelp.hlp");

    // Bottom to top: the carried item, the hero, the explosion.
    ASSERT_EQ(fmMain->imField->layerCount(), 3);
    EXPECT_EQ(NoshaLayer->index(), 0);
    EXPECT_EQ(ManLayer->index(), 1);
    EXPECT_EQ(ExploLayer->index(), 2);
    // The hero and the explosion start from the same corner, 625, 385, but differ in size.
    EXPECT_EQ(ManStartRect, (tk::FloatRect{625, 385, 717, 518}));
    EXPECT_EQ(NoshaStartRect, (tk::FloatRect{10, 10, 80, 80}));
    EXPECT_EQ(ExploStartRect, (tk::FloatRect{625, 385, 696, 485}));
    // With a master alpha of 255 the layer as a whole adds no fading, and the picture's own alpha
    // decides what shows through.
    for (tk::BitmapLayer* layer : {ManLayer, NoshaLayer, ExploLayer}) {
        EXPECT_EQ(layer->bitmap().drawMode(), tk::DrawMode::Blend);
        EXPECT_EQ(layer->bitmap().masterAlpha(), 255);
    }
    // Only the hero is seen at the start; the other two layers already have their first picture
    // but wait hidden.
    EXPECT_TRUE(ManLayer->visible());
    EXPECT_FALSE(NoshaLayer->visible());
    EXPECT_FALSE(ExploLayer->visible());
    EXPECT_EQ(ExploLayer->bitmap().image(), fmMain->imEx1->bitmap().image());
    EXPECT_EQ(NoshaLayer->bitmap().image(), fmMain->imNoshax->bitmap().image());

    // The field is 768 wide and placed at x = 1, which leaves one pixel on either side of 770. The
    // progress bar begins at 517 and is 9 high, which ends exactly at 526.
    EXPECT_EQ(fmMain->clientWidth(), 770);
    EXPECT_EQ(fmMain->clientHeight(), 526);
    EXPECT_EQ(fmMain->caption(), "Крушилон от Wexmoor");
}

TEST_F(FieldTest, TheMainWindowIsCentredAndThirteenPixelsHigh) {
    // The odd size makes the halving leave a remainder, which is what the tolerance of 1 below is
    // for.
    for (auto [w, h] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1281, 1025}}) {
        restart();
        // Has to come after the restart and before the start, because the window takes its place
        // from the screen size while the program starts.
        tk::Screen::instance().overrideSize(w, h);
        startProgram();
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // As much screen left of it as right, within the pixel an odd width leaves.
        const int leftGap = fmMain->left(), rightGap = w - fmMain->left() - fmMain->width();
        EXPECT_LE(std::abs(leftGap - rightGap), 1);
        // 13 pixels above the middle: 26 more below it than above.
        const int topGap = fmMain->top(), bottomGap = h - fmMain->top() - fmMain->height();
        // Moving up by 13 takes 13 from the upper gap and adds 13 to the lower one. With 61 spare
        // pixels the middle is at 30, the gaps become 17 and 44, and their difference of 27 is one
        // off 26.
        EXPECT_LE(std::abs(bottomGap - topGap - 26), 1);
    }
}

// Pairs each frame on fmAnim0 with its source on DLLForm. The names don't always match: imDown0
// comes from imBackside0, and the imExpl frames come from the imEx ones.
TEST_F(FieldTest, TheDerivedFramesAreExactCopiesOfTheSheet) {
    startProgram();
    const TDLLForm& s = *DLLForm;
    const TfmAnim0& a = *fmAnim0;
    const std::pair<const tk::ImageView*, const tk::ImageView*> copies[] = {
        {a.imKlimbL1, s.imKlimbL1},     {a.imKlimbL2, s.imKlimbL2},     {a.imKlimbL3, s.imKlimbL3},
        {a.imKlimbL4, s.imKlimbL4},     {a.imKlimbR1, s.imKlimbR1},     {a.imKlimbR2, s.imKlimbR2},
        {a.imKlimbR3, s.imKlimbR3},     {a.imKlimbR4, s.imKlimbR4},     {a.imLookatme0, s.imLookatme0},
        {a.imLookatme1, s.imLookatme1}, {a.imLookatme2, s.imLookatme2}, {a.imLookatme3, s.imLookatme3},
        {a.imThrowL, s.imThrowL},       {a.imThrowR, s.imThrowR},       {a.imDown0, s.imBackside0},
        {a.imDown1, s.imBackSide1},     {a.imExpl1, s.imEx1},           {a.imExpl2, s.imEx2},
        {a.imExpl3, s.imEx3},           {a.imExpl4, s.imEx4},           {a.imExpl5, s.imEx5},
        {a.imLeftDn, s.imLeftDn},       {a.imRightDn, s.imRightDn},
    };
    for (const auto& [copy, original] : copies) {
        // Two empty bitmaps would compare equal, so the source must hold something for the next
        // check to mean anything.
        EXPECT_FALSE(original->bitmap().empty()) << original->name().toStdString();
        EXPECT_EQ(copy->bitmap().image(), original->bitmap().image()) << copy->name().toStdString();
        EXPECT_EQ(copy->bitmap().drawMode(), tk::DrawMode::Blend) << copy->name().toStdString();
    }
    // Has no source in the list above, so it is only required to hold a picture.
    EXPECT_FALSE(a.imZont->bitmap().empty());
    EXPECT_EQ(fmMain->imYouWintxt->picture(), s.imYouWinTXT->picture());
    EXPECT_EQ(fmMain->imYouWintxt->picture().size(), QSize(768, 145));
}

// Runs the same clicks in a timed and an untimed game. In the untimed one neither button may
// change anything.
TEST_F(FieldTest, PauseStopsOnlyATimedGameAndContinueResumesIt) {
    for (bool timed : {true, false}) {
        // The function stands in for the player at the settings dialog: it sets the clock choice,
        // then confirms.
        startProgram([timed](TfmSettings& d) {
            d.cbByTime->setChecked(timed);
            d.btOK->click();
        });
        ASSERT_EQ(fmMain->lbTime->visible(), timed);
        ASSERT_EQ(fmMain->tmTime->enabled(), timed);

        // If a second press toggled the input lock again, the commands would come back to life
        // under the pause panel.
        for (int press = 1; press <= 2; ++press) { // pausing a paused game changes nothing
            fmMain->btPause->click();
            EXPECT_EQ(fmMain->pnPause->visible(), timed) << "press " << press;
            // False in both games for different reasons: the timed one has just stopped its clock,
            // the untimed one never had it running.
            EXPECT_FALSE(fmMain->tmTime->enabled());
            EXPECT_EQ(fmMain->mmUp->enabled(), !timed);
            EXPECT_EQ(fmMain->mmPickUp->enabled(), !timed);
        }
        // In the untimed game this continues something that was never paused, and must neither
        // start a clock nor lock the input.
        fmMain->btConti->click();
        EXPECT_FALSE(fmMain->pnPause->visible());
        EXPECT_EQ(fmMain->tmTime->enabled(), timed);
        EXPECT_TRUE(fmMain->mmUp->enabled());
        EXPECT_TRUE(fmMain->mmEnabler->checked());

        // Gives the next round a fresh program, so the settings dialog comes up again for the
        // other choice.
        restart();
    }
}

TEST_F(FieldTest, EveryWindowOfTheGameCarriesTheProgramIcon) {
    startProgram();
    // Null icons all share one cache key, so without this the comparison below could pass with no
    // icon anywhere.
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    const tk::Form* forms[] = {fmMain,  fmSound, fmAnim0, fmAnim,  fmExxit,   fmSettings, fmWinner,
                               fmNewGm, fmExit,  fmLoser, fmAbout, fmPictura, DLLForm};
    for (const tk::Form* form : forms) {
        ASSERT_NE(form, nullptr);
        // Equal cache keys mean the very same icon, not one that looks alike. In Qt a window
        // without an icon of its own reports the application's, so that passes as well.
        EXPECT_EQ(form->widget()->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey())
            << form->name().toStdString();
    }
}

TEST_F(FieldTest, TheMainWindowHasItsFrameMenuAndHiddenCommands) {
    startProgram();
    TfmMain& m = *fmMain;
    EXPECT_EQ(m.borderStyle(), tk::BorderStyle::Single);
    const Qt::WindowFlags flags = m.widget()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(m.menu(), m.MainMenu);

    // The menu as the player sees it, and the hidden commands behind it.
    const struct {
        tk::MenuItem* item;
        const char* caption;
        // Null marks an entry that sits directly on the menu bar, as all the hidden commands do.
        tk::MenuItem* parent;
        bool visible;
        bool checked;
    } items[] = {
        {m.mmGame, "Игра", nullptr, true, false},
        {m.mmNewGame, "Новая", m.mmGame, true, false},
        {m.N1, "-", m.mmGame, true, false},
        {m.mmExit, "Выход", m.mmGame, true, false},
        {m.mmOptions, "Опции", nullptr, true, false},
        {m.mmSound, "Звук", m.mmOptions, true, true},
        {m.mmHelp, "Справка", nullptr, true, false},
        {m.N2, "Содержание", m.mmHelp, true, false},
        {m.N3, "-", m.mmHelp, true, false},
        {m.N4, "О программе", m.mmHelp, true, false},
        {m.mmBTLeft, "MainLeft", nullptr, false, false},
        {m.mmBTRight, "MainRight", nullptr, false, false},
        {m.mmLeft, "Left", nullptr, false, false},
        {m.mmRight, "Right", nullptr, false, false},
        {m.mmPickUp, "PickUp", nullptr, false, false},
        {m.mmUp, "Up", nullptr, false, false},
        {m.mmDown, "mmDown", nullptr, false, false},
        {m.mmEnabler, "mmEnabler", nullptr, false, true},
        {m.mmTime, "mmTime", nullptr, false, false},
        {m.mmPause, "mmPause", nullptr, false, false},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.item->name().toStdString());
        EXPECT_EQ(i.item->caption(), i.caption);
        EXPECT_EQ(i.item->parentItem(), i.parent);
        EXPECT_EQ(i.item->visible(), i.visible);
        EXPECT_EQ(i.item->checked(), i.checked);
    }
    // Counts top-level entries only: Game, Options and Help plus the ten hidden commands. A new
    // hidden command changes this number.
    EXPECT_EQ(m.MainMenu->items().size(), 13u);

    // Only the clock runs after the first dialog chose a timed game (each
    // action's own tests time its ticks).
    for (const ActionTimer& t : ActionTimers())
        EXPECT_FALSE((m.*t.timer)->enabled()) << (m.*t.timer)->name().toStdString();
    // startProgram without a function of its own leads to a timed game, so the clock is the one
    // timer expected to run.
    EXPECT_TRUE(m.tmTime->enabled());

    // The controls that later actions place things on.
    EXPECT_EQ(m.imField->widget()->geometry(), QRect(1, 1, 768, 512));
    EXPECT_EQ(m.pbDestruct->widget()->geometry(), QRect(0, 517, 770, 9));
    EXPECT_EQ(m.lbTime->widget()->geometry(), QRect(632, 24, 128, 27));
    // The clock's geometry is relative to the field's container, not to the window: its right
    // edge, 632 + 128 = 760, lies 8 pixels inside the field's 768.
    EXPECT_EQ(m.lbTime->widget()->parentWidget(), m.imField->containerWidget());
    EXPECT_EQ(m.pnPause->widget()->geometry(), QRect(208, 148, 353, 217));
    EXPECT_EQ(m.Label1->caption(), "Пауза в игре");
    EXPECT_EQ(m.btConti->caption(), "Продолжить");
    EXPECT_EQ(m.lbTime->font().family(), "Liberation Mono");
    EXPECT_EQ(m.lbTime->font().pixelSize(), 21);
    EXPECT_EQ(m.pbDestruct->hint(), "Индикатор выполнения задания");
}

TEST_F(FieldTest, TheHelpFileBesideTheProgramOpensAtTopic50AndAMissingOneIsNamed) {
    startProgram();
    tk::Help& help = tk::Help::instance();
    help.showContext(50);
    // A help file that failed to open would be reported in a message, as the second half of the
    // test shows.
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(help.viewer(), nullptr);
    EXPECT_FALSE(help.viewer()->toPlainText().isEmpty());
    help.showContents();
    EXPECT_TRUE(messages().empty());
    // Opening the contents is recorded as a request for topic 0.
    EXPECT_EQ(help.requests().back(), (tk::HelpRequest{Session.ExeDir + "\\Hlp\\Krshhelp.hlp", 0}));

    // Closes the viewer of the good file so that the missing one is asked for from a clean start.
    help.closeViewer();
    help.setFile(Session.ExeDir + "\\Hlp\\Nowhere.hlp");
    help.showContext(50);
    // Exactly one message: the good file left none behind, and the missing one is reported once.
    // Asserted because the lines below read the first entry.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.contains("Nowhere.hlp")) << messages()[0].text.toStdString();
    EXPECT_EQ(messages()[0].caption, "Крушилон");
}

// The game decides from its own state; what the controls show is only shown.
// Each case moves or changes a control behind the game's back and checks
// that the rule it stands for decides as before.
TEST_F(FieldTest, TheRulesDecideFromTheGameNotFromWhatTheControlsShow) {
    using namespace fieldtest;
    // The hero stands on row 6, column 6, on two items. Facing left, the cell in front and the two
    // below it in column 5 are free, so an item put down there has two rows to fall.
    const Rows tower = "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       "............\n"
                       ".....H......\n"
                       ".....1......\n"
                       ".....1......\n";
    {
        SCOPED_TRACE("a timed game with its clock hidden still pauses");
        startProgram([](TfmSettings& d) {
            d.cbByTime->setChecked(true);
            d.btOK->click();
        });
        // Hides the label only; the game is still timed, and that alone must decide whether the
        // pause takes effect.
        fmMain->lbTime->setVisible(false);
        fmMain->btPause->click();
        EXPECT_TRUE(fmMain->pnPause->visible());
    }
    {
        SCOPED_TRACE("an untimed game with a clock shown does not");
        restart();
        startProgram([](TfmSettings& d) {
            d.cbByTime->setChecked(false);
            d.btOK->click();
        });
        fmMain->lbTime->setVisible(true);
        fmMain->btPause->click();
        EXPECT_FALSE(fmMain->pnPause->visible());
    }
    {
        SCOPED_TRACE("a progress bar that shows the goal reached wins nothing");
        // The blocks from here on carry on with the untimed game started above; none of them
        // restarts the program.
        fmMain->pbDestruct->setPosition(fmMain->pbDestruct->max());
        fmMain->btSay->click();
        EXPECT_FALSE(fmMain->imYouWintxt->visible());
        // The bar claims the goal while the game's own count stands at 1, and the win picture
        // follows the count.
        EXPECT_EQ(Game.Smashed, 1);
    }
    {
        SCOPED_TRACE("a falling item drawn elsewhere lands in its own row");
        // The last argument is the item the hero carries, kind 2, which is what must turn up in
        // the cell at the end.
        arrange(tower, kFacingLeft, 2);
        tktest::pressKey(Qt::Key_Space); // the front cell and the one below are free: it falls
        ASSERT_TRUE(fmMain->tmDrop->enabled());
        // Moves the picture near the top while the item is falling. A landing judged by the
        // picture's height would come late or in the wrong row.
        fmMain->imNoshax->setTop(1);
        advance(200);
        EXPECT_FALSE(fmMain->tmDrop->enabled());
        // The target row belongs to the game, so the item lands on the floor of column 5 wherever
        // its picture was.
        EXPECT_EQ(Game.DropToRow, 8);
        EXPECT_EQ(Game.Cells(8, 5), 2) << fieldText();
    }
    {
        SCOPED_TRACE("a hero layer drawn at the edge walks on");
        arrange(tower, kFacingLeft);
        // The layer is drawn in column 1 while the game still has the hero in column 6, with free
        // cells to the left. The running timer below shows that the step was accepted.
        ManLayer->setLocation(heroRect(1, 6));
        tktest::pressKey(Qt::Key_Left);
        EXPECT_TRUE(fmMain->tmMove->enabled());
    }
}
