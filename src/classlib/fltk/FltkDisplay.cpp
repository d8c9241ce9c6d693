// FltkPlatform: the connection to the X display, opened the first time
// something needs it, its visual at any depth, and the failures that end the
// program before or while it runs (no display, no fonts, the connection
// lost), each said on standard error in the program's own words with exit
// code 1, not in FLTK's.
#include "FltkPlatform.h"

#include <X11/Xresource.h>
#include <fontconfig/fontconfig.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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
  open_ = true;
}

}  // namespace ui
