// What the driver knows of the program's window from its stored layout, and
// the checks of pictures that several cases share: the controls' places, the
// boxes, colours.
#pragma once

#include <string>
#include <vector>

#include "Picture.h"
#include "Program.h"

namespace e2e {

struct Control {
  const char* name;
  int left, top, width, height;
  const char* label;  // the caption a button shows; null for an entry
  const char* hint;
};
// In the order of creation, which is the tab order.
extern const Control kControls[5];
enum { kButton1, kEdit1, kEdit2, kBitBtn1, kEdit3 };

// A stored number of pixels on a screen of perInch pixels per inch: times
// perInch over 96, to the nearest pixel (a half up).
int Scaled(int stored, int perInch);
// Control i of the window whose client area is client, in root coordinates,
// on a screen of perInch pixels per inch.
Rect ControlRect(const Rect& client, int i, int perInch = 96);
// r shrunk by n pixels on each side.
Rect Inset(const Rect& r, int n);
bool Overlap(const Rect& a, const Rect& b);

// The root window's colour, which no window of the program shows.
constexpr uint32_t kRoot = 0x3A6EA5;
bool Reddish(uint32_t c);
bool Coloured(uint32_t c);  // neither grey, black nor white

// The rectangles (root coordinates) where the program's other windows lie
// over the screen: its boxes' frames and its popups.
std::vector<Rect> OtherWindows(Desktop& d, Program& p);
// The controls' rectangles (root coordinates) in the window whose client
// area is client, with the rectangles of covers after them: what the snow
// must leave alone.
std::vector<Rect> ControlsAnd(const Rect& client, const std::vector<Rect>& covers, int perInch = 96);

// A screenshot of the whole screen, saved as NAME.png in the screenshot
// folder; returned so that the case checks what it shows.
void SetShotFolder(const std::string& folder);
Picture Screenshot(Desktop& d, const std::string& name);

// Puts text into entry i the way a user does: a click into it, the old text
// selected and deleted, the new one typed.
void Fill(Desktop& d, Program& p, int entry, const std::string& text);
// Fills the three entries so and clicks the start button.
void PressStart(Desktop& d, Program& p, const std::string& edit1, const std::string& edit2,
                const std::string& edit3);

// What a box shows: its message read line by line, the labels of its
// buttons (the row of framed things at its bottom), how many of its pixels
// are red or otherwise coloured.
struct BoxView {
  Rect client;
  std::vector<std::string> lines;
  std::vector<std::string> buttons;  // each button's label, letters and digits only
  size_t red = 0, coloured = 0;
};
BoxView ReadBox(Desktop& d, Window box, const std::string& label);
// Gives the box the focus and presses Return, as a user accepts it; true
// when the box went away.
bool CloseBox(Desktop& d, Program& p, Window box);

}  // namespace e2e
