// FltkPlatform: X utilities the other files share: a trap for the X errors
// of a few calls, atoms by name, a window's first 32-bit property item, and
// whether a window manager runs.
#include "FltkPlatform.h"

namespace ui {

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }
bool g_xErrorSeen = false;
int RecordXError(Display*, XErrorEvent*) {
  g_xErrorSeen = true;
  return 0;
}

// The first item of a window's property of 32-bit items, or 0.
unsigned long ReadFirst(Window window, Atom property, Atom type) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  if (XGetWindowProperty(fl_display, window, property, 0, 1, False, type, &actualType, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count > 0)
    value = reinterpret_cast<unsigned long*>(data)[0];
  if (data) XFree(data);
  return value;
}

}  // namespace

XErrorTrap::XErrorTrap() {
  XSync(fl_display, False);
  g_xErrorSeen = false;
  previous_ = XSetErrorHandler(RecordXError);
}

bool XErrorTrap::Failed() {
  XSync(fl_display, False);
  return g_xErrorSeen;
}

XErrorTrap::~XErrorTrap() {
  XSync(fl_display, False);
  XSetErrorHandler(previous_ ? previous_ : IgnoreXError);
}

Atom FltkPlatform::AtomNamed(const char* name) {
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  const Atom atom = XInternAtom(fl_display, name, False);
  atoms_[name] = atom;
  return atom;
}

bool FltkPlatform::HasWindowManager() {
  // A running window manager names its check window on the root and on itself.
  const Atom check = AtomNamed("_NET_SUPPORTING_WM_CHECK");
  XErrorTrap trap;
  const Window wm = ReadFirst(RootWindow(fl_display, fl_screen), check, XA_WINDOW);
  const bool answers = wm && ReadFirst(wm, check, XA_WINDOW) == wm;
  return answers && !trap.Failed();
}

}  // namespace ui
