// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/AnimUn0.h"

#include "game/MainUnit.h"
#include "game/Vars.h"
#include "media/DLLFrm.h"

#include <new>

TfmAnim0* fmAnim0 = nullptr;

void TfmAnim0::FormCreate(tk::Component*) {
    // The sprite sheet, whose pictures this form and the main window take over.
    TDLLForm& sheet = *CreateSpriteSheet();

    // The field's background. Should the copy fail (only a lack of memory
    // could make it), the start-up goes on without it: the first level start
    // paints every cell over it anyway. Nothing but that failure is caught.
    try {
        fmMain->imField->setBitmap(sheet.imBG->bitmap());
    } catch (const std::bad_alloc&) {
    }

    // Exact copies, nothing flipped or recoloured.
    imKlimbL1->setBitmap(sheet.imKlimbL1->bitmap());
    imKlimbL2->setBitmap(sheet.imKlimbL2->bitmap());
    imKlimbL3->setBitmap(sheet.imKlimbL3->bitmap());
    imKlimbL4->setBitmap(sheet.imKlimbL4->bitmap());
    imKlimbR1->setBitmap(sheet.imKlimbR1->bitmap());
    imKlimbR2->setBitmap(sheet.imKlimbR2->bitmap());
    imKlimbR3->setBitmap(sheet.imKlimbR3->bitmap());
    imKlimbR4->setBitmap(sheet.imKlimbR4->bitmap());
    imLookatme0->setBitmap(sheet.imLookatme0->bitmap());
    imLookatme1->setBitmap(sheet.imLookatme1->bitmap());
    imLookatme2->setBitmap(sheet.imLookatme2->bitmap());
    imLookatme3->setBitmap(sheet.imLookatme3->bitmap());
    imThrowL->setBitmap(sheet.imThrowL->bitmap());
    imThrowR->setBitmap(sheet.imThrowR->bitmap());
    imDown0->setBitmap(sheet.imBackside0->bitmap());
    imDown1->setBitmap(sheet.imBackSide1->bitmap());
    imExpl1->setBitmap(sheet.imEx1->bitmap());
    imExpl2->setBitmap(sheet.imEx2->bitmap());
    imExpl3->setBitmap(sheet.imEx3->bitmap());
    imExpl4->setBitmap(sheet.imEx4->bitmap());
    imExpl5->setBitmap(sheet.imEx5->bitmap());
    imLeftDn->setBitmap(sheet.imLeftDn->bitmap());
    imRightDn->setBitmap(sheet.imRightDn->bitmap());

    // The main window's win banner.
    fmMain->imYouWintxt->setPictureFrom(*sheet.imYouWinTXT);
}
