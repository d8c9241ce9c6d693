// FltkPlatform: the connection to the X display, opened the first time
// something needs it, its visual at any depth, and the failures that end the
// program before or while it runs (no display, no fonts, the connection
// lost, a form's window destroyed from outside), each said on standard error
// in the program's own words with exit code 1, not in FLTK's.
#include "FltkPlatform.h"

#include <X11/Xresource.h>
#include <fontconfig/fontconfig.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace ui {

namespace {

std::string g_displayName;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "velmora: %s\n", message.c_str());
  std::fflush(stderr);
  // Nothing more of the program runs: its objects may need the display.
  std::_Exit(1);
}

int LostDisplay(Display*) {
  Fail("lost the connection to the X display \"" + g_displayName +
       "\"; the X server or the desktop session has ended, and the program with it");
}

// A form's window destroyed while it shows, which the program never asks
// for (its own closes forget the window before X reports it gone): the
// display is going. XWayland destroys the windows before it closes the
// connection when its compositor ends, and FLTK would take that for a
// close. The connection is watched for a while, and its loss ends the
// program through LostDisplay; one that stays means another client
// destroyed the window, and the program, left without it, ends too.
int SeeFormWindowGone(void* event, void* data) noexcept {
  const auto& e = *static_cast<const XEvent*>(event);
  if (e.type != DestroyNotify || e.xdestroywindow.window != e.xdestroywindow.event) return 0;
  if (!static_cast<FltkPlatform*>(data)->ShowsFormIn(e.xdestroywindow.window)) return 0;
  for (int i = 0; i < 40; ++i) {
    XSync(fl_display, False);  // a connection gone calls LostDisplay
    usleep(50 * 1000);
  }
  Fail("the program's window on the X display \"" + g_displayName +
       "\" was destroyed by another X client; the program cannot go on without it and ends");
}

// What FLTK finds it cannot go on from.
[[noreturn]] void FltkFatal(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '.')) message.pop_back();
  Fail("cannot go on: " + message + "; the program ends");
}

bool HasFonts() {
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  const bool any = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return any;
}

// A true-colour visual where the screen has one, else the default visual.
// Without true colour, Xft's text through the X Render extension came out as
// black bars on a grey face: there Xft is asked (by its own Xft.render
// resource, set for this display only) to draw with the core protocol, and
// without antialiasing, which that way of drawing cannot blend (a rule
// added to the font setup after the system's own, which asks for it).
void ChooseVisual(Display* display) {
  if (Fl::visual(FL_RGB) && fl_visual->c_class == TrueColor) return;
  XGetDefault(display, "Xft", "render");  // makes Xlib read the display's resources first
  XrmDatabase resources = XrmGetDatabase(display);
  XrmPutStringResource(&resources, "Xft.render", "false");
  XrmSetDatabase(display, resources);
  static const char kNoAntialiasing[] =
      "<fontconfig><match target=\"font\"><edit name=\"antialias\" mode=\"assign\">"
      "<bool>false</bool></edit></match></fontconfig>";
  FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kNoAntialiasing), FcFalse);
}

}  // namespace

bool FltkPlatform::ShowsFormIn(unsigned long xid) const {
  for (const FltkForm* form : forms_)
    if (form->widget && form->window()->shown() && fl_xid(form->window()) == xid) return true;
  return false;
}

void FltkPlatform::Open() {
  // Not at construction: the application object is made before the
  // program's entry, when FLTK may not have set itself up yet.
  if (open_) return;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
    Fail("cannot open the X display: DISPLAY is not set; run the program in a desktop session, or set "
         "DISPLAY to the display to use (for example DISPLAY=:0)");
  g_displayName = name;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    Fail("cannot open the X display \"" + g_displayName +
         "\": no X server answers there or it refused the connection; check that DISPLAY names a "
         "running desktop session that you may use");
  Fl::fatal = FltkFatal;
  fl_open_display(display);
  XSetIOErrorHandler(LostDisplay);  // in place of FLTK's, which fl_open_display set
  if (!HasFonts())
    Fail("no fonts found: fontconfig lists none; install a font package (for example fonts-dejavu-core) "
         "or check the fontconfig setup (FONTCONFIG_FILE)");
  ChooseVisual(display);
  GuardPastes();
  Fl::add_system_handler(SeeFormWindowGone, this);
  open_ = true;
}

}  // namespace ui
