// The program's pseudo-random generator: one 32-bit seed shared by the whole
// program, a linear congruential step per draw.
#pragma once

#include <cstdint>

namespace ui {
class Platform;
}

extern std::uint32_t RandSeed;

// A uniform whole number r with 0 <= r < range (0 for a range of 0).
std::int32_t Random(std::int32_t range);

// Seeds the generator from the clock: the high-resolution counter's low 32
// bits, or the millisecond tick count where there is no such counter.
void Randomize();

// The clocks Randomize reads: the application attaches its platform's.
void AttachRandomClock(ui::Platform* platform);
