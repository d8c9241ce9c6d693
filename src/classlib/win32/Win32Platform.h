// The Win32 backend's internal header: the data behind a handle, the
// backend's state, and the helpers more than one file calls, shared by its
// files (one a concern: Forms, Controls, Input in Controls, Focus, Pixels and
// PixelPaint, Boxes, Sound, Timers with the clocks, Text, Platform for the
// entry point). The class, all the Win32 benchmarks see, is Win32PlatformClass.h.
//
// Implements: every call of the seam on user32, gdi32, kernel32 and
// comctl32, through the wide calls; the launch request (STARTUPINFO); the
// density the system reports to the program.
// Differs: a box is the system's MessageBoxW, or, for a text too big for the
// work area, a dialog of the backend's own whose text scrolls (Boxes); the
// nested loop of either runs inside OpenBox, and its close is reported
// before OpenBox returns. A click never
// activates a disabled window; an activation the system reports for one all
// the same is refused, with nothing to hand on (the box is the system's).
// The order in which changes reach the screen cannot be seen from outside
// (its conformance case skips).
// Missing: nothing of the seam.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../platform/PixelBatch.h"
#include "Win32PlatformClass.h"

namespace ui {

struct FormData;

// What a Handle points to. It outlives its window (hwnd is null once the
// window is gone), so that a late call on a closed window's handle reaches
// no other window. The user-data slot of our own windows (the application
// window and the forms) holds this and nothing else.
struct WindowData {
  enum class Kind { Application, Form, Control };
  explicit WindowData(Kind k, Win32Platform::State& s) : kind(k), state(&s) {}
  virtual ~WindowData() = default;  // deleted through this type
  const Kind kind;
  Win32Platform::State* state;
  HWND hwnd = nullptr;
  Listener* listener = nullptr;
};

struct ControlData : WindowData {
  ControlData(Win32Platform::State& s, FormData& f, bool pushButton)
      : WindowData(Kind::Control, s), form(&f), isButton(pushButton) {}
  FormData* form;
  bool isButton;
};

struct FormData : WindowData {
  explicit FormData(Win32Platform::State& s) : WindowData(Kind::Form, s) {}
  HBRUSH background = nullptr;
  HFONT font = nullptr;
  HWND tooltip = nullptr;
  HICON bigIcon = nullptr, smallIcon = nullptr;
  std::vector<ControlData*> controls;  // the backend's own record of its controls
  PixelBatch pixels;                   // held back until the event returns
};

struct Win32Platform::State {
  Win32Platform* self = nullptr;
  HINSTANCE instance = nullptr;
  WindowData application{WindowData::Kind::Application, *this};  // the hidden window
  HICON glyph = nullptr;
  std::map<UINT_PTR, Listener*> timers;  // timer id -> its listener
  std::map<Listener*, UINT_PTR> timerIds;
  std::vector<std::unique_ptr<WindowData>> windows;  // every handle given out
  std::vector<FormData*> forms;
  UINT_PTR nextTimerId = 1;
  bool quitting = false;

  // Registers the classes and makes the application window, once.
  void Init();
  // Runs a call into the library so that no exception leaves the window
  // procedure, then puts what it drew on the screen (PlatformBase::Dispatch).
  template <typename F>
  void Dispatch(F&& event) {
    self->Dispatch(std::forward<F>(event));
  }
  // The system activated a form: it hears of it unless it is disabled.
  void FormActivated(FormData& form);
  // Keyboard messages the backend handles before they are dispatched.
  bool PreTranslate(MSG& msg);
  // Ours among the windows the system names, or null.
  WindowData* Find(HWND hwnd) const;
  void OnTimer(UINT_PTR id);
};

// The data behind a handle; null for 0.
inline WindowData* DataOf(Handle h) { return reinterpret_cast<WindowData*>(h); }
inline HWND Wnd(Handle h) { return h ? DataOf(h)->hwnd : nullptr; }
inline Handle ToHandle(WindowData* data) { return reinterpret_cast<Handle>(data); }
inline FormData* FormOf(Handle h) {
  WindowData* data = DataOf(h);
  return data && data->kind == WindowData::Kind::Form ? static_cast<FormData*>(data) : nullptr;
}

// Stores a window's data in its user-data slot at WM_NCCREATE, so that its
// data knows the window from its first message on; then reads it back.
WindowData* AttachedData(HWND hwnd, UINT msg, LPARAM lp);

// Text conversion (UTF-8 inside, UTF-16 for the wide calls)
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& wide);

COLORREF ColorRefOf(const ColorDesc& color);

// Window procedures
LRESULT CALLBACK ApplicationProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);

// Draws a form's held-back pixels and forgets them.
void DrawPixels(FormData& form);
// Paints a batch on a window (Win32PixelPaint.cpp).
void PaintPixels(HWND window, const PixelBatch& batch);

constexpr wchar_t kApplicationClass[] = L"VelmoraApplication";
constexpr wchar_t kFormClass[] = L"VelmoraForm";

}  // namespace ui
