// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every visual control of the toolkit, with the stream properties each takes
// beyond the common ones of Control (Left, Top, Width, Height, Caption,
// Visible, Enabled, Hint, ShowHint, Cursor, Font.*, Color, TabOrder, …):
//
//   TButton       Default, Cancel, ModalResult (mrNone, mrOk, mrCancel, mrRetry, mrYes, mrNo), OnClick
//   TBitBtn       the same, Kind (bkCustom, bkOK, bkCancel, bkYes, bkNo), Glyph.Data, NumGlyphs,
//                 Layout (blGlyphLeft)
//   TLabel        Alignment (taLeftJustify, taCenter, taRightJustify), AutoSize (on unless False),
//                 Transparent, Layout (tlTop, tlCenter, tlBottom), WordWrap, OnClick
//   TStaticText   the same, BorderStyle (sbsNone, sbsSingle, sbsSunken)
//   TPanel        BevelOuter, BevelInner (bvNone, bvLowered, bvRaised), BevelWidth, BorderWidth,
//                 BorderStyle (bsNone, bsSingle), Alignment
//   TBevel        Shape (bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer),
//                 Style (bsLowered, bsRaised)
//   TRadioButton  Checked, OnClick
//   TCheckBox     Checked, State (cbUnchecked, cbChecked, cbGrayed), AllowGrayed, OnClick
//   TTrackBar     Min, Max, Position, LineSize, PageSize, Frequency, TickStyle (tsNone, tsAuto,
//                 tsManual), TickMarks (tmBottomRight, tmTopLeft, tmBoth), Orientation, OnChange
//   TSpinEdit     Value, MinValue, MaxValue, Increment, MaxLength, OnChange, OnExit
//   TProgressBar  Min, Max, Position, Smooth (True), Orientation (pbHorizontal, pbVertical)
//   TImage        Picture.Data, Transparent, AutoSize, OnClick
//   TImage32      Bitmap.Data, Bitmap.DrawMode (dmOpaque, dmBlend), Bitmap.MasterAlpha, AutoSize,
//                 BitmapAlign (baTopLeft), ScaleMode (smNormal), Scale (1), OnClick
//
// Values read from a stream never run a handler.

#include "toolkit/controls_buttons.h"
#include "toolkit/controls_image.h"
#include "toolkit/controls_range.h"
#include "toolkit/controls_text.h"
#include "toolkit/imageview.h"
