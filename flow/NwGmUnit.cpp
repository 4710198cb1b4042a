#include "flow/NwGmUnit.h"

TfmNewGm* fmNewGm = nullptr;

void TfmNewGm::bindComponents() {
    Bevel1 = &get<tk::Bevel>("Bevel1");
    Label3 = &get<tk::Label>("Label3");
    bbYes = &get<tk::BitBtn>("bbYes");
    bbNo = &get<tk::BitBtn>("bbNo");
}
