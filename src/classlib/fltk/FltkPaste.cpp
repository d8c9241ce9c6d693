// FltkPlatform: pastes from other X clients. FLTK's own reading of an INCR
// transfer trusts the size in the INCR property, and an owner that leaves it
// out makes it write past its buffer. So the backend sees every answer to a
// paste first: an INCR transfer it runs itself, bounded in size and time, and
// hands FLTK the whole text as one plain property; one it cannot finish it
// refuses, so that nothing is pasted.
#include "FltkPlatform.h"

#include <poll.h>

#include <chrono>
#include <vector>

namespace ui {

namespace {

// The largest paste taken, and how long an owner may take for a piece and
// for the whole.
constexpr std::size_t kLargestPaste = 64u << 20;
constexpr auto kPieceWait = std::chrono::seconds(1);
constexpr auto kTransferWait = std::chrono::seconds(5);

// A property's value as Xlib hands it over: format 8 in chars, 16 in shorts,
// 32 in longs, whatever the machine's sizes.
struct Value {
  Atom type = 0;
  int format = 0;
  std::vector<unsigned char> bytes;  // the items as Xlib lays them out
  unsigned long items = 0;
};

std::size_t ItemSize(int format) {
  return format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
}

// Reads and deletes property of window whole; false when it is not there or
// is not an ordinary property.
bool Take(Window window, Atom property, Value& value) {
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Atom type = 0;
  const int status = XGetWindowProperty(fl_display, window, property, 0, 0x1FFFFFFF, True, AnyPropertyType,
                                        &type, &format, &items, &after, &data);
  const bool ok = status == Success && type != 0 && after == 0 &&
                  (format == 8 || format == 16 || format == 32);
  if (ok) {
    value.type = type;
    value.format = format;
    value.items = items;
    value.bytes.assign(data, data + items * ItemSize(format));
  }
  if (data) XFree(data);
  if (!ok) XDeleteProperty(fl_display, window, property);
  return ok;
}

struct PropertyMatch {
  Window window;
  Atom property;
};

Bool IsNewValue(Display*, XEvent* event, XPointer data) {
  const auto* match = reinterpret_cast<const PropertyMatch*>(data);
  return event->type == PropertyNotify && event->xproperty.window == match->window &&
         event->xproperty.atom == match->property && event->xproperty.state == PropertyNewValue;
}

// Waits for the owner's next piece, leaving every other event queued.
bool WaitForPiece(const PropertyMatch& match, std::chrono::steady_clock::time_point deadline) {
  XEvent event;
  for (;;) {
    if (XCheckIfEvent(fl_display, &event, IsNewValue, reinterpret_cast<XPointer>(const_cast<PropertyMatch*>(&match))))
      return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    pollfd fd{ConnectionNumber(fl_display), POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    poll(&fd, 1, static_cast<int>(left) + 1);
  }
}

// Runs the INCR transfer that window's property announces; the pieces joined
// in value. False when the owner sends too much, stops, or changes the
// type or format midway.
bool RunIncr(Window window, Atom property, Value& value) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(fl_display, window, &attributes)) return false;
  const long mask = attributes.your_event_mask;
  XSelectInput(fl_display, window, mask | PropertyChangeMask);
  XDeleteProperty(fl_display, window, property);  // asks for the first piece
  XFlush(fl_display);
  const PropertyMatch match{window, property};
  const auto start = std::chrono::steady_clock::now();
  bool done = false, failed = false;
  value = Value{};
  while (!done && !failed) {
    const auto deadline = std::min(std::chrono::steady_clock::now() + kPieceWait, start + kTransferWait);
    Value piece;
    if (!WaitForPiece(match, deadline) || !Take(window, property, piece)) {
      failed = true;
    } else if (piece.items == 0) {
      done = true;  // an empty piece ends the transfer
    } else if (value.format && (piece.type != value.type || piece.format != value.format)) {
      failed = true;
    } else if (value.bytes.size() + piece.bytes.size() > kLargestPaste) {
      failed = true;
    } else {
      value.type = piece.type;
      value.format = piece.format;
      value.items += piece.items;
      value.bytes.insert(value.bytes.end(), piece.bytes.begin(), piece.bytes.end());
    }
    XFlush(fl_display);  // the deletion asks for the next piece
  }
  XSelectInput(fl_display, window, mask);
  if (failed) XDeleteProperty(fl_display, window, property);
  return done;
}

int SeeSelectionAnswer(const XEvent& e) {
  if (e.type != SelectionNotify || !e.xselection.property) return 0;
  const Window window = e.xselection.requestor;
  const Atom property = e.xselection.property;
  // Only the type, to tell an INCR from a plain answer that FLTK reads itself.
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XErrorTrap trap;  // the requestor may be a window gone meanwhile
  const int status = XGetWindowProperty(fl_display, window, property, 0, 0, False, AnyPropertyType, &type,
                                        &format, &items, &after, &data);
  if (data) XFree(data);
  if (trap.Failed() || status != Success) return 1;
  if (type != XInternAtom(fl_display, "INCR", False)) return 0;
  Value value;
  if (!RunIncr(window, property, value) || trap.Failed()) return 1;  // refused: nothing is pasted
  if (value.format == 0) value = Value{XInternAtom(fl_display, "UTF8_STRING", False), 8, {}, 0};
  XChangeProperty(fl_display, window, property, value.type, value.format, PropModeReplace,
                  value.bytes.data(), static_cast<int>(value.items));
  return trap.Failed() ? 1 : 0;  // FLTK now reads the whole text as a plain answer
}

// FLTK's system handler: nothing thrown (a paste too large to hold) leaves it.
int SeeEvent(void* event, void*) noexcept {
  const auto& e = *static_cast<const XEvent*>(event);
  try {
    return SeeSelectionAnswer(e);
  } catch (...) {
    // Only an answer to a paste gets as far as holding anything.
    if (e.type != SelectionNotify) return 0;
    XErrorTrap trap;
    XDeleteProperty(fl_display, e.xselection.requestor, e.xselection.property);
    return 1;  // refused
  }
}

}  // namespace

void FltkPlatform::GuardPastes() { Fl::add_system_handler(SeeEvent, nullptr); }

}  // namespace ui
