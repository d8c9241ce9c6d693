// The end-to-end cases, grouped by area; each group is one file in cases/.
#pragma once

#include <vector>

#include "Harness.h"

namespace e2e {

CaseTable SetupAndKeyboardCases();
CaseTable ConversionAndErrorBoxCases();
CaseTable ShowAndSnowCases();
CaseTable HelpAndBeepCases();
CaseTable FocusAndNoticesCases();

}  // namespace e2e
