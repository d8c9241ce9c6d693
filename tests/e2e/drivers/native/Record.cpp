// The agent's request recorder: a RECORD context for one client, enabled
// on a connection of its own and read by a thread of its own.
#include "Record.h"

#include <X11/extensions/record.h>
#include <poll.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace agent {

// Collects one client's traffic with the X server into lists of server times. The context is
// created on a control connection and enabled on a second one, which a background thread services
// until it is told to stop. The callback appends what arrives under the mutex, and the getters
// return copies under the same mutex, so they can be called while recording goes on.
RequestRecorder::RequestRecorder(Window window) {
  control_ = XOpenDisplay(nullptr);
  data_ = XOpenDisplay(nullptr);
  int major = 0, minor = 0;
  if (!control_ || !data_ || !XRecordQueryVersion(control_, &major, &minor)) {
    if (control_) XCloseDisplay(control_);
    if (data_) XCloseDisplay(data_);
    throw std::runtime_error("the X server has no RECORD extension");
  }
  XRecordRange* range = XRecordAllocRange();
  range->core_requests.first = 1;
  range->core_requests.last = 127;
  range->ext_requests.ext_major.first = 128;
  range->ext_requests.ext_major.last = 255;
  range->ext_requests.ext_minor.first = 0;
  range->ext_requests.ext_minor.last = 255;
  range->delivered_events.first = ClientMessage;
  range->delivered_events.last = ClientMessage;
  range->client_died = True;
  XRecordClientSpec client = window;  // any resource of a client names it
  context_ = XRecordCreateContext(control_, XRecordFromServerTime | XRecordFromClientTime, &client, 1, &range, 1);
  XFree(range);
  // Requests on two connections have no order between them, so the server must have created the
  // context before the data connection enables it.
  XSync(control_, False);
  // Xlib takes a plain function pointer, so the lambda captures nothing and gets the object
  // through its first argument.
  auto record = [](XPointer self, XRecordInterceptData* d) {
    auto* r = reinterpret_cast<RequestRecorder*>(self);
    std::lock_guard<std::mutex> lock(r->mutex_);
    if (d->category == XRecordFromClient) {
      r->times_.push_back(d->server_time);
    } else if (d->category == XRecordFromServer && d->data_len * 4 >= 32 && (d->data[0] & 0x7F) == ClientMessage) {
      // The event as it goes over the wire: its message type at byte 8.
      uint32_t type = 0;
      memcpy(&type, d->data + 8, 4);
      // The event is in the client's byte order, so the type is swapped back when that differs
      // from the server's.
      if (d->client_swapped) type = __builtin_bswap32(type);
      r->messages_.push_back({d->server_time, type});
    } else if (d->category == XRecordClientDied) {
      r->died_ = d->server_time;
    }
    // The callback owns the data it is handed and frees it for every category, including those it
    // ignores.
    XRecordFreeData(d);
  };
  if (!XRecordEnableContextAsync(data_, context_, record, reinterpret_cast<XPointer>(this)))
    throw std::runtime_error("RECORD did not start");
  thread_ = std::thread([this] {
    while (!stop_) {
      // Handles the replies that have arrived without blocking; the poll then sleeps at most 5 ms,
      // so a stop request is noticed soon.
      XRecordProcessReplies(data_);
      pollfd fd{ConnectionNumber(data_), POLLIN, 0};
      poll(&fd, 1, 5);
    }
  });
}

RequestRecorder::~RequestRecorder() {
  stop_ = true;
  // The thread uses the data connection, so it must have ended before that connection is closed.
  if (thread_.joinable()) thread_.join();
  XRecordDisableContext(control_, context_);
  XRecordFreeContext(control_, context_);
  XSync(control_, False);
  XCloseDisplay(data_);
  XCloseDisplay(control_);
}

std::vector<unsigned long> RequestRecorder::Times() {
  std::lock_guard<std::mutex> lock(mutex_);
  return times_;
}

std::vector<unsigned long> RequestRecorder::MessagesDelivered(Atom messageType) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<unsigned long> times;
  for (const Message& m : messages_)
    if (m.type == messageType) times.push_back(m.time);
  return times;
}

unsigned long RequestRecorder::Died() {
  std::lock_guard<std::mutex> lock(mutex_);
  return died_;
}

// Measures each gap from the request just before, not from the start of the burst. Times 100, 105
// and 300 with a gap of 50 give 100 and 300. The times must be in ascending order, because the
// subtraction is unsigned.
std::vector<unsigned long> BurstStarts(const std::vector<unsigned long>& times, unsigned long gapMs) {
  std::vector<unsigned long> starts;
  for (size_t i = 0; i < times.size(); ++i)
    if (i == 0 || times[i] - times[i - 1] > gapMs) starts.push_back(times[i]);
  return starts;
}

}  // namespace agent
