// The screen DC of another process does not show every window's surface, so
// the X server's own picture is taken, by ImageMagick's import, a Unix
// program Wine runs. Wine signals its process handle before the program has
// done its work, so import writes under a temporary name that a shell
// renames when it is done, and the driver waits for the final name.
#include "Screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Harness.h"
#include "Program.h"

namespace e2e {

namespace {

// The PPM file import wrote (see common/Picture.h); empty when it is not one.
Capture ReadPpmFile(const std::wstring& path) {
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return {};
  Capture c = ReadPpm(f);
  fclose(f);
  return c;
}

}  // namespace

Capture Screenshot(const char* name) {
  const std::wstring unixPath = g_paths.shots + L"/" + std::wstring(name, name + strlen(name)) + L".ppm";
  const std::wstring winPath = L"Z:" + unixPath;
  DeleteFileW(winPath.c_str());
  std::wstring cmd = L"sh -c \"import -window root -depth 8 ppm:'" + unixPath + L".part' && mv '" + unixPath +
                     L".part' '" + unixPath + L"'\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(L"Z:\\bin\\sh", cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    printf("  (no screenshot %s: cannot run import)\n", name);
    return {};
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (!WaitFor([&] { return GetFileAttributesW(winPath.c_str()) != INVALID_FILE_ATTRIBUTES; }, 15000)) {
    printf("  (no screenshot %s: import wrote nothing in 15 s)\n", name);
    return {};
  }
  return ReadPpmFile(winPath);
}

Rect RectOf(const RECT& r) { return Rect{(int)r.left, (int)r.top, (int)(r.right - r.left), (int)(r.bottom - r.top)}; }

Tally TallyOf(const Capture& picture, const RECT& area, const std::vector<RECT>& except, COLORREF color) {
  // The picture holds 0x00RRGGBB, a COLORREF 0x00BBGGRR.
  const uint32_t wanted = color == CLR_INVALID ? kNoColour
                                               : (DWORD)GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
  std::vector<Rect> leftOut;
  for (const RECT& r : except) leftOut.push_back(RectOf(r));
  return TallyOf(picture, RectOf(area), leftOut, wanted);
}

std::string PartOf(size_t part, size_t whole) {
  return std::to_string(part) + " of " + std::to_string(whole);
}

RECT ScreenRectOf(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}

RECT ClientScreenRectOf(HWND w) {
  RECT r = {};
  GetClientRect(w, &r);
  MapWindowPoints(w, HWND_DESKTOP, (POINT*)&r, 2);
  return r;
}

}  // namespace e2e
