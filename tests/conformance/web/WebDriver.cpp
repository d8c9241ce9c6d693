// The conformance suite's driver for the web backend, in Chromium: the cases
// run in the page and wait for its events (emscripten_sleep), while the
// runner outside (run.cjs) gives the trusted input and reads the screen:
// conformance-page.js asks it for each click, key, switch and capture, and
// notes what reaches the screen in order.
// Boxes are closed with Enter once one is seen open, after whileOpen.
#include <emscripten.h>

#include <chrono>
#include <cstdint>

#include "Driver.h"

EM_ASYNC_JS(void, conformance_click, (int form, int x, int y), {
  await ConformancePage.click(form, x, y);
});
EM_ASYNC_JS(void, conformance_key, (int key, int character), {
  await ConformancePage.key(key, character);
});
EM_ASYNC_JS(void, conformance_switch_away, (), { await ConformancePage.switchAway(); });
EM_ASYNC_JS(void, conformance_switch_back, (int form), {
  await ConformancePage.switchBack(form);
});
// Fills out with the client area as the screen shows it; returns the pixels written.
EM_ASYNC_JS(int, conformance_capture, (int form, std::uint32_t* out, int capacity), {
  return await ConformancePage.capture(form, out, capacity);
});
EM_JS(int, conformance_client_pixels, (int form), { return ConformancePage.clientPixels(form); });
EM_JS(int, conformance_open_box, (), { return ConformancePage.openBox(); });
EM_JS(void, conformance_focus_box, (int box), { ConformancePage.focusBox(box); });
EM_JS(int, conformance_log_size, (), { return ConformancePage.logSize(); });
// Two ints an entry: the kind (Shown::What) and the window; the log is emptied.
EM_JS(int, conformance_take_log, (int* out, int count), { return ConformancePage.takeLog(out, count); });

namespace conformance {
namespace {

using Clock = std::chrono::steady_clock;

class WebDriver final : public Driver {
 public:
  std::unique_ptr<ui::Platform> NewPlatform() override {
    whileOpen_ = nullptr;
    handledBox_ = 0;  // a new platform numbers its boxes from 1 again
    return ui::CreatePlatform();
  }

  void Click(ui::Handle form, int x, int y) override {
    conformance_click(static_cast<int>(form), x, y);
    RunEvents(50);
  }

  void PressKey(Key key, char character) override {
    conformance_key(static_cast<int>(key), static_cast<unsigned char>(character));
    RunEvents(50);
  }

  void SwitchAway() override {
    conformance_switch_away();
    RunEvents(50);
  }

  void SwitchBack(ui::Handle form) override {
    conformance_switch_back(static_cast<int>(form));
    RunEvents(50);
  }

  std::vector<ui::Rgb> Capture(ui::Handle form) override {
    const int count = conformance_client_pixels(static_cast<int>(form));
    std::vector<ui::Rgb> pixels(static_cast<std::size_t>(count > 0 ? count : 0));
    if (pixels.empty()) return pixels;
    const int got = conformance_capture(static_cast<int>(form), pixels.data(), count);
    pixels.resize(static_cast<std::size_t>(got > 0 && got <= count ? got : 0));
    return pixels;
  }

  // Noted by the page as the browser's own calls change its elements and canvases.
  std::optional<std::vector<Shown>> TakeScreenLog() override {
    std::vector<int> raw(2 * static_cast<std::size_t>(conformance_log_size()));
    const int n = conformance_take_log(raw.data(), static_cast<int>(raw.size() / 2));
    std::vector<Shown> log;
    for (int i = 0; i < n; ++i) {
      const int what = raw[2 * static_cast<std::size_t>(i)];
      if (what < Shown::Pixels || what > Shown::Box) continue;
      log.push_back({static_cast<Shown::What>(what),
                     static_cast<ui::Handle>(raw[2 * static_cast<std::size_t>(i) + 1])});
    }
    return log;
  }

  void RunEvents(int milliseconds) override {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    do {
      Sleep();
    } while (Clock::now() < end);
  }

  // Busy on the page's one thread, without yielding to the browser.
  void Stall(int milliseconds) override {
    const double end = emscripten_get_now() + milliseconds;
    while (emscripten_get_now() < end) {
    }
  }

  bool WaitFor(const std::function<bool()>& condition, int milliseconds) override {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      if (condition()) return true;
      if (Clock::now() >= end) return false;
      Sleep();
    }
  }

  void WhileNextBoxIsOpen(std::function<void()> whileOpen) override {
    whileOpen_ = std::move(whileOpen);
  }

 private:
  // Lets the page run its events a moment, and answers a box that opened.
  void Sleep() {
    emscripten_sleep(5);
    if (inBox_) return;
    const int box = conformance_open_box();
    if (!box || box == handledBox_) return;
    handledBox_ = box;
    inBox_ = true;
    std::function<void()> whileOpen = std::move(whileOpen_);
    whileOpen_ = nullptr;
    if (whileOpen) whileOpen();
    // The user closes it with its first button.
    conformance_focus_box(box);
    conformance_key(static_cast<int>(Key::Enter), 0);
    inBox_ = false;
  }

  std::function<void()> whileOpen_;
  int handledBox_ = 0;
  bool inBox_ = false;
};

}  // namespace

Driver& TheDriver() {
  static WebDriver driver;
  return driver;
}

}  // namespace conformance
