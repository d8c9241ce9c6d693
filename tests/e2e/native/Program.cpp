// Starting, finding and ending the program under test.
#include "Program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "Harness.h"

namespace e2e {

// Runs the program under test as a forked child and follows it by its pid. The constructor settles
// main_, and the box waits then count the pid's other managed windows as boxes. Ended() alone
// reaps the child, so Stop() and WaitEnded() go through it and share ended_ and status_.
Program::Program(Desktop& d, const std::string& path) : d_(d) {
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. The status kept is the raw wait status, so this exit shows as
    // 127 * 256 = 32512.
    _exit(127);
  }
  WaitFor([&] {
    if (Ended()) return true;
    for (Window w : d_.ManagedWindows(pid_))
      if (d_.Title(w) == "Velmora 1.0" && Framed(w)) main_ = w;
    return main_ != 0;
  }, kWait);
  if (!main_) {
    // Read before Stop(), which may itself end the program; a constructor that throws gets no
    // destructor call, hence the explicit Stop().
    const bool ended = Ended();
    Stop();
    throw std::runtime_error(ended ? "the program ended before its window showed (status " + std::to_string(status_) + ")"
                                   : "the window \"Velmora 1.0\" did not show");
  }
  // The window manager gives a new window the focus; wait for it, so that
  // the first keys go where a user's would.
  if (d_.HasWindowManager()) WaitFor([&] { return d_.FocusWindow() == main_; }, 2000);
}

Program::~Program() { Stop(); }

void Program::Stop() {
  if (pid_ <= 0 || Ended()) return;
  if (main_) {
    d_.Close(main_);
    if (WaitEnded(2000)) return;
  }
  kill(pid_, SIGKILL);
  WaitEnded(2000);
}

bool Program::Framed(Window w) {
  return !d_.HasWindowManager() || !d_.Cardinals(w, "_NET_FRAME_EXTENTS").empty();
}

bool Program::Ended() {
  // A reaped pid is no longer a child to wait for, so the first result is kept.
  if (ended_) return true;
  int st = 0;
  if (waitpid(pid_, &st, WNOHANG) == pid_) {
    ended_ = true;
    status_ = st;
  }
  return ended_;
}

bool Program::WaitEnded(double timeoutMs) {
  return WaitFor([&] { return Ended(); }, timeoutMs);
}

Window Program::WaitForBox(const std::string& title, double timeoutMs) {
  Window box = 0;
  WaitFor([&] {
    // If several boxes match, the last one listed wins.
    for (Window w : d_.ManagedWindows(pid_))
      if (w != main_ && d_.Title(w) == title && Framed(w)) box = w;
    return box != 0;
  }, timeoutMs);
  return box;
}

bool Program::WaitNoBox(double timeoutMs) {
  return WaitFor([&] {
    for (Window w : d_.ManagedWindows(pid_))
      if (w != main_) return false;
    return true;
  }, timeoutMs);
}

bool Program::Focus(Window w) {
  if (d_.FocusWindow() == w) return true;
  d_.Activate(w);
  return WaitFor([&] { return d_.FocusWindow() == w; }, 2000);
}

}  // namespace e2e
