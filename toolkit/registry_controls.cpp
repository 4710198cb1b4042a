// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/component.h"
#include "toolkit/controls.h"

namespace tk {

// Ties control classes to the names they are registered under in the registry the caller passes
// in. A name need not follow its class: ImageView goes in as TImage32, next to Image as TImage.
void registerControlComponents(ComponentRegistry& registry) {
    registry.add<Button>("TButton");
    registry.add<BitBtn>("TBitBtn");
    registry.add<Label>("TLabel");
    registry.add<StaticText>("TStaticText");
    registry.add<Panel>("TPanel");
    registry.add<Bevel>("TBevel");
    registry.add<RadioButton>("TRadioButton");
    registry.add<CheckBox>("TCheckBox");
    registry.add<TrackBar>("TTrackBar");
    registry.add<SpinEdit>("TSpinEdit");
    registry.add<ProgressBar>("TProgressBar");
    registry.add<Image>("TImage");
    registry.add<ImageView>("TImage32");
}

} // namespace tk
