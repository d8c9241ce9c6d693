// The Win32 check programs' harness: the shared checks, cases, waits and
// medians of tests/e2e/common/, with what only Windows has: wide texts and
// window handles shown in messages, and waits that keep the driver's own
// windows answering.
#pragma once

#include <windows.h>

#include <string>

#include "common/Cases.h"
#include "common/Check.h"
#include "common/Median.h"

namespace e2e {

std::string Show(const std::wstring& s);
std::string Show(const wchar_t* s);
std::string Show(HWND h);
std::string Utf8(const std::wstring& s);

// Makes every wait handle the messages of the calling thread's windows, so
// that the driver's own windows answer while it waits. Called first by each
// check program.
void PumpMessagesWhileWaiting();

}  // namespace e2e
