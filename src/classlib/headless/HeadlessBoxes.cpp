// HeadlessPlatform: message boxes, answered at once by the test's handler or
// kept open until CloseBox, disabling their owner meanwhile.
#include "HeadlessPlatform.h"

#include <utility>

namespace ui {

void HeadlessPlatform::DoOpenBox(Handle owner, const std::string& text, const std::string& caption,
                               BoxStyle style, BoxClosed closed) {
  // As the system does: a box owned by a form disables that form while it is open.
  const bool disableOwner = owner && Get(owner).enabled;
  if (disableOwner) {
    Get(owner).enabled = false;
    boxOver_.insert(owner);
  }
  std::vector<Handle> disabled;
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].alive && windows_[i].isForm && !windows_[i].enabled) disabled.push_back(i + 1);
  boxes_.push_back({owner, text, caption, style, now_, disabled});
  screenLog_.push_back({Shown::Box, owner});
  Deactivate();  // the box is the active window while it is open
  OpenedBox box{disableOwner ? owner : 0, std::move(closed)};
  if (boxesWait_) {
    open_.push_back(std::move(box));
    return;
  }
  const MessageBoxCall call = boxes_.back();
  BoxResult result = BoxResult::Ok;
  try {
    if (onMessageBox) result = onMessageBox(call);
  } catch (...) {
    // The box could not be shown: nothing opened, and nothing will close.
    if (box.disabledOwner) {
      Get(box.disabledOwner).enabled = true;
      boxOver_.erase(box.disabledOwner);
    }
    throw;
  }
  Finish(std::move(box), result);
}

bool HeadlessPlatform::CloseBox(BoxResult result) {
  if (open_.empty()) return false;
  OpenedBox box = std::move(open_.back());
  open_.pop_back();
  Finish(std::move(box), result);
  return true;
}

void HeadlessPlatform::Finish(OpenedBox box, BoxResult result) {
  const Handle owner = box.disabledOwner;
  if (owner && windows_[owner - 1].alive) windows_[owner - 1].enabled = true;
  boxOver_.erase(owner);
  box.closed(result);  // dispatched by the base
}

}  // namespace ui
