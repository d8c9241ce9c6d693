// The platform this build runs the program on, FLTK on X11, and the hook
// that FltkBenchHook.h offers the benchmark.
#include "FltkBenchHook.h"

#include "FltkPlatform.h"

namespace ui {

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<FltkPlatform>(); }

void FltkFlushPixels(Platform& platform) { static_cast<FltkPlatform&>(platform).FlushPixels(); }

unsigned long FltkWindowOf(Handle form) {
  const FltkForm* data = FltkPlatform::FormOf(form);
  return data && data->widget && data->window()->shown() ? fl_xid(data->window()) : 0;
}

std::size_t FltkCopyBytes(Handle form) {
  const FltkForm* data = FltkPlatform::FormOf(form);
  return data ? CopyBytes(*data) : 0;
}

}  // namespace ui
