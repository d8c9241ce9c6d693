// FltkPlatform: pastes from other X clients. FLTK's own reading of an INCR
// transfer trusts the size in the INCR property, and an owner that leaves it
// out makes it write past its buffer. So the backend sees every answer to a
// paste first and runs an INCR transfer itself, from the event loop as its
// pieces arrive, bounded in size and in the wait for each piece: ticks,
// beeps and a close go on meanwhile. It hands FLTK the whole text as one
// plain property; a transfer that stops or goes wrong is dropped, and
// nothing is pasted.
#include "FltkPlatform.h"

#include <vector>

namespace ui {

namespace {

// The largest paste taken, and how long an owner may take for a piece.
constexpr std::size_t kLargestPaste = 64u << 20;
constexpr double kPieceWait = 2.0;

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

// The INCR transfer under way: the answer it belongs to, the window's event
// mask before the transfer watched its properties, and the pieces so far.
struct Transfer {
  bool active = false;
  XSelectionEvent answer = {};
  long mask = 0;
  Value value;
};
Transfer g_transfer;

void Stalled(void*);

// Ends the transfer under way. Handed over, the whole text goes into the
// property and FLTK gets the answer again, now a plain one that it reads
// itself; dropped, the property goes and nothing is pasted.
void EndTransfer(bool handOver) {
  if (!g_transfer.active) return;
  Fl::remove_timeout(Stalled, nullptr);
  Transfer t = std::move(g_transfer);
  g_transfer = Transfer{};
  XErrorTrap trap;  // the window may be gone meanwhile
  XSelectInput(fl_display, t.answer.requestor, t.mask);
  if (!handOver) {
    XDeleteProperty(fl_display, t.answer.requestor, t.answer.property);
    return;
  }
  if (t.value.format == 0) t.value = Value{XInternAtom(fl_display, "UTF8_STRING", False), 8, {}, 0};
  XChangeProperty(fl_display, t.answer.requestor, t.answer.property, t.value.type, t.value.format,
                  PropModeReplace, t.value.bytes.data(), static_cast<int>(t.value.items));
  XEvent event = {};
  event.xselection = t.answer;
  event.xselection.send_event = True;
  XSendEvent(fl_display, t.answer.requestor, False, NoEventMask, &event);
  XFlush(fl_display);
}

// The owner sent no piece within the wait: the transfer is dropped.
void Stalled(void*) { EndTransfer(false); }

// Starts the INCR transfer that an answer announces: the window's property
// changes watched, and the INCR property deleted, which asks for the first piece.
void StartTransfer(const XSelectionEvent& answer) {
  EndTransfer(false);  // a new paste's answer replaces one under way
  XErrorTrap trap;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(fl_display, answer.requestor, &attributes) || trap.Failed()) return;
  g_transfer.active = true;
  g_transfer.answer = answer;
  g_transfer.mask = attributes.your_event_mask;
  XSelectInput(fl_display, answer.requestor, attributes.your_event_mask | PropertyChangeMask);
  XDeleteProperty(fl_display, answer.requestor, answer.property);
  XFlush(fl_display);
  Fl::add_timeout(kPieceWait, Stalled, nullptr);
}

// A new value of the transfer's property: the next piece, or an empty one
// that ends the transfer. Taking it deletes it, which asks for the next.
void TakePiece() {
  Transfer& t = g_transfer;
  Value piece;
  bool ok = false;
  {
    XErrorTrap trap;
    ok = Take(t.answer.requestor, t.answer.property, piece) && !trap.Failed();
    XFlush(fl_display);
  }
  if (!ok || (t.value.format && (piece.type != t.value.type || piece.format != t.value.format)) ||
      t.value.bytes.size() + piece.bytes.size() > kLargestPaste) {
    EndTransfer(false);  // the owner stopped, changed the type midway, or sends too much
    return;
  }
  if (piece.items == 0) {
    EndTransfer(true);
    return;
  }
  t.value.type = piece.type;
  t.value.format = piece.format;
  t.value.items += piece.items;
  t.value.bytes.insert(t.value.bytes.end(), piece.bytes.begin(), piece.bytes.end());
  Fl::remove_timeout(Stalled, nullptr);
  Fl::add_timeout(kPieceWait, Stalled, nullptr);
}

// An answer to a paste: an INCR one starts a transfer and FLTK does not see
// it (1); a plain one FLTK reads itself (0).
int SeeSelectionAnswer(const XSelectionEvent& e) {
  if (!e.property) return 0;
  // Only the type, to tell an INCR from a plain answer.
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XErrorTrap trap;  // the requestor may be a window gone meanwhile
  const int status = XGetWindowProperty(fl_display, e.requestor, e.property, 0, 0, False, AnyPropertyType,
                                        &type, &format, &items, &after, &data);
  if (data) XFree(data);
  if (trap.Failed() || status != Success) return 1;
  if (type != XInternAtom(fl_display, "INCR", False)) return 0;
  StartTransfer(e);
  return 1;
}

int SeeTransferEvent(const XEvent& e) {
  if (e.type == SelectionNotify) return SeeSelectionAnswer(e.xselection);
  if (!g_transfer.active) return 0;
  const XSelectionEvent& answer = g_transfer.answer;
  if (e.type == PropertyNotify && e.xproperty.window == answer.requestor && e.xproperty.atom == answer.property) {
    if (e.xproperty.state == PropertyNewValue) TakePiece();
    return 1;
  }
  if (e.type == DestroyNotify && e.xdestroywindow.window == answer.requestor) EndTransfer(false);
  return 0;
}

// FLTK's system handler: nothing thrown (a paste too large to hold) leaves it.
int SeeEvent(void* event, void*) noexcept {
  const auto& e = *static_cast<const XEvent*>(event);
  try {
    return SeeTransferEvent(e);
  } catch (...) {
    try {
      EndTransfer(false);
    } catch (...) {
    }
    return e.type == SelectionNotify || e.type == PropertyNotify ? 1 : 0;
  }
}

}  // namespace

void FltkPlatform::GuardPastes() { Fl::add_system_handler(SeeEvent, nullptr); }

}  // namespace ui
