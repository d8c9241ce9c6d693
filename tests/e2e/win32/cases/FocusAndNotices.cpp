// End-to-end cases of what reaches the form from outside once the show has
// hidden its controls or before any start: where the focus goes when the
// window is activated again, keys on a hidden button, and click notices
// that name no button of the form.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Capture.h"
#include "Cases.h"
#include "DriverWindow.h"
#include "Harness.h"
#include "Program.h"
#include "Trace.h"

namespace e2e {

namespace {

const wchar_t kHelpCaption[] = L"Информация об авторе и его снежинках";

// Real key strokes, to the foreground window.
void PressKey(WORD vk) {
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = vk;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

// Tab from the first focus, posted as the keyboard case does, until the
// focus is on target; false when it does not get there.
bool TabTo(Velmora& v, HWND target) {
  for (int i = 0; i < 5 && v.Focus() != target; ++i) {
    HWND from = v.Focus();
    PostMessageW(from, WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageW(from, WM_KEYUP, VK_TAB, 0xC00F0001);
    v.Sync();
    WaitFor([&] { return v.Focus() != from; }, 2000);
  }
  return v.Focus() == target;
}

// The focus on `on`, the activation away to a window of the driver and
// back when awayBefore (as a user who looks elsewhere before starting), the
// start pressed as automation tools press a button, leaving the focus where
// it is; then the activation away and back during the show.
bool StartWithTheFocusOn(Velmora& v, DriverWindow& other, HWND on, bool awayBefore) {
  v.Type(L"50", L"10", L"1000");
  if (!CHECK(TabTo(v, on), "Tab brings the focus to " + v.NameOf(on) + "; it is on " + v.NameOf(v.Focus())))
    return false;
  const auto awayAndBack = [&](const std::string& when) {
    CHECK(other.Activate(), when + ": the driver's window takes the activation");
    CHECK(ActivateWindow(v.main), when + ": the program's window is active again");
    v.Sync();
    // The activation handled before any key; polled, so that the driver's
    // window answers whatever the activation sends it meanwhile.
    WaitFor([&] { return WaitForInputIdle(v.Process(), 0) == 0; }, 1000);
  };
  if (awayBefore) {
    awayAndBack("before the start");
    CHECK(v.Focus() == on, "the activation brought the focus back to " + v.NameOf(on) + "; it is on " + v.NameOf(v.Focus()));
  }
  v.Click(v.Button1());
  if (!CHECK(v.WaitMaximized(), "the show starts")) return false;
  v.Sync();
  awayAndBack("during the show");
  return true;
}

void TheFocusLeavesTheHiddenEntry() {
  for (bool awayBefore : {false, true}) {
    const std::string what = awayBefore ? "activated again before the start and during the show"
                                        : "activated again during the show";
    Velmora v;
    DriverWindow other;
    if (!StartWithTheFocusOn(v, other, v.Edit2(), awayBefore)) continue;
    PressKey('A');
    // A real key reaches the program after anything sent to it now: give
    // the A half a second to change the text, as it would on a hidden entry.
    WaitFor([&] { return TextOf(v.Edit2()) != L"10"; }, 500);
    const HWND focus = v.Focus();
    CHECK(focus == v.main || focus == nullptr,
          what + ": the focus is on " + v.NameOf(focus) + ", expected the form or none");
    CHECK_EQ(TextOf(v.Edit2()), std::wstring(L"10"), what + ": Edit2 keeps the dot count after an A was typed");
    const size_t before = CaptureClient(v.main).Count(0xFFFFFF);
    size_t after = before;
    CHECK(WaitFor([&] { return (after = CaptureClient(v.main).Count(0xFFFFFF)) > before; }, 1000),
          what + ": the snow keeps falling: " + Show((long long)before) + " white pixels, then " + Show((long long)after));
  }
}

void KeysOnTheHiddenHelpButtonOpenNoBox() {
  const struct {
    WORD vk;
    const char* name;
  } kKeys[] = {{VK_RETURN, "Enter"}, {VK_SPACE, "Space"}};
  for (const auto& key : kKeys) {
    Velmora v;
    DriverWindow other;
    if (!StartWithTheFocusOn(v, other, v.BitBtn1(), true)) continue;
    const HWND focus = v.Focus();
    PressKey(key.vk);
    CHECK(FindTopLevel(v.Pid(), L"#32770", kHelpCaption, 1000) == nullptr,
          std::string(key.name) + " during the show opened the help box (the focus was on " + v.NameOf(focus) + ")");
  }
}

// WM_COMMAND with BN_CLICKED naming a window that is not a button of the form.
void ForgedClickNoticesDoNothing() {
  if (!CHECK(!g_paths.trace.empty(), "the harness gives a trace file")) return;
  const struct {
    const char* what;
    bool driverWindow;  // else the main window itself
  } kForged[] = {{"a window of the driver whose user data is 0x10", true}, {"the main window itself", false}};
  for (const auto& row : kForged) {
    const std::string what = std::string("a click notice naming ") + row.what;
    DWORD pid = 0;
    {
      Velmora v(SW_SHOWDEFAULT, L"+pid,err+heap,warn+heap,+seh");
      pid = v.Pid();
      DriverWindow w;
      SetWindowLongPtrW(w.hwnd, GWLP_USERDATA, 0x10);
      const HWND named = row.driverWindow ? w.hwnd : v.main;
      DWORD_PTR r = 0;
      SendMessageTimeoutW(v.main, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), (LPARAM)named, SMTO_ABORTIFHUNG, 3000, &r);
      const bool answers = v.Sync();
      DWORD code = STILL_ACTIVE;
      GetExitCodeProcess(v.Process(), &code);
      if (!CHECK(code == STILL_ACTIVE, what + ": the program ended with exit code " + Show((long long)code)))
        continue;
      CHECK(answers, what + ": the program stopped answering");
      CHECK(FindTopLevel(v.Pid(), L"#32770", nullptr, 500) == nullptr, what + ": a box opened");
      ExpectSetupState(v);
      for (size_t i = 0; i < v.controls.size(); ++i)
        CHECK_EQ(TextOf(v.controls[i]), std::wstring(kControls[i].text), what + ": " + kControls[i].name + " text");
      CHECK(IsWindowEnabled(v.main), what + ": the window stays enabled");
    }
    // Wine's heap checks and exception reports for the program: an access
    // fault in a window procedure is logged (and under Wine survived) there.
    const std::vector<std::string> lines = TraceLinesOf(pid);
    CHECK(!lines.empty(), what + ": the trace holds the program's lines");
    std::vector<std::string> bad;
    for (const std::string& line : lines)
      for (const char* kind : {"err:heap:", "warn:heap:", "err:seh:", "warn:seh:"})
        if (line.compare(0, strlen(kind), kind) == 0) bad.push_back(line);
    std::string first;
    for (size_t i = 0; i < bad.size() && i < 3; ++i) first += "\n    " + bad[i];
    CHECK(bad.empty(), what + ": Wine reported " + Show((long long)bad.size()) + " heap or exception faults" + first);
  }
}

}  // namespace

std::vector<Case> FocusAndNoticesCases() {
  return {
      {"focus: after the show starts from Edit2 and the window is activated again, no hidden control has it", TheFocusLeavesTheHiddenEntry},
      {"focus: Enter and Space during the show open no help box when the help button had the focus", KeysOnTheHiddenHelpButtonOpenNoBox},
      {"forged click notices: one naming a foreign window or the form itself does nothing", ForgedClickNoticesDoNothing},
  };
}

}  // namespace e2e
