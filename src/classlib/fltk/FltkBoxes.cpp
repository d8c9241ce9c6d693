// FltkPlatform: modal boxes. A box is a window of our own that
// fits the work area: its icon drawn here (a stop sign for errors), its text
// (FltkBoxText.cpp), which scrolls where it is taller than the screen has
// room for, its buttons, all at the screen's density, and a nested
// event loop in which the timers keep ticking; its close is reported before
// the call returns.
#include "FltkPlatform.h"

#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ui {

namespace {

// Sizes at 96 pixels per inch.
constexpr int kPad = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;
constexpr int kTextSize = 14;
constexpr int kScrollbarWidth = 16;
constexpr int kTitleRoom = 100;  // the window manager's buttons beside the caption
constexpr int kFrameRoom = 32;   // the window manager's frame around the box

// The box's icon, of our own drawing, size pixels square (kIconSize at 96
// pixels per inch, the places below given for that).
class BoxIconWidget : public Fl_Widget {
 public:
  BoxIconWidget(int x, int y, int size, BoxIcon icon) : Fl_Widget(x, y, size, size), icon_(icon) {}
  void draw() override {
    const int cx = x(), cy = y();
    auto at = [this](int n) { return (n * w() + kIconSize / 2) / kIconSize; };
    switch (icon_) {
      case BoxIcon::Error:
        // A stop sign: a red disc with a white cross.
        fl_color(fl_rgb_color(204, 0, 0));
        fl_pie(cx, cy, w(), h(), 0, 360);
        fl_color(FL_WHITE);
        fl_line_style(FL_SOLID | FL_CAP_ROUND, std::max(1, at(4)));
        fl_line(cx + at(10), cy + at(10), cx + at(21), cy + at(21));
        fl_line(cx + at(21), cy + at(10), cx + at(10), cy + at(21));
        fl_line_style(0);
        break;
      case BoxIcon::Warning:
        fl_color(fl_rgb_color(240, 192, 0));
        fl_polygon(cx + at(16), cy + at(1), cx + at(31), cy + at(30), cx + at(1), cy + at(30));
        Letter("!", FL_BLACK, at(4));
        break;
      case BoxIcon::Question:
        Disc(fl_rgb_color(0, 64, 192));
        Letter("?", FL_WHITE, 0);
        break;
      case BoxIcon::Information:
        Disc(fl_rgb_color(0, 64, 192));
        Letter("i", FL_WHITE, 0);
        break;
      default:
        break;
    }
  }

 private:
  void Disc(Fl_Color color) {
    fl_color(color);
    fl_pie(x(), y(), w(), h(), 0, 360);
  }
  void Letter(const char* letter, Fl_Color color, int down) {
    fl_color(color);
    fl_font(FL_HELVETICA_BOLD, std::max(1, (22 * w() + kIconSize / 2) / kIconSize));
    fl_draw(letter, x(), y() + down, w(), h(), FL_ALIGN_CENTER, nullptr, 0);
  }
  BoxIcon icon_;
};

struct ButtonInfo {
  const char* label;
  BoxResult result;
};

std::vector<ButtonInfo> ButtonsOf(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok: return {{"OK", BoxResult::Ok}};
    case BoxButtons::OkCancel: return {{"OK", BoxResult::Ok}, {"Cancel", BoxResult::Cancel}};
    case BoxButtons::YesNo: return {{"Yes", BoxResult::Yes}, {"No", BoxResult::No}};
    case BoxButtons::YesNoCancel:
      return {{"Yes", BoxResult::Yes}, {"No", BoxResult::No}, {"Cancel", BoxResult::Cancel}};
  }
  return {{"OK", BoxResult::Ok}};
}

class BoxWindow : public Fl_Window {
 public:
  BoxWindow(int w, int h, BoxButtons buttons)
      : Fl_Window(w, h), result(buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::Cancel) {
    // Escape and the window's close answer as the Cancel button would, or as
    // OK where that is the only one; a Yes/No box has no such answer.
    canEscape = buttons != BoxButtons::YesNo;
    callback([](Fl_Widget* widget, void*) {
      auto* box = static_cast<BoxWindow*>(widget);
      if (box->canEscape) box->hide();
    });
  }

  int handle(int event) override {
    // A text that scrolls: the wheel anywhere over the box, and the keys a
    // text view takes (the focus stays on the buttons).
    if (text && event == FL_MOUSEWHEEL && Fl::event_dy()) {
      text->ScrollBy(3L * Fl::event_dy());
      return 1;
    }
    if (text && event == FL_KEYBOARD && ScrollKey(Fl::event_key())) return 1;
    // Enter presses the focused button, or the first.
    if (event == FL_KEYBOARD &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) && !buttons.empty()) {
      Fl_Widget* pressed = buttons.front();
      for (Fl_Button* b : buttons)
        if (Fl::focus() == b) pressed = b;
      pressed->do_callback();
      return 1;
    }
    return Fl_Window::handle(event);
  }

  BoxResult result;
  bool canEscape = true;
  std::vector<Fl_Button*> buttons;
  BoxTextWidget* text = nullptr;  // set when the text scrolls

 private:
  bool ScrollKey(int key) {
    const long page = std::max(1L, text->Page() - 1);
    switch (key) {
      case FL_Up: text->ScrollBy(-1); return true;
      case FL_Down: text->ScrollBy(1); return true;
      case FL_Page_Up: text->ScrollBy(-page); return true;
      case FL_Page_Down: text->ScrollBy(page); return true;
      case FL_Home: text->ScrollTo(0); return true;
      case FL_End: text->ScrollTo(text->Count()); return true;
      default: return false;
    }
  }
};

void Answer(Fl_Widget* button, void* data) {
  auto* box = static_cast<BoxWindow*>(button->window());
  box->result = static_cast<BoxResult>(reinterpret_cast<std::intptr_t>(data));
  box->hide();
}

}  // namespace

void FltkPlatform::DoOpenBox(Handle owner, const std::string& text, const std::string& caption,
                           BoxStyle style, BoxClosed closed) {
  Open();
  HideHint();
  const bool hasIcon = style.icon != BoxIcon::None;
  const std::vector<ButtonInfo> buttons = ButtonsOf(style.buttons);
  const int pad = AtDensity(kPad), iconSize = AtDensity(kIconSize), buttonWidth = AtDensity(kButtonWidth),
            buttonHeight = AtDensity(kButtonHeight), buttonGap = AtDensity(kButtonGap),
            textSize = std::max(1, AtDensity(kTextSize)), titleRoom = AtDensity(kTitleRoom);

  // The box fits the work area: its text wrapped to the width left beside
  // the icon; a text taller than the room left above the buttons scrolls,
  // wrapped again beside its scrollbar.
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Fl::screen_work_area(sx, sy, sw, sh);
  const int iconW = hasIcon ? iconSize + pad : 0;
  fl_font(FL_HELVETICA, textSize);
  const int lineH = std::max(1, fl_height());
  const int roomH = std::max(lineH, sh - kFrameRoom - 3 * pad - buttonHeight);
  const std::size_t fit = std::max<std::size_t>(1, static_cast<std::size_t>(roomH / lineH));
  const int roomW = sw - kFrameRoom - 2 * pad - iconW;
  std::vector<std::string> lines = BoxLines(text, roomW, fit + 1);
  const bool scrolls = lines.size() > fit;
  const int barW = scrolls ? AtDensity(kScrollbarWidth) : 0, barGap = scrolls ? pad / 2 : 0;
  if (scrolls) lines = BoxLines(text, roomW - barW - barGap, SIZE_MAX);
  int textW = 0;
  // A line's width a character at a time, as it was wrapped (a line of the
  // screen's width is far below FLTK's 16-bit limit, but measured the same way).
  for (const std::string& line : lines) textW = std::max(textW, static_cast<int>(fl_width(line.data(), static_cast<int>(line.size()))));
  const int textH = static_cast<int>(std::min(lines.size(), fit)) * lineH;
  const int titleW = static_cast<int>(fl_width(caption.c_str())) + titleRoom;
  const int contentH = std::max(hasIcon ? iconSize : 0, textH);
  const int buttonsW = static_cast<int>(buttons.size()) * (buttonWidth + buttonGap) - buttonGap;
  const int w = std::min(std::max({iconW + textW + barGap + barW, buttonsW, titleW}) + 2 * pad, sw);
  const int h = pad + contentH + pad + buttonHeight + pad;

  Fl_Group::current(nullptr);
  BoxWindow box(w, h, style.buttons);
  if (hasIcon) new BoxIconWidget(pad, pad + (contentH - iconSize) / 2, iconSize, style.icon);
  auto* textWidget = new BoxTextWidget(pad + iconW, pad + (contentH - textH) / 2, textW + 1, textH, std::move(lines), textSize);
  if (scrolls) {
    auto* bar = new Fl_Scrollbar(pad + iconW + textW + 1 + barGap, pad + (contentH - textH) / 2, barW, textH);
    bar->type(FL_VERTICAL);
    bar->clear_visible_focus();  // the focus stays on the buttons
    textWidget->Scrolled(bar);
    box.text = textWidget;
  }
  int bx = (w - buttonsW) / 2;
  for (const ButtonInfo& info : buttons) {
    auto* button = new Fl_Button(bx, h - pad - buttonHeight, buttonWidth, buttonHeight, info.label);
    button->labelsize(textSize);
    button->callback(Answer, reinterpret_cast<void*>(static_cast<std::intptr_t>(info.result)));
    box.buttons.push_back(button);
    bx += buttonWidth + buttonGap;
  }
  box.end();
  box.copy_label(caption.c_str());
  box.xclass("Velmora");
  box.set_modal();

  // Over its owner, or in the middle of the screen for the application's own box.
  FltkForm* form = FormOf(owner);
  Fl_Window* ownerWindow = form && form->widget && form->window()->shown() ? form->window() : nullptr;
  int x = sx + (sw - w) / 2, y = sy + (sh - h) / 2;
  if (ownerWindow) {
    x = ownerWindow->x() + (ownerWindow->w() - w) / 2;
    y = ownerWindow->y() + (ownerWindow->h() - h) / 2;
  }
  // The box becomes the active window: the form that was active learns it
  // now, while its focused control is still the focus (FLTK moves the focus
  // into the box as it shows).
  if (active_) FormUnfocused(*active_);
  box.position(std::clamp(x, sx, std::max(sx, sx + sw - w)), std::clamp(y, sy, std::max(sy, sy + sh - h)));
  box.show();
  DescribeWindow(box);

  // A box of a form is transient for it; the application's own box belongs
  // to the program's group of windows as a whole (transient for the root).
  const Window xid = fl_xid(&box);
  Window leader = 0;
  for (FltkForm* f : forms_)
    if (f->widget && f->window()->shown()) {
      leader = fl_xid(f->window());
      break;
    }
  XSetTransientForHint(fl_display, xid, ownerWindow ? fl_xid(ownerWindow) : RootWindow(fl_display, fl_screen));
  if (leader) {
    if (XWMHints* hints = XGetWMHints(fl_display, xid)) {
      hints->flags |= WindowGroupHint;
      hints->window_group = leader;
      XSetWMHints(fl_display, xid, hints);
      XFree(hints);
    }
  }
  XFlush(fl_display);

  while (box.shown() && !quitting_) Fl::wait(1e20);
  if (box.shown()) box.hide();
  // The form that had the focus gets it back before the program hears of
  // the close (PlatformBase asks for it).
  closed(box.result);
}

}  // namespace ui
