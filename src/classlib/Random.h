// The program's pseudo-random generator: one 32-bit seed shared by the whole
// program, a linear congruential step per draw: seed' = seed * 134775813 + 1
// (mod 2^32), and a draw below n is the high half of the 64-bit product seed' * n.
#pragma once

#include <cstdint>

namespace ui {
class Platform;
}

extern std::uint32_t RandSeed;

// A uniform whole number r with 0 <= r < range (0 for a range of 0). Inline:
// a tick draws two a dot and millions a tick, and a call apiece left the seed
// in memory between the draws, the next draw waiting for the store of the last.
inline std::int32_t Random(std::int32_t range) {
  RandSeed = RandSeed * 134775813u + 1u;
  const std::uint64_t product =
      static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(range);
  return static_cast<std::int32_t>(product >> 32);
}

// Seeds the generator from the clock: the high-resolution counter's low 32
// bits, or the millisecond tick count where there is no such counter.
void Randomize();

// The clocks Randomize reads: the application attaches its platform's.
void AttachRandomClock(ui::Platform* platform);
