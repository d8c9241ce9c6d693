// The linear congruential generator: seed' = seed * 134775813 + 1 (mod 2^32),
// and a draw below n is the high half of the 64-bit product seed' * n.
#include "Random.h"

#include "Application.h"

std::uint32_t RandSeed = 0;

std::int32_t Random(std::int32_t range) {
  RandSeed = RandSeed * 134775813u + 1u;
  const std::uint64_t product =
      static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(range);
  return static_cast<std::int32_t>(product >> 32);
}

void Randomize() {
  ui::Platform& platform = Application->Platform();
  std::uint64_t counter = 0;
  if (platform.QueryPerformanceCounter(counter))
    RandSeed = static_cast<std::uint32_t>(counter);
  else
    RandSeed = platform.GetTickCount();
}
