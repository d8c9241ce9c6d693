// The linear congruential generator: seed' = seed * 134775813 + 1 (mod 2^32),
// and a draw below n is the high half of the 64-bit product seed' * n.
#include "Random.h"

#include <stdexcept>

#include "platform/Platform.h"

std::uint32_t RandSeed = 0;

namespace {

ui::Platform* g_clock = nullptr;

}  // namespace

void AttachRandomClock(ui::Platform* platform) { g_clock = platform; }

std::int32_t Random(std::int32_t range) {
  RandSeed = RandSeed * 134775813u + 1u;
  const std::uint64_t product =
      static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(range);
  return static_cast<std::int32_t>(product >> 32);
}

void Randomize() {
  if (!g_clock) throw std::logic_error("Randomize: no clock is attached");
  std::uint64_t counter = 0;
  if (g_clock->ReadPreciseCounter(counter))
    RandSeed = static_cast<std::uint32_t>(counter);
  else
    RandSeed = g_clock->MillisecondsSinceBoot();
}
