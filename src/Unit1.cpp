// The main form's event handlers: the start command, the snowfall tick, the
// beep tick and the help message.
#include "Unit1.h"

TForm1* Form1 = nullptr;

namespace {

const PublishedInterface& TForm1Published() {
  static const PublishedInterface published = {
      .Fields = {Field("Timer1", &TForm1::Timer1), Field("XPManifest1", &TForm1::XPManifest1),
                 Field("Button1", &TForm1::Button1), Field("Edit1", &TForm1::Edit1),
                 Field("Edit2", &TForm1::Edit2), Field("BitBtn1", &TForm1::BitBtn1),
                 Field("Timer2", &TForm1::Timer2), Field("Edit3", &TForm1::Edit3)},
      .Methods = {Method("Timer1Timer", &TForm1::Timer1Timer),
                  Method("Button1Click", &TForm1::Button1Click),
                  Method("BitBtn1Click", &TForm1::BitBtn1Click),
                  Method("Timer2Timer", &TForm1::Timer2Timer)},
  };
  return published;
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) { LoadLayout(TForm1Layout, TForm1Published()); }

// Snowfall: scatter the number of white dots that Edit2 holds over the
// client area. A bad count, or anything else that fails, ends the tick quietly.
void TForm1::Timer1Timer(TObject* Sender) {
  (void)Sender;
  try {
    const int count = StrToInt(Edit2->Text);
    Randomize();
    for (int i = 0; i < count; i++) {
      const int x = Random(Form1->ClientWidth);
      const int y = Random(Form1->ClientHeight);
      Form1->Canvas->Pixels[x][y] = clWhite;
    }
  } catch (...) {
  }
}

void TForm1::Button1Click(TObject* Sender) {
  (void)Sender;
  Timer1->Enabled = true;
  Timer2->Enabled = true;
  Timer1->Interval = StrToInt(Edit1->Text);
  Timer2->Interval = StrToInt(Edit3->Text);
  Button1->Hide();
  Edit1->Hide();
  Edit2->Hide();
  Form1->WindowState = wsMaximized;
  BitBtn1->Hide();
  Edit3->Hide();
}

void TForm1::BitBtn1Click(TObject* Sender) {
  (void)Sender;
  // Lines end in a line feed, then a carriage return.
  MessageBox(Form1->Handle(),
             "        Сейчас Вы увидите снежинки.\n\r"
             "        Эта программа написана командой Velmora.\n\r"
             "       Пишите мне на мыло velmora@example.org.\n\r"
             "               Удачи.",
             "Информация об авторе и его снежинках", 0);
}

void TForm1::Timer2Timer(TObject* Sender) {
  (void)Sender;
  MessageBeep(0);
}
