// The end-to-end cases, grouped by area; each group is one file in cases/.
#pragma once

#include <vector>

#include "Harness.h"

namespace e2e {

std::vector<Case> SetupAndKeyboardCases();
std::vector<Case> ConversionAndErrorBoxCases();
std::vector<Case> ShowAndSnowCases();
std::vector<Case> HelpAndBeepCases();
std::vector<Case> FocusAndNoticesCases();

}  // namespace e2e
