// The end-to-end cases of the program and its display: what it says when it
// cannot start, its texts at every depth, and the titles in every property
// that window managers and tools read.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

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

// Runs the program with the environment changed as env says (NAME=VALUE
// sets, NAME alone unsets); its standard error and exit status once it ends,
// or killed after timeoutMs.
struct Run {
  std::string err;
  int status = -1;
  bool ended = false;
};
Run RunWith(const std::vector<std::string>& env, double timeoutMs) {
  Run r;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    close(pipeFds[1]);
    for (const std::string& e : env) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos) unsetenv(e.c_str());
      else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    execl(g_program.c_str(), g_program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  const double end = NowMs() + timeoutMs;
  char buf[4096];
  while (!r.ended && NowMs() < end) {
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<size_t>(n));
    r.ended = waitpid(pid, &r.status, WNOHANG) == pid;
    if (!r.ended) Pause(10);
  }
  if (!r.ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &r.status, 0);
  }
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  return r;
}

bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

// Start-up failures: said on standard error in the program's own words, one
// line saying what is wrong and what to do, and exit code 1.
void StartFailures() {
  // A display number nobody serves: no socket of that number.
  int free = 900;
  for (struct stat st; stat(("/tmp/.X11-unix/X" + std::to_string(free)).c_str(), &st) == 0;) ++free;
  const std::string absent = ":" + std::to_string(free);
  // A font configuration that names no fonts.
  const std::string conf = "/tmp/velmora-e2e-no-fonts-" + std::to_string(getpid()) + ".conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  struct StartCase {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> says;  // parts of the message
  };
  const StartCase cases[] = {
      {"DISPLAY not set", {"DISPLAY"}, {"velmora: cannot open the X display: DISPLAY is not set"}},
      {"a display nobody serves", {"DISPLAY=" + absent},
       {"velmora: cannot open the X display \"" + absent + "\"", "DISPLAY"}},
      {"no fonts", {"FONTCONFIG_FILE=" + conf, "FONTCONFIG_PATH=/nonexistent", "XDG_CACHE_HOME=/nonexistent"},
       {"velmora: ", "font"}},
  };
  for (const StartCase& c : cases) {
    const std::string what = c.name;
    const Run r = RunWith(c.env, 10000);
    if (!CHECK(r.ended, what + ": the program ends by itself")) continue;
    CHECK(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1, what + ": it ends with exit code 1, not status " + Show(r.status));
    for (const std::string& part : c.says) CHECK(Has(r.err, part), what + ": standard error says " + Show(part) + ": " + Show(r.err));
    CHECK(!r.err.empty() && r.err.find('\n') == r.err.size() - 1, what + ": one line: " + Show(r.err));
    // What to do about it, in the program's words, and none of FLTK's.
    CHECK(Has(r.err, ";"), what + ": the message goes on to what to do: " + Show(r.err));
    for (const char* fltk : {"Can't open display", "X I/O error", "Unable to find fonts"})
      CHECK(!Has(r.err, fltk), what + ": standard error holds FLTK's " + Show(fltk));
  }
  std::remove(conf.c_str());
}

// At the display's depth, whatever it is: the window on a true-colour visual
// where the screen has one and on the default visual where not, and its
// texts readable: the buttons' captions, an entry's text, the error box.
void AnyDepth() {
  Desktop& d = *g_d;
  Display* dpy = d.dpy();
  const int depth = DefaultDepth(dpy, DefaultScreen(dpy));
  const std::string what = "at " + std::to_string(depth) + " bits";
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  // A true-colour visual worth the name: 15 bits or more.
  XVisualInfo wanted = {};
  wanted.screen = DefaultScreen(dpy);
  wanted.c_class = TrueColor;
  int n = 0;
  bool hasTrueColour = false;
  if (XVisualInfo* found = XGetVisualInfo(dpy, VisualScreenMask | VisualClassMask, &wanted, &n)) {
    for (int i = 0; i < n; ++i) hasTrueColour = hasTrueColour || found[i].depth >= 15;
    XFree(found);
  }
  XWindowAttributes a;
  XGetWindowAttributes(dpy, p.main(), &a);
  if (hasTrueColour)
    CHECK(a.visual->c_class == TrueColor && a.depth >= 15, what + ": the window is on a true-colour visual of " +
                                                              Show(a.depth) + " bits (class " + Show(a.visual->c_class) + ")");
  else
    CHECK(a.visual == DefaultVisual(dpy, DefaultScreen(dpy)),
          what + ": with no true-colour visual of 15 bits or more, the window is on the default one");

  Fill(d, p, kEdit1, "12345");
  d.Key("Tab");  // so that no caret shows in it
  d.MoveMouse(kAwayX, kAwayY);
  Pause(300);
  const Picture shot = Screenshot(d, "depth-" + std::to_string(depth));
  const Rect client = d.ClientRect(p.main());
  const std::string start = ReadText(shot.Crop(Inset(ControlRect(client, kButton1), 3)), 11, "depth-Button1");
  CHECK(start.find("Пуск") != std::string::npos, what + ": Button1 reads " + Show(start));
  const std::string help = ReadText(shot.Crop(Inset(ControlRect(client, kBitBtn1), 3)), 11, "depth-BitBtn1");
  // Its capital letter drawn without antialiasing reads to OCR as a small one at 8 bits.
  CHECK(Normalized(help).find(Normalized("омощь")) != std::string::npos, what + ": BitBtn1 reads " + Show(help));
  const std::string entry = ReadText(shot.Crop(Inset(ControlRect(client, kEdit1), 2)), 7, "depth-Edit1");
  CHECK_EQ(Normalized(entry), std::string("12345"), what + ": Edit1 reads " + Show(entry));

  PressStart(d, p, "q7", "0", "0");  // letters that OCR does not take for Cyrillic ones
  d.MoveMouse(kAwayX, kAwayY);
  const Window box = p.WaitForBox("Velmora 1.0", 3000);
  if (!CHECK(box != 0, what + ": the error box opens")) return;
  Pause(300);
  Screenshot(d, "depth-" + std::to_string(depth) + "-box");
  const BoxView v = ReadBox(d, box, "depth-box");
  std::string read;
  for (const std::string& l : v.lines) read += l + " ";
  CHECK_EQ(Normalized(read), Normalized("'q7' is not a valid integer value."), what + ": the error box reads " + Show(read));
  CHECK(v.buttons == std::vector<std::string>{"OK"}, what + ": the box's buttons read " + Joined(v.buttons));
  CHECK(v.red > 150, what + ": the box shows a red stop sign (" + Show(v.red) + " red pixels)");
  CloseBox(d, p, box);
}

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
