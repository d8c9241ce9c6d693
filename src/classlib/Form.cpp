// TForm: building a form and its components from the stored layout, and the
// window state, caption and client size that go through the platform.
#include "Form.h"

#include <algorithm>
#include <cstring>

#include "Application.h"
#include "Controls.h"
#include "Timer.h"

namespace {

const PublishedMethod& FindMethod(const PublishedInterface& published, const char* name) {
  for (const PublishedMethod& m : published.Methods)
    if (std::strcmp(m.Name, name) == 0) return m;
  throw Exception(std::string("Method ") + name + " not found");
}

const PublishedField& FindField(const PublishedInterface& published, const char* name) {
  for (const PublishedField& f : published.Fields)
    if (std::strcmp(f.Name, name) == 0) return f;
  throw Exception(std::string("Field ") + name + " not found");
}

}  // namespace

TForm::~TForm() {
  // Destroy the components while the window still exists, then the window.
  DestroyComponents();
  if (handle_) Application->Platform().DestroyWindow(handle_);
}

void TForm::LoadLayout(const FormLayout& layout, const PublishedInterface& published) {
  ui::Platform& platform = Application->Platform();
  Name = layout.Name;
  left_ = layout.Left;
  top_ = layout.Top;
  width_ = layout.Width;
  height_ = layout.Height;
  color_ = layout.Color;
  font_ = TFont{layout.Font.Name, layout.Font.Height, layout.Font.Charset, layout.Font.Color};

  ui::FormDesc desc;
  desc.caption = layout.Caption;
  desc.left = left_;
  desc.top = top_;
  desc.width = width_;
  desc.height = height_;
  desc.color = color_;
  desc.font = {font_.Name, font_.Height, font_.Charset, font_.Color};
  desc.icon = layout.Icon;
  handle_ = platform.CreateForm(desc, this);
  client_ = platform.GetClientSize(handle_);
  canvas_ = std::make_unique<TCanvas>(platform, handle_);

  std::vector<TControl*> controls;
  for (const ComponentLayout& item : layout.Components) {
    TComponent* component = nullptr;
    switch (item.Class) {
      case TComponentClass::TButton:
      case TComponentClass::TBitBtn: {
        TButton* button =
            item.Class == TComponentClass::TBitBtn ? new TBitBtn(this) : new TButton(this);
        button->LoadFrom(item, *this);
        if (item.OnClick) button->OnClick = FindMethod(published, item.OnClick).Bind(*this);
        controls.push_back(button);
        component = button;
        break;
      }
      case TComponentClass::TEdit: {
        TEdit* edit = new TEdit(this);
        edit->LoadFrom(item, *this);
        controls.push_back(edit);
        component = edit;
        break;
      }
      case TComponentClass::TTimer: {
        TTimer* timer = new TTimer(this);
        timer->Enabled = item.Enabled;
        timer->Interval = item.Interval;
        if (item.OnTimer) timer->OnTimer = FindMethod(published, item.OnTimer).Bind(*this);
        component = timer;
        break;
      }
      case TComponentClass::TXPManifest:
        component = new TXPManifest(this);
        break;
    }
    component->Name = item.Name;
    FindField(published, item.Name).Assign(*this, *component);
  }

  std::stable_sort(controls.begin(), controls.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  std::vector<ui::Handle> tabOrder;
  for (TControl* control : controls)
    if (control->TabOrder() >= 0) tabOrder.push_back(control->Handle());
  platform.SetTabOrder(handle_, tabOrder);
}

void TForm::Show() { Application->Platform().ShowForm(handle_); }

String TForm::GetCaption() const { return Application->Platform().GetText(handle_); }
void TForm::SetCaption(String caption) { Application->Platform().SetText(handle_, caption); }


TWindowState TForm::GetWindowState() const {
  switch (Application->Platform().GetShowState(handle_)) {
    case ui::ShowState::Minimized: return wsMinimized;
    case ui::ShowState::Maximized: return wsMaximized;
    default: return wsNormal;
  }
}

void TForm::SetWindowState(TWindowState state) {
  static const ui::ShowState kStates[] = {ui::ShowState::Normal, ui::ShowState::Minimized,
                                          ui::ShowState::Maximized};
  Application->Platform().SetShowState(handle_, kStates[state]);
}

void TForm::Closed() {
  // The window and its controls are gone with the close.
  handle_ = 0;
  if (Application->MainForm() == this) Application->Terminate();
}
