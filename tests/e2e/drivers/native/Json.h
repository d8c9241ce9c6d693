// The agent's JSON: one request a line read into a flat value (objects,
// arrays, strings, numbers, booleans, null), and answers written with a small
// builder. Only what the driver sends is read; a malformed line throws.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace agent {

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool b = false;
  double n = 0;
  std::string s;
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  const Json& operator[](const std::string& key) const {
    static const Json none;
    const auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
  }
  bool has(const std::string& key) const { return fields.count(key) != 0; }
  long Int(long fallback = 0) const { return kind == kNumber ? static_cast<long>(n) : fallback; }
  std::string Str(const std::string& fallback = "") const { return kind == kString ? s : fallback; }
};

Json Parse(const std::string& text);

// Text as a JSON string literal, quotes included; bytes that are not valid
// UTF-8 go as U+FFFD.
std::string Quote(const std::string& text);

// An answer's fields, in the order they are added.
class Out {
 public:
  Out& Raw(const std::string& key, const std::string& json) {
    body_ += (body_.empty() ? "" : ",") + Quote(key) + ":" + json;
    return *this;
  }
  Out& Str(const std::string& key, const std::string& v) { return Raw(key, Quote(v)); }
  Out& Num(const std::string& key, double v);
  Out& Flag(const std::string& key, bool v) { return Raw(key, v ? "true" : "false"); }
  std::string Text() const { return "{" + body_ + "}"; }

 private:
  std::string body_;
};

std::string RectJson(int x, int y, int w, int h);
std::string Base64(const unsigned char* data, size_t n);

}  // namespace agent
