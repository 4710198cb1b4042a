#include "flow/ExUnit.h"

TfmExit* fmExit = nullptr;

void TfmExit::bindComponents() {
    Bevel1 = &get<tk::Bevel>("Bevel1");
    Label3 = &get<tk::Label>("Label3");
    bbYes = &get<tk::BitBtn>("bbYes");
    bbNo = &get<tk::BitBtn>("bbNo");
}
