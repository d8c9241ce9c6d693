// One client's traffic with the X server as the RECORD extension reports it
// to the agent, in the server's own times: when the program sends requests
// (when it draws), when the server delivered a client message to it (a
// window manager's close), and when it went away.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace agent {

class RequestRecorder {
 public:
  // Records the client that made window from now on, on connections and a
  // thread of its own; throws when RECORD is missing.
  explicit RequestRecorder(Window window);
  ~RequestRecorder();

  // Server times (ms): of the requests so far; of the client messages of
  // type messageType delivered to the client; of its end (0 while it lives).
  std::vector<unsigned long> Times();
  std::vector<unsigned long> MessagesDelivered(Atom messageType);
  unsigned long Died();

 private:
  struct Message {
    unsigned long time;
    Atom type;
  };
  std::vector<Message> messages_;
  unsigned long died_ = 0;
  Display* control_ = nullptr;
  Display* data_ = nullptr;
  unsigned long context_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<unsigned long> times_;
  std::thread thread_;
};

// The starts of the bursts in times: a request after a gap of more than
// gapMs begins a new one.
std::vector<unsigned long> BurstStarts(const std::vector<unsigned long>& times, unsigned long gapMs);

}  // namespace agent
