// The exception classes of the class library: every failure the program
// reports is an Exception carrying the message the user sees.
#pragma once

#include <exception>
#include <string>

using String = std::string;  // UTF-8 text

class Exception : public std::exception {
 public:
  explicit Exception(String message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  // The whole message, even one that holds a NUL character.
  const String& Message() const { return message_; }

 private:
  String message_;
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
