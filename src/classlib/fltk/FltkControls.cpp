// FltkPlatform: the controls and the keyboard. Edits and push buttons with
// the form's font, the help button's question-mark glyph, the focus, Tab and
// Shift+Tab in the stored order, Enter and Space on the focused button, and the hints:
// shown when the pointer has rested on a control for 500 ms, gone 2500 ms later.
#include "FltkPlatform.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <stdexcept>

namespace ui {

namespace {

constexpr double kHintShowSeconds = 0.5;
constexpr double kHintHideSeconds = 2.5;
constexpr int kHintFontSize = 12;

class EditWidget : public Fl_Input {
 public:
  EditWidget(FltkPlatform& platform, FltkNode& node, int x, int y, int w, int h)
      : Fl_Input(x, y, w, h), platform_(platform), node_(node) {}

  int handle(int event) override {
    int used = Fl_Input::handle(event);
    if (event == FL_ENTER || event == FL_MOVE || event == FL_LEAVE || event == FL_PUSH) {
      platform_.PointerEvent(node_, event);
      if (event != FL_LEAVE) used = 1;  // so that the moves and the leave come here
    }
    return used;
  }

 private:
  FltkPlatform& platform_;
  FltkNode& node_;
};

class ButtonWidget : public Fl_Button {
 public:
  ButtonWidget(FltkPlatform& platform, FltkNode& node, int x, int y, int w, int h)
      : Fl_Button(x, y, w, h), platform_(platform), node_(node) {
    callback(Pressed);
  }

  int handle(int event) override {
    if (event == FL_KEYBOARD && Fl::focus() == this) {
      const int key = Fl::event_key();
      const bool enter = key == FL_Enter || key == FL_KP_Enter;
      if (enter || key == ' ') {
        // Only a button that shows and is enabled can be pressed.
        if (!visible_r() || !active_r()) return 0;
        if (enter) {
          if (Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) return 0;
          do_callback();
          return 1;
        }
      }
    }
    int used = Fl_Button::handle(event);
    if (event == FL_ENTER || event == FL_MOVE || event == FL_LEAVE || event == FL_PUSH) {
      platform_.PointerEvent(node_, event);
      if (event != FL_LEAVE) used = 1;
    }
    return used;
  }

 private:
  static void Pressed(Fl_Widget* widget, void*) {
    auto* self = static_cast<ButtonWidget*>(widget);
    self->platform_.Clicked(self->node_);
  }

  FltkPlatform& platform_;
  FltkNode& node_;
};

// The help button's glyph, a question mark of our own drawing: 16x16, '#'
// dark blue, '+' lighter blue for the edges, '.' clear.
const char* const kGlyph[16] = {
    "................",
    ".....+####+.....",
    "....########....",
    "...###+..+###...",
    "...##+....+##...",
    "..........+##...",
    ".........+###...",
    "........+###+...",
    ".......+###+....",
    ".......###+.....",
    ".......###......",
    "................",
    ".......###......",
    ".......###......",
    ".......###......",
    "................",
};

const Fl_RGB_Image& HelpGlyph() {
  static unsigned char pixels[16 * 16 * 4];
  static const Fl_RGB_Image glyph = [] {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        unsigned char* p = pixels + (y * 16 + x) * 4;
        const char c = kGlyph[y][x];
        p[0] = 0;
        p[1] = c == '+' ? 64 : 0;
        p[2] = c == '+' ? 192 : 160;
        p[3] = c == '.' ? 0 : 255;
      }
    return Fl_RGB_Image(pixels, 16, 16, 4);
  }();
  return glyph;
}

// The hint's own small window, beside the pointer; it draws the text as it
// is ('@' included).
class HintWindow : public Fl_Window {
 public:
  HintWindow() : Fl_Window(0, 0, 1, 1) {
    end();
    set_override();
    clear_visible_focus();
  }
  void SetText(const std::string& text) { text_ = text; }
  const std::string& Text() const { return text_; }

  void draw() override {
    fl_color(fl_rgb_color(255, 255, 225));
    fl_rectf(0, 0, w(), h());
    fl_color(FL_BLACK);
    fl_rect(0, 0, w(), h());
    fl_font(FL_HELVETICA, kHintFontSize);
    fl_draw(text_.c_str(), 4, 2, w() - 8, h() - 4, FL_ALIGN_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
  }

 private:
  std::string text_;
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
    window->SetText(owner->hint);
    fl_font(FL_HELVETICA, kHintFontSize);
    int w = 0, h = 0;
    fl_measure(owner->hint.c_str(), w, h, 0);
    w += 10;
    h += 6;
    // Below the pointer, as far as the screen allows.
    int mx = 0, my = 0;
    Fl::get_mouse(mx, my);
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_xywh(sx, sy, sw, sh, mx, my);
    int x = std::min(mx, sx + sw - w);
    int y = my + 20;
    if (y + h > sy + sh) y = my - h - 4;
    window->resize(std::max(x, sx), std::max(y, sy), w, h);
    window->show();
    window->redraw();
    shown = true;
    Fl::add_timeout(kHintHideSeconds, HideNow, this);
  }
};

void FltkPlatform::HintsDeleter::operator()(Hints* hints) const { delete hints; }

Handle FltkPlatform::DoCreateControl(Handle formHandle, const ControlDesc& desc,
                                   Listener* listener) {
  FltkForm* form = FormOf(formHandle);
  if (!form || !form->widget) throw std::logic_error("a control needs a form");
  if (!hints_) {
    hints_.reset(new Hints);
    hints_->platform = this;
  }
  auto node = std::make_unique<FltkNode>();
  node->form = form;
  node->listener = listener;
  node->hint = desc.hint;
  Fl_Group::current(nullptr);
  const Rect& r = desc.bounds;
  Fl_Widget* widget = nullptr;
  switch (desc.kind) {
    case ControlKind::Edit: {
      node->kind = FltkNode::Kind::Edit;
      auto* edit = new EditWidget(*this, *node, r.left, r.top, r.width, r.height);
      edit->textfont(FL_HELVETICA);
      edit->textsize(form->fontSize);
      edit->textcolor(form->textColor);
      edit->color(FL_WHITE);
      edit->value(desc.text.c_str());
      widget = edit;
      break;
    }
    case ControlKind::Button:
    case ControlKind::HelpButton: {
      node->kind = FltkNode::Kind::Button;
      node->text = desc.text;
      auto* button = new ButtonWidget(*this, *node, r.left, r.top, r.width, r.height);
      button->copy_label(EscapeSymbols(desc.text).c_str());
      button->labelfont(FL_HELVETICA);
      button->labelsize(form->fontSize);
      button->labelcolor(form->textColor);
      Fl_Align align = FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP;
      if (desc.wordWrap) align |= FL_ALIGN_WRAP;
      if (desc.kind == ControlKind::HelpButton) {
        button->image(const_cast<Fl_RGB_Image&>(HelpGlyph()));
        align |= FL_ALIGN_IMAGE_NEXT_TO_TEXT;
      }
      button->align(align);
      widget = button;
      break;
    }
  }
  form->window()->add(widget);
  node->widget = widget;
  FltkNode* raw = node.get();
  nodes_.push_back(std::move(node));
  form->controls.push_back(raw);
  byWidget_[widget] = raw;
  return reinterpret_cast<Handle>(raw);
}

void FltkPlatform::Clicked(FltkNode& control) {
  HideHint();
  if (Listener* listener = control.listener) Dispatch([listener] { listener->Clicked(); });
}

bool FltkPlatform::Tab(FltkForm& form, bool back) {
  const auto& order = form.tabOrder;
  const int n = static_cast<int>(order.size());
  if (n == 0) return false;
  int at = back ? n : -1;  // from the focused control, or from either end
  for (int i = 0; i < n; ++i)
    if (order[static_cast<std::size_t>(i)]->widget == Fl::focus()) at = i;
  for (int step = 1; step <= n; ++step) {
    const int index = ((at + (back ? -step : step)) % n + n) % n;
    FltkNode* node = order[static_cast<std::size_t>(index)];
    Fl_Widget* widget = node->widget;
    if (!widget || !widget->visible_r() || !widget->active_r()) continue;
    if (!widget->take_focus()) continue;
    // An entry reached by Tab has its whole text selected.
    if (node->kind == FltkNode::Kind::Edit) {
      auto* edit = static_cast<Fl_Input_*>(widget);
      edit->position(edit->size(), 0);
    }
    return true;
  }
  return false;
}

void FltkPlatform::PointerEvent(FltkNode& control, int event) {
  if (!hints_) return;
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

Handle FltkPlatform::GetFocus() {
  if (!active_) return 0;
  FltkNode* node = NodeOfWidget(Fl::focus());
  return node ? reinterpret_cast<Handle>(node) : 0;
}

void FltkPlatform::DoSetFocus(Handle handle) {
  FltkNode* node = Node(handle);
  if (!node || !node->widget) return;
  if (node->kind == FltkNode::Kind::Form) {
    Fl::focus(node->widget);  // the form itself: none of its controls
    return;
  }
  if (!node->widget->take_focus()) Fl::focus(node->widget);
}

}  // namespace ui
