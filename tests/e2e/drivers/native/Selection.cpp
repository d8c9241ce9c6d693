// The agent's selection owner and reader, each on an X connection of its
// own so that the agent's own connection and its event queue stay as they are.
#include "Selection.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace agent {

namespace {

double Ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Waits up to ms for an event on dpy's connection; true when one is queued.
bool WaitEvent(Display* dpy, double ms) {
  if (XPending(dpy)) return true;
  pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
  poll(&fd, 1, static_cast<int>(std::max(0.0, ms)));
  return XPending(dpy) > 0;
}

void Notify(Display* dpy, const XSelectionRequestEvent& r, Atom property) {
  XEvent n = {};
  n.xselection.type = SelectionNotify;
  n.xselection.requestor = r.requestor;
  n.xselection.selection = r.selection;
  n.xselection.target = r.target;
  n.xselection.property = property;
  n.xselection.time = r.time;
  XSendEvent(dpy, r.requestor, False, 0, &n);
}

}  // namespace

SelectionOwner::SelectionOwner(const char* selection, std::string text, Hand hand, size_t piece, double gapMs)
    : selection_(selection), text_(std::move(text)), hand_(hand), piece_(piece), gapMs_(gapMs) {
  thread_ = std::thread([this] { Run(); });
  const double end = Ms() + 3000;
  while (!ready_ && Ms() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

SelectionOwner::~SelectionOwner() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void SelectionOwner::Run() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    ready_ = true;
    return;
  }
  const Window root = DefaultRootWindow(dpy);
  const Window own = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom sel = XInternAtom(dpy, selection_.c_str(), False);
  const Atom targets = XInternAtom(dpy, "TARGETS", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  const Atom incr = XInternAtom(dpy, "INCR", False);
  XSetSelectionOwner(dpy, sel, own, CurrentTime);
  owns_ = XGetSelectionOwner(dpy, sel) == own;
  XSync(dpy, False);
  ready_ = true;

  // The INCR transfer under way: where it goes and how far it is.
  struct Transfer {
    Window requestor = 0;
    Atom property = 0, type = 0;
    size_t sent = 0;
    bool active = false;
    double nextAt = -1;  // when the next piece goes; -1 while the last one waits to be taken
  } t;
  // The next piece, or an empty one to end.
  auto sendPiece = [&] {
    const size_t n = std::min(piece_, text_.size() - t.sent);
    XChangeProperty(dpy, t.requestor, t.property, t.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text_.data() + t.sent), static_cast<int>(n));
    t.sent += n;
    t.nextAt = -1;
    if (n == 0) {
      t.active = false;
      finished_ = true;
      XSelectInput(dpy, t.requestor, NoEventMask);
    }
    XFlush(dpy);
  };
  while (!stop_) {
    if (t.active && t.nextAt >= 0 && Ms() >= t.nextAt) sendPiece();
    if (!WaitEvent(dpy, 10)) continue;
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == SelectionClear) {
      owns_ = false;
    } else if (e.type == SelectionRequest) {
      const XSelectionRequestEvent& r = e.xselectionrequest;
      const Atom property = r.property ? r.property : r.target;
      if (r.target == targets) {
        const Atom list[] = {targets, utf8, XA_STRING};
        XChangeProperty(dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list), 3);
        Notify(dpy, r, property);
      } else if (r.target == utf8 || r.target == XA_STRING) {
        ++requests_;
        if (hand_ == Hand::Whole) {
          XChangeProperty(dpy, r.requestor, property, r.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
          finished_ = true;
        } else {
          // The requestor starts the pieces by deleting the INCR property.
          XSelectInput(dpy, r.requestor, PropertyChangeMask);
          const long size = static_cast<long>(text_.size());
          XChangeProperty(dpy, r.requestor, property, incr, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&size), hand_ == Hand::Incr ? 1 : 0);
          t = Transfer{r.requestor, property, r.target, 0, hand_ != Hand::IncrNoSizeStall};
        }
        Notify(dpy, r, property);
      } else {
        Notify(dpy, r, 0);
      }
    } else if (e.type == PropertyNotify && t.active && e.xproperty.window == t.requestor &&
               e.xproperty.atom == t.property && e.xproperty.state == PropertyDelete) {
      // The requestor took the last piece: the next, at once or after the gap.
      if (hand_ == Hand::IncrSlow) t.nextAt = Ms() + gapMs_;
      else sendPiece();
    }
    XFlush(dpy);
  }
  XDestroyWindow(dpy, own);
  XCloseDisplay(dpy);
}

bool ReadSelection(const char* selection, double timeoutMs, std::string& text) {
  text.clear();
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return false;
  const Window own = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy, own, PropertyChangeMask);
  const Atom sel = XInternAtom(dpy, selection, False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  const Atom incr = XInternAtom(dpy, "INCR", False);
  const Atom property = XInternAtom(dpy, "VELMORA_E2E_PASTE", False);
  XConvertSelection(dpy, sel, utf8, property, own, CurrentTime);
  XFlush(dpy);
  const double end = Ms() + timeoutMs;
  // Reads the property whole and deletes it; false when it is not there.
  auto take = [&](Atom& type, std::string& out) {
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    out.clear();
    if (XGetWindowProperty(dpy, own, property, 0, 0x1FFFFFFF, True, AnyPropertyType, &type, &format, &n,
                           &after, &data) != Success)
      return false;
    if (data && format == 8) out.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return type != 0;
  };
  bool answered = false, ok = false;
  while (!answered && Ms() < end) {
    if (!WaitEvent(dpy, end - Ms())) continue;
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type != SelectionNotify) continue;
    answered = true;
    if (e.xselection.property == 0) break;
    Atom type = 0;
    std::string piece;
    if (!take(type, piece)) break;
    if (type != incr) {
      text = piece;
      ok = true;
      break;
    }
    // INCR: each new value is a piece, an empty one ends it.
    while (Ms() < end) {
      if (!WaitEvent(dpy, end - Ms())) continue;
      XNextEvent(dpy, &e);
      if (e.type != PropertyNotify || e.xproperty.atom != property || e.xproperty.state != PropertyNewValue) continue;
      if (!take(type, piece)) continue;
      if (piece.empty()) {
        ok = true;
        break;
      }
      text += piece;
    }
  }
  XDestroyWindow(dpy, own);
  XCloseDisplay(dpy);
  return ok;
}

}  // namespace agent
