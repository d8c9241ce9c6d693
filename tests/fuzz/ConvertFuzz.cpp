// Fuzzes the entry conversion: it must never crash, must accept a text only
// in one of its forms, and must give every accepted decimal text the value
// that a plain reference parse gives.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Convert.h"

namespace {

// Reference: spaces, a sign, then only decimal digits, within 32 bits.
bool ReferenceDecimal(const std::string& text, std::int64_t& value) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 4294967296ll) v = 4294967296ll;  // saturate: far out of range either way
  }
  value = negative ? -v : v;
  return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::int32_t value = 0;
  const bool ok = TryStrToInt(text, value);

  std::int64_t expected = 0;
  const bool decimal = ReferenceDecimal(text, expected);
  if (decimal && (!ok || value != expected)) std::abort();
  if (ok && !decimal && text.find_first_of("$xX") == std::string::npos) std::abort();

  try {
    const std::int32_t thrown = StrToInt(text);
    if (!ok || thrown != value) std::abort();
  } catch (const EConvertError& e) {
    if (ok || e.Message() != "'" + text + "' is not a valid integer value") std::abort();
  }
  return 0;
}
