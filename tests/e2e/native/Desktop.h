// The X display as the driver sees it from outside the program: windows and
// their properties, geometry, requests to the window manager, real input
// through XTest, and the bell as XKB reports it to every client.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "common/Picture.h"

namespace e2e {

class Desktop {
 public:
  // Opens $DISPLAY; throws when it cannot, or when XTest or XKB is missing.
  Desktop();
  ~Desktop();

  Display* dpy() const { return dpy_; }
  Window root() const { return root_; }
  Atom atom(const char* name);

  // ---- Windows ----
  // True when a window manager runs (it has published its check window).
  bool HasWindowManager();
  // The process that made window w (X-Resource, else _NET_WM_PID), or 0.
  long PidOf(Window w);
  // The top-level windows of process pid that show: the ones the window
  // manager lists (_NET_CLIENT_LIST), or with no manager the root's
  // children that are not popups.
  std::vector<Window> ManagedWindows(long pid);
  // Top-level override-redirect windows of process pid that show (tooltips).
  std::vector<Window> PopupWindows(long pid);
  bool Viewable(Window w);
  std::string Title(Window w);  // _NET_WM_NAME, else WM_NAME
  std::vector<std::string> States(Window w);  // _NET_WM_STATE names
  bool Iconic(Window w);                      // WM_STATE says IconicState
  std::vector<unsigned long> Cardinals(Window w, const char* property);
  Window TransientFor(Window w);
  Rect ClientRect(Window w);  // in root coordinates
  Rect FrameRect(Window w);   // the client rectangle grown by _NET_FRAME_EXTENTS
  Rect WorkArea();            // _NET_WORKAREA of the current desktop
  Rect ScreenRect() const;
  Window FocusWindow();       // the X input focus, as a top-level client when it is inside one

  // ---- Requests to the window manager, as a pager or a taskbar sends them ----
  void Close(Window w);     // _NET_CLOSE_WINDOW; WM_DELETE_WINDOW to w itself with no manager
  void Iconify(Window w);   // WM_CHANGE_STATE to IconicState
  void Activate(Window w);  // _NET_ACTIVE_WINDOW
  void Move(Window w, int x, int y);
  void Unmaximize(Window w);  // _NET_WM_STATE: remove both maximized states  // _NET_MOVERESIZE_WINDOW: the frame to x, y

  // ---- Real input through XTest ----
  void MoveMouse(int x, int y);
  void Click(int x, int y);
  // One key by its keysym name ("Tab", "Return", "F4"), with modifiers held
  // ("Shift_L", "Alt_L").
  void Key(const char* keysym, const std::vector<const char*>& held = {});
  // Types printable ASCII text, with Shift where the layout needs it.
  void Type(const std::string& text);

  // ---- The bell ----
  // Server times (ms) of the bell notifications seen since the last Clear.
  const std::vector<unsigned long>& Bells() const { return bells_; }
  void ClearBells() { bells_.clear(); }
  // Takes every pending event off the queue, noting the bells.
  void Pump();

  // A window of the driver's own, shown over r and taken away again, so that
  // whatever lies under r is exposed.
  void CoverAndUncover(const Rect& r);

 private:
  void SendToRoot(Window w, const char* message, long l0, long l1 = 0, long l2 = 0);
  void SendToRoot(Window w, const char* message, const std::vector<long>& data);
  void PressKeysym(unsigned long keysym, bool press);

  Display* dpy_ = nullptr;
  Window root_ = 0;
  int xkbEvent_ = 0;
  bool xres_ = false;
  std::vector<unsigned long> bells_;
};

}  // namespace e2e
