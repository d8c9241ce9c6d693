// The main form: three entries for the snowfall period, the dot count and the
// beep period, the start and help buttons, and the two timers of the show.
#pragma once

#include "classlib/Classlib.h"

class TForm1 : public TForm {
 public:  // Components, as the stored layout names them
  TTimer* Timer1 = nullptr;
  TXPManifest* XPManifest1 = nullptr;
  TButton* Button1 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TTimer* Timer2 = nullptr;
  TEdit* Edit3 = nullptr;

  // Event handlers
  void Timer1Timer(TObject* Sender);
  void Button1Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void Timer2Timer(TObject* Sender);

  explicit TForm1(TComponent* Owner);
};

extern TForm1* Form1;

// The form's stored layout.
extern const FormLayout TForm1Layout;
