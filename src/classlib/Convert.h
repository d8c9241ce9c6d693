// Text-to-integer conversion of entry texts.
#pragma once

#include <cstdint>

#include "Exceptions.h"

// Converts the whole text to a signed 32-bit integer: leading spaces, one
// optional sign, then decimal digits or a hexadecimal number introduced by
// "$", "x", "X", "0x" or "0X". Anything else raises EConvertError with the
// message "'<text>' is not a valid integer value".
std::int32_t StrToInt(const String& text);

// The same rules without the exception: true and the value on success.
bool TryStrToInt(const String& text, std::int32_t& value);
