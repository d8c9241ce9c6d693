// FltkPlatform: the controls: edits and push buttons with the form's font,
// the help button's question-mark glyph at the screen's density, a press
// passed on to the library,
// and the pointer's events passed on for the hints (the keys: FltkInput.cpp).
#include "FltkPlatform.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ui {

namespace {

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
    switch (FltkPlatform::ButtonKey(*this, event)) {
      case FltkPlatform::KeyUse::Refuse:
        return 0;
      case FltkPlatform::KeyUse::Press:
        do_callback();
        return 1;
      case FltkPlatform::KeyUse::Pass:
        break;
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

// The glyph size pixels square, each of its cells grown as the density
// asks; made once a size and kept for the program's life.
Fl_RGB_Image& HelpGlyph(int size) {
  struct Made {
    std::vector<unsigned char> pixels;
    std::unique_ptr<Fl_RGB_Image> image;
  };
  static std::map<int, Made> made;
  Made& m = made[size];
  if (!m.image) {
    m.pixels.resize(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        unsigned char* p = m.pixels.data() + (static_cast<std::size_t>(y) * size + x) * 4;
        const char c = kGlyph[y * 16 / size][x * 16 / size];
        p[0] = 0;
        p[1] = c == '+' ? 64 : 0;
        p[2] = c == '+' ? 192 : 160;
        p[3] = c == '.' ? 0 : 255;
      }
    m.image = std::make_unique<Fl_RGB_Image>(m.pixels.data(), size, size, 4);
  }
  return *m.image;
}

}  // namespace

Handle FltkPlatform::DoCreateControl(Handle formHandle, const ControlDesc& desc,
                                     Listener* listener) {
  FltkForm* form = FormOf(formHandle);
  if (!form || !form->widget) throw std::logic_error("a control needs a form");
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
      // A paste lands whole: FLTK would cut the text at 32,767 characters.
      edit->maximum_size(std::numeric_limits<int>::max());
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
        button->image(HelpGlyph(std::clamp(AtDensity(16), 1, 1600)));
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

}  // namespace ui
