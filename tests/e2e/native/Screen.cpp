// The stored layout as the driver checks it, and the picture checks shared by
// the cases: controls, boxes, colours, screenshots, typing into entries.
#include "Screen.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "Harness.h"

namespace e2e {

const Control kControls[5] = {
    {"Button1", 80, 80, 73, 25, "Пуск", "Запуск снега"},
    {"Edit1", 8, 8, 145, 21, nullptr, "Частота"},
    {"Edit2", 8, 32, 145, 21, nullptr, "Количество точек"},
    {"BitBtn1", 8, 80, 73, 25, "Помощь", "Вспомогательные материалы"},
    {"Edit3", 8, 56, 145, 21, nullptr, "Частота звука"},
};

namespace {
std::string g_shots = ".";
}

int Scaled(int stored, int perInch) { return (stored * perInch + 48) / 96; }

Rect ControlRect(const Rect& client, int i, int perInch) {
  const Control& c = kControls[i];
  return Rect{client.x + Scaled(c.left, perInch), client.y + Scaled(c.top, perInch), Scaled(c.width, perInch),
              Scaled(c.height, perInch)};
}

Rect Inset(const Rect& r, int n) { return Rect{r.x + n, r.y + n, r.w - 2 * n, r.h - 2 * n}; }

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Reddish(uint32_t c) {
  const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
  return r > 150 && g < 90 && b < 90;
}

bool Coloured(uint32_t c) {
  const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
  return std::max({r, g, b}) - std::min({r, g, b}) > 40;
}

std::vector<Rect> OtherWindows(Desktop& d, Program& p) {
  std::vector<Rect> out;
  for (Window w : d.ManagedWindows(p.pid()))
    if (w != p.main()) out.push_back(d.FrameRect(w));
  for (Window w : d.PopupWindows(p.pid())) out.push_back(d.ClientRect(w));
  return out;
}

std::vector<Rect> ControlsAnd(const Rect& client, const std::vector<Rect>& covers, int perInch) {
  std::vector<Rect> out;
  for (int i = 0; i < 5; ++i) out.push_back(ControlRect(client, i, perInch));
  out.insert(out.end(), covers.begin(), covers.end());
  return out;
}

void SetShotFolder(const std::string& folder) { g_shots = folder; }

Picture Screenshot(Desktop& d, const std::string& name) {
  Picture p = Capture(d, d.ScreenRect());
  CHECK(SavePng(p, g_shots + "/" + name + ".png"), "the screenshot " + name + " is saved");
  return p;
}

void Fill(Desktop& d, Program& p, int entry, const std::string& text) {
  const Rect r = ControlRect(d.ClientRect(p.main()), entry);
  d.Click(r.x + r.w / 2, r.y + r.h / 2);
  d.Key("End");
  d.Key("Home", {"Shift_L"});
  d.Key("BackSpace");
  d.Type(text);
}

void PressStart(Desktop& d, Program& p, const std::string& edit1, const std::string& edit2,
                const std::string& edit3) {
  Fill(d, p, kEdit1, edit1);
  Fill(d, p, kEdit2, edit2);
  Fill(d, p, kEdit3, edit3);
  const Rect b1 = ControlRect(d.ClientRect(p.main()), kButton1);
  d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
}

namespace {
int Luminance(uint32_t c) { return ((c >> 16 & 255) * 3 + (c >> 8 & 255) * 6 + (c & 255)) / 10; }

// Latin and Cyrillic letters and digits: a button's label without the marks
// OCR makes of its glyph or frame.
std::string LettersAndDigits(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = s[i];
    if (isalnum(c)) out += s[i];
    else if ((c == 0xD0 || c == 0xD1) && i + 1 < s.size()) out += s.substr(i++, 2);  // U+0400..U+047F
  }
  return out;
}
}  // namespace

BoxView ReadBox(Desktop& d, Window box, const std::string& label) {
  BoxView v;
  v.client = d.ClientRect(box);
  const Picture pic = Capture(d, v.client);
  if (pic.pixels.empty()) return v;
  // The face: the box's most common colour.
  std::vector<uint32_t> sorted = pic.pixels;
  std::sort(sorted.begin(), sorted.end());
  uint32_t face = sorted[0];
  size_t best = 0;
  for (size_t i = 0, j; i < sorted.size(); i = j) {
    for (j = i; j < sorted.size() && sorted[j] == sorted[i]; ++j) {}
    if (j - i > best) best = j - i, face = sorted[i];
  }
  int iconRight = 0;  // in picture columns: the icon is the coloured part at the left
  for (int y = 0; y < pic.where.h; ++y)
    for (int x = 0; x < pic.where.w; ++x) {
      const uint32_t c = pic.At(x, y);
      v.red += Reddish(c);
      if (Coloured(c)) {
        ++v.coloured;
        if (x < pic.where.w / 3) iconRight = std::max(iconRight, x + 1);
      }
    }
  // Rows with ink right of the icon, in bands; the last band is the button row.
  const int left = iconRight + 2, right = pic.where.w - 2;
  auto ink = [&](int x, int y) { return std::abs(Luminance(pic.At(x, y)) - Luminance(face)) > 50; };
  std::vector<std::pair<int, int>> bands;  // first row, row past the end
  for (int y = 2; y < pic.where.h - 2; ++y) {
    bool any = false;
    for (int x = left; x < right && !any; ++x) any = ink(x, y);
    if (!any) continue;
    if (!bands.empty() && bands.back().second == y) bands.back().second = y + 1;
    else bands.push_back({y, y + 1});
  }
  if (bands.empty()) return v;
  const auto row = bands.back();
  // The buttons: runs of inked columns in that row, apart by a gap of face.
  // Each is read inside its frame and focus mark.
  std::vector<std::pair<int, int>> runs;
  for (int x = left; x < right; ++x) {
    bool any = false;
    for (int y = row.first; y < row.second && !any; ++y) any = ink(x, y);
    if (!any) continue;
    if (!runs.empty() && x - runs.back().second < 4) runs.back().second = x + 1;
    else runs.push_back({x, x + 1});
  }
  int n = 0;
  for (const auto& r : runs) {
    const Rect button{pic.where.x + r.first, pic.where.y + row.first, r.second - r.first, row.second - row.first};
    v.buttons.push_back(LettersAndDigits(ReadText(pic.Crop(Inset(button, 4)), 7, label + "-button" + std::to_string(++n))));
  }
  // The message: what lies above the button row, right of the icon.
  const Rect text{pic.where.x + left, pic.where.y, right - left, row.first - 2};
  std::istringstream lines(ReadText(pic.Crop(text), 6, label + "-text"));
  for (std::string line; std::getline(lines, line);)
    if (line.find_first_not_of(" \f") != std::string::npos) v.lines.push_back(line);
  return v;
}

bool CloseBox(Desktop& d, Program& p, Window box) {
  const bool focused = p.Focus(box);
  d.Key("Return");
  const bool closed = p.WaitNoBox(3000);
  if (!closed)
    CHECK(false, "the box did not close on Return; the box " + std::string(focused ? "had" : "did not get") +
                     " the focus, which is on window " + std::to_string(d.FocusWindow()) + " (box " +
                     std::to_string(box) + ", main window " + std::to_string(p.main()) + ")");
  return closed;
}

}  // namespace e2e
