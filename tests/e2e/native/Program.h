// The program under test as a child process of the driver: started per case,
// its main window found by its process and title, its exit seen by waitpid.
#pragma once

#include <sys/types.h>

#include <string>

#include "Desktop.h"

namespace e2e {

class Program {
 public:
  // Starts path and waits for its window "Velmora 1.0" to show; throws when
  // it does not within the bound.
  Program(Desktop& d, const std::string& path);
  // Ends the program if it still runs: closed through the window manager,
  // killed when that does not end it.
  ~Program();

  pid_t pid() const { return pid_; }
  Window main() const { return main_; }
  // True once the process has ended; its exit status is then in status().
  bool Ended();
  int status() const { return status_; }
  bool WaitEnded(double timeoutMs);

  // A managed window of the program other than the main one, titled title,
  // that shows within timeoutMs; 0 when none does.
  Window WaitForBox(const std::string& title, double timeoutMs);
  // Waits until no box of the program shows any more.
  bool WaitNoBox(double timeoutMs);
  // Waits until the X input focus is in window w; asks the manager for it once.
  bool Focus(Window w);

 private:
  void Stop();
  // A window ready to be looked at: framed by the window manager, if one runs.
  bool Framed(Window w);

  Desktop& d_;
  pid_t pid_ = -1;
  Window main_ = 0;
  bool ended_ = false;
  int status_ = 0;
};

// The bound on every wait for the program to answer.
constexpr double kWait = 10000;

}  // namespace e2e
