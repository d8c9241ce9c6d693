// TForm: building a form from its stored layout, the window state, caption
// and client size that go through the platform, and the focus rules.
#include "Form.h"

#include "Loader.h"
#include "Scaling.h"

TForm::~TForm() {
  // Destroy the components while the window still exists, then the window.
  lastFocus_ = nullptr;
  tabOrder_.clear();
  DestroyComponents();
  if (handle_) Platform().Destroy(handle_);
}

void TForm::LoadLayout(const FormLayout& layout, const PublishedInterface& published) {
  ui::Platform& platform = Platform();
  Name = layout.Name;
  // Once, as the form is made: the stored pixels of a 96 pixels-per-inch
  // screen become the screen's, so that the form keeps its size in inches.
  pixelsPerInch_ = platform.PixelsPerInch();
  if (pixelsPerInch_ < 1) pixelsPerInch_ = kStoredPixelsPerInch;
  bounds_ = ScaleFormToScreen(BoundsOf(layout), pixelsPerInch_);
  color_ = layout.Color;
  font_ = TFont{layout.Font.Name, ScaleToScreen(layout.Font.Height, pixelsPerInch_),
                layout.Font.Charset, layout.Font.Color};

  ui::FormDesc desc;
  desc.caption = layout.Caption;
  desc.bounds = bounds_;
  desc.color = ColorDescOf(color_);
  desc.font = FontDescOf(font_);
  desc.icon = layout.Icon;
  handle_ = platform.CreateForm(desc, this);
  client_ = platform.GetClientSize(handle_);
  canvas_ = std::make_unique<TCanvas>(platform, handle_);

  tabOrder_ = LoadComponents(*this, handle_, pixelsPerInch_, layout.Components, published);
  std::vector<ui::Handle> windows;
  for (TControl* control : tabOrder_) windows.push_back(control->Handle());
  platform.SetTabOrder(handle_, windows.data(), windows.size());
}

void TForm::Show() {
  visible_ = true;
  Platform().ShowForm(handle_, Platform().LaunchShowState());
}

void TForm::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (handle_) Platform().SetEnabled(handle_, enabled);
}

String TForm::GetCaption() const { return Platform().GetText(handle_); }
void TForm::SetCaption(String caption) { Platform().SetText(handle_, caption); }

TWindowState TForm::GetWindowState() const {
  switch (Platform().GetShowState(handle_)) {
    case ui::ShowState::Minimized: return wsMinimized;
    case ui::ShowState::Maximized: return wsMaximized;
    default: return wsNormal;
  }
}

void TForm::SetWindowState(TWindowState state) {
  static const ui::ShowState kStates[] = {ui::ShowState::Normal, ui::ShowState::Minimized,
                                          ui::ShowState::Maximized};
  Platform().SetShowState(handle_, kStates[state]);
}

TControl* TForm::ControlOf(ui::Handle window) const {
  for (TControl* control : tabOrder_)
    if (control->Handle() == window) return control;
  return nullptr;
}

void TForm::Deactivated() { lastFocus_ = ControlOf(Platform().GetFocus()); }

void TForm::Activated() {
  // First time: the first control in tab order; later: the one that had the
  // focus, if the keyboard may still reach it; else the form itself.
  TControl* target = nullptr;
  if (!activatedOnce_) {
    for (TControl* control : tabOrder_)
      if (control->CanFocus()) {
        target = control;
        break;
      }
  } else if (lastFocus_ && lastFocus_->CanFocus()) {
    target = lastFocus_;
  }
  activatedOnce_ = true;
  Platform().SetFocus(target ? target->Handle() : handle_);
}

void TForm::Closed() {
  // The window and its controls are gone with the close.
  handle_ = 0;
  visible_ = false;
  if (OnWindowClosed) OnWindowClosed(*this);
}
