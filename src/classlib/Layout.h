// A form's stored layout: plain data, naming each component's class, its
// stored values and its event handlers. The loader (Loader.h) builds the
// components from it; the layout itself knows no component.
#pragma once

#include <cstdint>
#include <span>

#include "Graphics.h"

enum class TComponentClass { TButton, TEdit, TBitBtn, TTimer, TXPManifest };

// The stock glyph of a bitmap button: bkHelp shows a question mark.
enum TBitBtnKind { bkCustom, bkHelp };

struct ComponentLayout {
  const char* Name = "";
  TComponentClass Class = TComponentClass::TButton;
  // Controls
  int Left = 0, Top = 0, Width = 0, Height = 0;
  const char* Caption = "";
  const char* Hint = "";
  bool ShowHint = false;
  bool ParentShowHint = true;
  int TabOrder = -1;
  TBitBtnKind Kind = bkCustom;
  bool WordWrap = false;
  const char* OnClick = nullptr;
  // Timers
  bool Enabled = true;
  std::uint32_t Interval = 1000;
  const char* OnTimer = nullptr;
};

// Where a stored component or form stands, as the platform takes it.
template <typename Stored>
ui::Rect BoundsOf(const Stored& stored) {
  return {stored.Left, stored.Top, stored.Width, stored.Height};
}

struct FontLayout {
  const char* Name = "";
  int Height = 0;
  TFontCharset Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
};

struct FormLayout {
  const char* Name = "";
  int Left = 0, Top = 0, Width = 0, Height = 0;
  const char* Caption = "";
  TColor Color = clBlack;
  FontLayout Font;
  ui::Icon Icon = ui::Icon::None;  // one of the icons the program carries
  std::span<const ComponentLayout> Components;
};
