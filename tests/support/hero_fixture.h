// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hero's moves tested on small fields: the game started, the edge beep
// watched, the invariants checked, the pictures of his layer named.

#include "game/AnimUnit.h"
#include "media/AnimUn0.h"
#include "media/SndUnit.h"
#include "tests/support/field_fixture.h"
#include "tests/support/game_fixture.h"

#include <string>
#include <vector>

namespace fieldtest {

class HeroTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startProgram();
        ASSERT_TRUE(fmSound->mpBeep->isOpen());
    }

    // The beep sounds from now on only if something plays it again.
    static void silenceBeep() {
        fmSound->mpBeep->stop();
        fmSound->mpBeep->rewind();
    }
    static bool beeped() { return fmSound->mpBeep->mode() == tk::MediaMode::Playing; }

    static void expectInvariants(int items) {
        for (const std::string& fault : checkInvariants(items))
            ADD_FAILURE() << fault << "\n" << cellsText();
    }

    // Stands the hero on the picture's 'H' cell; answers the items in play.
    static int setUp(const Rows& field, Byte facing, Byte carried = 0) {
        arrange(field, facing, carried);
        silenceBeep();
        return Game.Cells.count() + (carried ? 1 : 0);
    }

    // Every picture the hero's layer shows when he walks, climbs, steps down or falls.
    static std::vector<tk::ImageView*> heroPictures() {
        auto* a = fmAnim;
        auto* z = fmAnim0;
        return {a->imLeftA,
                a->imLeftB,
                a->imLeftC,
                a->imRightA,
                a->imRightB,
                a->imRightC,
                a->imLe,
                a->imRi,
                a->CarryLeftFrame1,
                a->CarryLeftFrame2,
                a->CarryRightFrame1,
                a->CarryRightFrame2,
                z->imKlimbL1,
                z->imKlimbL2,
                z->imKlimbL3,
                z->imKlimbL4,
                z->imKlimbR1,
                z->imKlimbR2,
                z->imKlimbR3,
                z->imKlimbR4,
                z->imDown1,
                z->imDown0,
                z->imZont,
                z->imThrowL,
                z->imThrowR};
    }
    // Which of them the hero's layer shows, or null.
    static tk::ImageView* shownPicture() {
        for (tk::ImageView* sprite : heroPictures())
            if (shows(*ManLayer, sprite))
                return sprite;
        return nullptr;
    }
    static std::string shownName() {
        const tk::ImageView* shown = shownPicture();
        return shown ? shown->name().toStdString() : "(another picture)";
    }
};

} // namespace fieldtest
