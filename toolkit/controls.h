#pragma once
// Every visual control of the toolkit.

#include "toolkit/controls_buttons.h"
#include "toolkit/controls_image.h"
#include "toolkit/controls_range.h"
#include "toolkit/controls_text.h"
#include "toolkit/imageview.h"
