// The agent as another X client on the program's selections: an owner of its
// own, on a connection and thread of its own, that answers a paste the way a
// plain, a large or a hostile client does; and a reader that asks the program
// for what it has copied.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <string>
#include <thread>

namespace agent {

// How the owner hands its text over.
enum class Hand {
  Whole,            // in one property
  Incr,             // an INCR transfer whose INCR property holds the size
  IncrNoSize,       // an INCR property that holds no items, then the pieces
  IncrNoSizeStall,  // an INCR property that holds no items, and then nothing
  IncrSlow,         // an INCR transfer whose pieces come gapMs apart, as a slow owner sends them
};

class SelectionOwner {
 public:
  // Takes selection ("CLIPBOARD" or "PRIMARY") and answers every request for
  // text with text, handed over as hand says, in pieces of piece bytes.
  SelectionOwner(const char* selection, std::string text, Hand hand, size_t piece = 65536, double gapMs = 0);
  ~SelectionOwner();  // gives the selection up

  bool Owns() const { return owns_; }
  int Requests() const { return requests_; }  // requests for the text so far
  bool Finished() const { return finished_; }  // a transfer of the text ran to its end

 private:
  void Run();

  std::string selection_, text_;
  Hand hand_;
  size_t piece_;
  double gapMs_;
  std::atomic<bool> stop_{false}, owns_{false}, finished_{false}, ready_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// What the owner of selection gives as UTF8_STRING, read on a connection of
// its own (INCR transfers included); false when no answer came within timeoutMs.
bool ReadSelection(const char* selection, double timeoutMs, std::string& text);

}  // namespace agent
