// The generator's seed and its seeding from the platform's clocks; the draw
// itself is inline in Random.h.
#include "Random.h"

#include <stdexcept>

#include "platform/Platform.h"

std::uint32_t RandSeed = 0;

namespace {

ui::Platform* g_clock = nullptr;

}  // namespace

void AttachRandomClock(ui::Platform* platform) { g_clock = platform; }

void Randomize() {
  if (!g_clock) throw std::logic_error("Randomize: no clock is attached");
  std::uint64_t counter = 0;
  if (g_clock->ReadPreciseCounter(counter))
    RandSeed = static_cast<std::uint32_t>(counter);
  else
    RandSeed = g_clock->MillisecondsSinceBoot();
}
