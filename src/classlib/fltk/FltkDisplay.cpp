// FltkPlatform: the connection to the X display, opened the first time
// something needs it.
#include "FltkInternal.h"

namespace ui {

void FltkPlatform::Open() {
  // Not at construction: the application object is made before the
  // program's entry, when FLTK may not have set itself up yet.
  if (open_) return;
  fl_open_display();  // FLTK ends the program with a message when there is no display
  Fl::visual(FL_RGB);
  GuardPastes();
  open_ = true;
}

}  // namespace ui
