// The stored layout of TForm1: the window and its controls, in creation
// order, with every place, size, text and event binding.
#include "Unit1.h"

namespace {

// Data for the form's loader, which TForm1's constructor runs together with the tables of
// published fields and methods in Unit1.cpp. Handlers are bound by name, so a string such as
// "Button1Click" has to match an entry there. Both timers start disabled, and Button1Click enables
// them and replaces these intervals with the numbers in Edit1 and Edit3. A control shows its hint
// only with ShowHint true and ParentShowHint false, hence both on each entry and button.
const ComponentLayout kComponents[] = {
    {.Name = "Button1", .Class = TComponentClass::TButton,
     .Left = 80, .Top = 80, .Width = 73, .Height = 25,
     .Caption = "Пуск", .Hint = "Запуск снега", .ShowHint = true, .ParentShowHint = false,
     .TabOrder = 0, .OnClick = "Button1Click"},
    {.Name = "Edit1", .Class = TComponentClass::TEdit,
     .Left = 8, .Top = 8, .Width = 145, .Height = 21,
     .Hint = "Частота", .ShowHint = true, .ParentShowHint = false, .TabOrder = 1},
    {.Name = "Edit2", .Class = TComponentClass::TEdit,
     .Left = 8, .Top = 32, .Width = 145, .Height = 21,
     .Hint = "Количество точек", .ShowHint = true, .ParentShowHint = false, .TabOrder = 2},
    {.Name = "BitBtn1", .Class = TComponentClass::TBitBtn,
     .Left = 8, .Top = 80, .Width = 73, .Height = 25,
     .Caption = "Помощь", .Hint = "Вспомогательные материалы", .ShowHint = true,
     .ParentShowHint = false, .TabOrder = 3, .Kind = bkHelp, .WordWrap = true,
     .OnClick = "BitBtn1Click"},
    {.Name = "Edit3", .Class = TComponentClass::TEdit,
     .Left = 8, .Top = 56, .Width = 145, .Height = 21,
     .Hint = "Частота звука", .ShowHint = true, .ParentShowHint = false, .TabOrder = 4},
    {.Name = "Timer1", .Class = TComponentClass::TTimer,
     .Enabled = false, .Interval = 100, .OnTimer = "Timer1Timer"},
    {.Name = "XPManifest1", .Class = TComponentClass::TXPManifest},
    {.Name = "Timer2", .Class = TComponentClass::TTimer,
     .Enabled = false, .Interval = 500, .OnTimer = "Timer2Timer"},
};

}  // namespace

// Unit1.h declares this extern; without that declaration a namespace-scope const would be private
// to this file and the constructor could not link to it. Controls are scaled from these stored
// units: the entries and Button1 share a right edge, 8 + 145 = 80 + 73 = 153.
const FormLayout TForm1Layout = {
    .Name = "Form1",
    .Left = 192, .Top = 114, .Width = 169, .Height = 143,
    .Caption = "Velmora 1.0",
    .Color = clBlack,
    .Font = {.Name = "MS Sans Serif", .Height = -11, .Charset = DEFAULT_CHARSET,
             .Color = clWindowText},
    .Icon = ui::Icon::Program,
    .Components = kComponents,
};
