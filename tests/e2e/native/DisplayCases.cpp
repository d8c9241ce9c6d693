// The end-to-end cases of the program and its display: the titles in every
// property that window managers and tools read.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "Cases.h"
#include "Harness.h"
#include "Screen.h"

namespace e2e {

namespace {

// A text property of w decoded as its type says (STRING as Latin-1,
// COMPOUND_TEXT, UTF8_STRING), in UTF-8; with its type's name.
std::string TextProperty(Desktop& d, Window w, const char* name, std::string& type) {
  XTextProperty p = {};
  type = "(none)";
  if (!XGetTextProperty(d.dpy(), w, &p, d.atom(name)) || !p.value) return {};
  char* typeName = p.encoding ? XGetAtomName(d.dpy(), p.encoding) : nullptr;
  type = typeName ? typeName : "(no type)";
  if (typeName) XFree(typeName);
  std::string text;
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(d.dpy(), &p, &list, &count) >= 0 && list) {
    for (int i = 0; i < count; ++i) text += list[i];
    XFreeStringList(list);
  } else {
    text = "(undecodable)";
  }
  XFree(p.value);
  return text;
}

void ExpectTitles(Desktop& d, Window w, const std::string& title, const std::string& what) {
  for (const char* property : {"WM_NAME", "WM_ICON_NAME", "_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    std::string type;
    const std::string text = TextProperty(d, w, property, type);
    CHECK_EQ(text, title, what + ": " + property + " (typed " + type + ") read as its type says");
    if (property[0] == '_') CHECK_EQ(type, std::string("UTF8_STRING"), what + ": the type of " + property);
  }
}

}  // namespace

void Titles() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  ExpectTitles(d, p.main(), "Velmora 1.0", "the window");
  const Rect bb = ControlRect(d.ClientRect(p.main()), kBitBtn1);
  d.Click(bb.x + bb.w / 2, bb.y + bb.h / 2);
  const std::string caption = "Информация об авторе и его снежинках";
  const Window box = p.WaitForBox(caption, 3000);
  if (!CHECK(box != 0, "the help box opens")) return;
  ExpectTitles(d, box, caption, "the help box");
  CHECK(CloseBox(d, p, box), "the help box closes");
  // The error box, the application's own.
  PressStart(d, p, "abc", "0", "0");
  const Window error = p.WaitForBox("Velmora 1.0", 3000);
  if (!CHECK(error != 0, "the error box opens")) return;
  ExpectTitles(d, error, "Velmora 1.0", "the error box");
  CloseBox(d, p, error);
}

}  // namespace e2e
