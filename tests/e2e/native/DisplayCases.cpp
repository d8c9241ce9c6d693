// The end-to-end cases of the program and its display: what it says when it
// cannot start and when its display goes away, its texts at every depth, and
// the titles in every property that window managers and tools read.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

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

namespace {

// A child process with its standard error read as it runs: run with env set
// (NAME=VALUE) and, for a server, a pipe on fd 3 whose first line is read back.
struct Child {
  pid_t pid = -1;
  int err = -1, fd3 = -1;
  std::string errText;
  int status = 0;
  bool ended = false;

  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool withFd3) {
    int errPipe[2], fdPipe[2] = {-1, -1};
    if (pipe(errPipe) != 0 || (withFd3 && pipe(fdPipe) != 0)) return false;
    pid = fork();
    if (pid == 0) {
      dup2(errPipe[1], 2);
      if (withFd3) dup2(fdPipe[1], 3);
      for (const std::string& e : env) {
        const size_t eq = e.find('=');
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(errPipe[1]);
    if (withFd3) close(fdPipe[1]);
    err = errPipe[0];
    fd3 = fdPipe[0];
    fcntl(err, F_SETFL, O_NONBLOCK);
    return pid > 0;
  }
  void Read() {
    char buf[4096];
    for (ssize_t n; err >= 0 && (n = read(err, buf, sizeof buf)) > 0;) errText.append(buf, static_cast<size_t>(n));
  }
  bool Ended() {
    Read();
    if (!ended && pid > 0 && waitpid(pid, &status, WNOHANG) == pid) ended = true;
    return ended;
  }
  bool WaitEnded(double ms) { return WaitFor([&] { return Ended(); }, ms); }
  void End(int signal) {
    if (pid > 0 && !Ended()) {
      kill(pid, signal);
      if (!WaitEnded(3000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ended = true;
      }
    }
  }
  ~Child() {
    End(SIGKILL);
    if (err >= 0) close(err);
    if (fd3 >= 0) close(fd3);
  }
};

// The windows of process pid on display, among the root's children and
// theirs (a window manager's frames).
std::vector<Window> WindowsOf(Display* display, long pid) {
  std::vector<Window> found;
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  std::function<void(Window, int)> walk = [&](Window w, int depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                             &after, &data) == Success && data && format == 32 && count == 1 &&
          static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid)
        found.push_back(children[i]);
      if (data) XFree(data);
      if (depth > 0) walk(children[i], depth - 1);
    }
    if (children) XFree(children);
  };
  walk(DefaultRootWindow(display), 1);
  return found;
}

}  // namespace

// The display goes away under the running program: the X server ends, or its
// windows are destroyed first and then the server ends, as XWayland does when
// the compositor ends (here both on an Xvfb of the case's own, and under a
// real weston where it is installed). Each time the program says it lost the
// connection, in its own words, and ends with exit code 1, never with the 0
// of a user's close. Windows destroyed by another client while the server
// stays end it with 1 too, said so.
void DisplayGoesAway() {
  struct GoneCase {
    const char* name;
    bool weston;         // the program on weston's XWayland, and weston ended; else on an Xvfb
    bool destroyFirst;   // the program's windows destroyed before the server ends
    bool serverEnds = true;
    const char* says = "lost the connection to the X display";
  };
  const GoneCase cases[] = {
      {"the X server ends", false, false},
      {"its windows are destroyed, then the X server ends", false, true},
      {"the compositor (weston) ends its XWayland", true, false},
      {"another client destroys its windows and the X server stays", false, true, false, "was destroyed by another X client"},
  };
  for (const GoneCase& c : cases) {
    const std::string what = c.name;
    if (c.weston && system("command -v weston >/dev/null 2>&1 && command -v Xwayland >/dev/null 2>&1") != 0) {
      printf("  skipped: %s: weston or Xwayland is not installed\n", c.name);
      continue;
    }
    Child server;
    std::string display;
    char runtime[] = "/tmp/velmora-e2e-weston-XXXXXX";
    if (c.weston) {
      // Nested in the run's own display; weston names XWayland's display in its log.
      if (!CHECK(mkdtemp(runtime) != nullptr, what + ": a runtime folder for weston")) continue;
      const std::string log = std::string(runtime) + "/weston.log";
      server.Start({"weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", "--idle-time=0",
                    "--width=800", "--height=600", "--socket=velmora-e2e", "--log=" + log},
                   {"XDG_RUNTIME_DIR=" + std::string(runtime)}, false);
      WaitFor([&] {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
          if (size_t at = line.find("xserver listening on display "); at != std::string::npos)
            display = line.substr(at + 29);
        return !display.empty() || server.Ended();
      }, 10000);
    } else {
      server.Start({"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"}, {}, true);
      WaitFor([&] {
        char buf[32] = {};
        pollfd fd{server.fd3, POLLIN, 0};
        if (poll(&fd, 1, 0) > 0 && read(server.fd3, buf, sizeof buf - 1) > 0) display = ":" + std::to_string(atoi(buf));
        return !display.empty() || server.Ended();
      }, 10000);
    }
    if (!CHECK(!display.empty(), what + ": the server names its display")) continue;
    Child program;
    program.Start({g_program}, {"DISPLAY=" + display}, false);
    // Watched on a connection of the driver's own to that display.
    Display* watch = nullptr;
    WaitFor([&] { return (watch = XOpenDisplay(display.c_str())) != nullptr; }, 5000);
    if (!CHECK(watch != nullptr, what + ": the driver connects to " + display)) continue;
    // The driver's handler already ignores errors on windows that went.
    std::vector<Window> windows;
    const bool shows = WaitFor([&] { return !(windows = WindowsOf(watch, program.pid)).empty() || program.Ended(); }, kWait);
    if (!CHECK(shows && !program.Ended(), what + ": the program's window shows on " + display + " (" +
                                              program.errText + ")")) {
      XCloseDisplay(watch);
      continue;
    }
    Pause(500);
    if (c.destroyFirst) {
      for (Window w : windows) XDestroyWindow(watch, w);
      XSync(watch, False);
      Pause(300);
    }
    // The driver's own connection goes first, so that the server's end is no fault of the driver.
    XCloseDisplay(watch);
    if (c.serverEnds) server.End(SIGTERM);
    if (!CHECK(program.WaitEnded(5000), what + ": the program ends by itself")) continue;
    CHECK(WIFEXITED(program.status) && WEXITSTATUS(program.status) == 1,
          what + ": it ends with exit code 1, not status " + Show(program.status));
    CHECK(Has(program.errText, "velmora: ") && Has(program.errText, c.says) && Has(program.errText, "\"" + display + "\""),
          what + ": standard error says " + Show(c.says) + ": " + Show(program.errText));
    if (c.weston) system(("rm -rf " + std::string(runtime)).c_str());
  }
}

}  // namespace e2e
