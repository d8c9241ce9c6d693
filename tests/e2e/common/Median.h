// The median of the gaps between event times, as the beep and tick cases
// measure a period: robust against one late or early event.
#pragma once

#include <algorithm>
#include <vector>

namespace e2e {

// times in ms, in the order the events came; 0 for fewer than two. The
// gaps are taken in the times' own type (a server's unsigned clock stays exact).
template <class Time>
double MedianGap(const std::vector<Time>& times) {
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(static_cast<double>(times[i] - times[i - 1]));
  if (gaps.empty()) return 0;
  std::sort(gaps.begin(), gaps.end());
  return gaps[gaps.size() / 2];
}

}  // namespace e2e
