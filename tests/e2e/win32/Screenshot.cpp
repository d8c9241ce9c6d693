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

// A binary PPM (P6, maxval 255) as import writes it; empty when the file is
// not one or is cut short.
Capture ReadPpm(const std::wstring& path) {
  Capture c;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return c;
  int w = 0, h = 0, maxval = 0;
  if (fscanf(f, "P6 %d %d %d", &w, &h, &maxval) == 3 && maxval == 255 && w > 0 && h > 0 &&
      fgetc(f) != EOF) {
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    if (fread(rgb.data(), 1, rgb.size(), f) == rgb.size()) {
      c.width = w;
      c.height = h;
      c.pixels.resize((size_t)w * h);
      for (size_t i = 0; i < c.pixels.size(); ++i)
        c.pixels[i] = (DWORD)rgb[3 * i] << 16 | (DWORD)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    }
  }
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
  return ReadPpm(winPath);
}

Tally TallyOf(const Capture& picture, const RECT& area, const std::vector<RECT>& except, COLORREF color) {
  // The picture holds 0x00RRGGBB, a COLORREF 0x00BBGGRR.
  const DWORD wanted = color == CLR_INVALID ? 0xFF000000
                                            : (DWORD)GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
  Tally t;
  for (int y = std::max(0L, area.top); y < std::min((LONG)picture.height, area.bottom); ++y)
    for (int x = std::max(0L, area.left); x < std::min((LONG)picture.width, area.right); ++x) {
      bool skip = false;
      for (const RECT& r : except) skip = skip || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      if (skip) continue;
      const DWORD p = picture.At(x, y);
      ++t.pixels;
      t.black += p == 0;
      t.white += p == 0xFFFFFF;
      t.color += p == wanted;
    }
  return t;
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
