// FltkPlatform: the hints, shown in a small window of their own when the
// pointer has rested on a control for 500 ms, gone 2500 ms later; their text
// and margins at the screen's density.
#include "FltkPlatform.h"

#include <FL/fl_draw.H>

#include <algorithm>

namespace ui {

namespace {

constexpr double kHintShowSeconds = 0.5;
constexpr double kHintHideSeconds = 2.5;
// At 96 pixels per inch: the text's size, its margin beside and above it,
// and how far below the pointer the hint shows.
constexpr int kHintFontSize = 12;
constexpr int kHintMarginX = 4, kHintMarginY = 2, kHintBelow = 20;

// The hint's own small window, beside the pointer; it draws the text as it
// is ('@' included).
class HintWindow : public Fl_Window {
 public:
  HintWindow() : Fl_Window(0, 0, 1, 1) {
    end();
    set_override();
    clear_visible_focus();
  }
  void SetText(const std::string& text, int size, int marginX, int marginY) {
    text_ = text;
    size_ = size;
    marginX_ = marginX;
    marginY_ = marginY;
  }
  const std::string& Text() const { return text_; }

  void draw() override {
    fl_color(fl_rgb_color(255, 255, 225));
    fl_rectf(0, 0, w(), h());
    fl_color(FL_BLACK);
    fl_rect(0, 0, w(), h());
    fl_font(FL_HELVETICA, size_);
    fl_draw(text_.c_str(), marginX_, marginY_, w() - 2 * marginX_, h() - 2 * marginY_,
            FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
  }

 private:
  std::string text_;
  int size_ = kHintFontSize, marginX_ = kHintMarginX, marginY_ = kHintMarginY;
};

}  // namespace

struct FltkPlatform::Hints {
  FltkPlatform* platform = nullptr;
  FltkNode* owner = nullptr;  // the control under the pointer
  bool shown = false;
  bool done = false;  // shown, hidden or clicked: not again until the pointer leaves
  std::unique_ptr<HintWindow> window;

  ~Hints() { Cancel(); }
  void Cancel() {
    Fl::remove_timeout(ShowNow, this);
    Fl::remove_timeout(HideNow, this);
  }
  void Hide() {
    Cancel();
    if (window && window->shown()) window->hide();
    shown = false;
  }
  void Restart() {
    Fl::remove_timeout(ShowNow, this);
    Fl::add_timeout(kHintShowSeconds, ShowNow, this);
  }
  static void ShowNow(void* data) {
    auto* self = static_cast<Hints*>(data);
    self->platform->Dispatch([self] { self->Show(); });
  }
  static void HideNow(void* data) {
    auto* self = static_cast<Hints*>(data);
    self->platform->Dispatch([self] {
      self->Hide();
      self->done = true;
    });
  }
  void Show() {
    if (!owner || !owner->widget || owner->hint.empty() || !owner->widget->visible_r()) return;
    // A box open over the form takes the pointer's attention.
    if (Fl::modal() && Fl::modal() != owner->widget->top_window()) return;
    if (!window) {
      Fl_Group::current(nullptr);
      window = std::make_unique<HintWindow>();
    }
    const int size = std::max(1, platform->AtDensity(kHintFontSize));
    const int marginX = platform->AtDensity(kHintMarginX), marginY = platform->AtDensity(kHintMarginY);
    window->SetText(owner->hint, size, marginX, marginY);
    fl_font(FL_HELVETICA, size);
    int w = 0, h = 0;
    fl_measure(owner->hint.c_str(), w, h, 0);
    w += 2 * marginX + 2;
    h += 2 * marginY + 2;
    // Below the pointer, as far as the screen allows.
    int mx = 0, my = 0;
    Fl::get_mouse(mx, my);
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_xywh(sx, sy, sw, sh, mx, my);
    int x = std::min(mx, sx + sw - w);
    int y = my + platform->AtDensity(kHintBelow);
    if (y + h > sy + sh) y = my - h - 4;
    window->resize(std::max(x, sx), std::max(y, sy), w, h);
    window->show();
    window->redraw();
    shown = true;
    Fl::add_timeout(kHintHideSeconds, HideNow, this);
  }
};

void FltkPlatform::HintsDeleter::operator()(Hints* hints) const { delete hints; }

void FltkPlatform::PointerEvent(FltkNode& control, int event) {
  if (!hints_) {
    hints_.reset(new Hints);
    hints_->platform = this;
  }
  Hints& hints = *hints_;
  switch (event) {
    case FL_ENTER:
      if (hints.owner != &control) {
        hints.Hide();
        hints.owner = &control;
        hints.done = false;
      }
      if (!hints.shown && !hints.done) hints.Restart();
      break;
    case FL_MOVE:
      // The pointer has to rest: every move starts the wait again.
      if (hints.owner == &control && !hints.shown && !hints.done) hints.Restart();
      break;
    case FL_LEAVE:
      if (hints.owner == &control) {
        hints.Hide();
        hints.owner = nullptr;
        hints.done = false;
      }
      break;
    case FL_PUSH:
      hints.Hide();
      hints.done = true;
      break;
    default:
      break;
  }
}

void FltkPlatform::HideHint() {
  if (!hints_) return;
  hints_->Hide();
  hints_->done = true;
}

}  // namespace ui
