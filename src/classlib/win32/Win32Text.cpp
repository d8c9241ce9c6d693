// Text conversion between the library's UTF-8 and the wide calls' UTF-16.
#include "Win32Platform.h"

namespace ui {

// Converts text both ways by calling the system twice, once with no buffer to learn the length and
// once to fill a string of exactly that size; window texts are read and set through the same two
// functions.
std::wstring Widen(const std::string& text) {
  // The system call fails for a length of zero, so empty text returns before it.
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                        nullptr, nullptr);
  return text;
}

std::string Win32Platform::GetText(Handle window) {
  HWND hwnd = Wnd(window);
  const int length = ::GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
  // The count returned leaves out the terminator, so this cuts off the extra place; a failed or
  // empty read gives an empty string.
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Narrow(text);
}

void Win32Platform::DoSetText(Handle window, const std::string& text) {
  ::SetWindowTextW(Wnd(window), Widen(text).c_str());
}

}  // namespace ui
