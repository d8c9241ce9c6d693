// What the conformance suite needs from outside a backend: the user's input,
// the screen as the user sees it, and time. Each backend has one driver
// (tests/conformance/<backend>/) that implements this with its system's
// means; the cases (tests/conformance/*Cases.cpp) use nothing else of it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace conformance {

enum class Key { Tab, ShiftTab, Enter, Space, Character };

// A change of what the screen shows, where a driver can see them in order.
struct Shown {
  enum What { Pixels, Show, Hide, Text, Enable, Disable, State, Box } what;
  ui::Handle window = 0;
  bool operator==(const Shown&) const = default;
};

class Driver {
 public:
  virtual ~Driver() = default;

  // A fresh platform of the backend for one case. The suite owns it and
  // destroys it before it asks for the next one; the driver may keep a
  // pointer to it until then.
  virtual std::unique_ptr<ui::Platform> NewPlatform() = 0;

  // The user's input. Click presses and releases the left mouse button at a
  // point of a form's client area, wherever the form is on the screen.
  virtual void Click(ui::Handle form, int x, int y) = 0;
  // A key to whatever has the keyboard focus; character for Key::Character.
  virtual void PressKey(Key key, char character = 0) = 0;
  // Another program's window takes the activation, and the user comes back
  // by clicking the form's caption.
  virtual void SwitchAway() = 0;
  virtual void SwitchBack(ui::Handle form) = 0;

  // The form's client area as the screen shows it now, row by row
  // (0x00BBGGRR), read from outside the backend: no held-back pixel is put
  // on the screen for it.
  virtual std::vector<ui::Rgb> Capture(ui::Handle form) = 0;
  // What reached the screen since the last call, in order, where the driver
  // can see that; nullopt where it cannot (the cases that need it skip).
  virtual std::optional<std::vector<Shown>> TakeScreenLog() { return std::nullopt; }
  // Windows of another program over these parts of a form's client area
  // (its coordinates), until Uncover takes them all away again; false where
  // the driver cannot, or where the system keeps what they covered (the
  // cases that need a repaint by the system skip).
  virtual bool Cover(ui::Handle form, const std::vector<ui::Rect>& parts) {
    (void)form;
    (void)parts;
    return false;
  }
  virtual void Uncover() {}

  // Lets the events run for about this long: real time on a desktop,
  // virtual time on a backend that has its own clock.
  virtual void RunEvents(int milliseconds) = 0;
  // Runs the events until the condition holds, at most that long; whether it holds.
  virtual bool WaitFor(const std::function<bool()>& condition, int milliseconds) = 0;
  // The program's thread is busy for about this long and runs none of the
  // backend's events, as in a long handler or a stopped process: real time
  // passing on a desktop, the backend's own clock moving on where it has one.
  virtual void Stall(int milliseconds) = 0;

  // The next box that opens: whileOpen runs while it is open (inside the
  // system's nested loop on a desktop, or after OpenBox returned where
  // nothing waits), then the user closes it with its first button. The
  // case waits for the close itself.
  virtual void WhileNextBoxIsOpen(std::function<void()> whileOpen) = 0;

  // Whether the system's entries can hold a NUL (typed, pasted or set); where
  // they end their text at one, no NUL can be put there (the cases that
  // need one skip).
  virtual bool EntriesHoldNul() { return true; }

  // Where the backend's window manager answers at once, makes it answer a
  // show state only later (until the next WaitFor or RunEvents); elsewhere nothing.
  virtual void DelayShowStates(bool delay) { (void)delay; }
};

// The driver of the backend this suite is built against, defined once by it.
Driver& TheDriver();

}  // namespace conformance
