#include "flow/NewUnit.h"

TfmWinner* fmWinner = nullptr;

void TfmWinner::bindComponents() {
    Bevel1 = &get<tk::Bevel>("Bevel1");
    Label1 = &get<tk::Label>("Label1");
    Label2 = &get<tk::Label>("Label2");
    Label3 = &get<tk::Label>("Label3");
    bbYes = &get<tk::BitBtn>("bbYes");
    bbNo = &get<tk::BitBtn>("bbNo");
    bbDunno = &get<tk::BitBtn>("bbDunno");
}
