// The exception classes of the class library: every failure the program
// reports is an Exception carrying the message the user sees.
#pragma once

#include <stdexcept>
#include <string>

using String = std::string;  // UTF-8 text

class Exception : public std::runtime_error {
 public:
  explicit Exception(const String& message) : std::runtime_error(message) {}
  String Message() const { return what(); }
};

// A text that does not convert to a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// The system could not supply a resource such as a timer.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};
