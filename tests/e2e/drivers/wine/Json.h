// The agent's requests and answers: one JSON object a line. A request is
// flat (strings, numbers, booleans, null); an answer is built as text.
#pragma once

#include <map>
#include <string>

namespace agent {

struct Value {
  enum Kind { Null, Bool, Number, String } kind = Null;
  bool b = false;
  double n = 0;
  std::string s;
};

class Request {
 public:
  // Parses one line; false (and why) when it is no flat JSON object.
  bool Parse(const std::string& line, std::string& why);
  bool Has(const std::string& key) const { return values_.count(key) && values_.at(key).kind != Value::Null; }
  std::string Str(const std::string& key, const std::string& otherwise = "") const;
  double Num(const std::string& key, double otherwise = 0) const;
  bool Bool(const std::string& key, bool otherwise = false) const;

 private:
  std::map<std::string, Value> values_;
};

// A JSON object written field by field.
class Obj {
 public:
  Obj& Num(const char* key, double v);
  Obj& Int(const char* key, long long v);
  Obj& Bool(const char* key, bool v);
  Obj& Str(const char* key, const std::string& utf8);
  Obj& Raw(const char* key, const std::string& json);  // an object or array already written
  std::string Text() const { return "{" + body_ + "}"; }

 private:
  void Key(const char* key);
  std::string body_;
};

std::string Quoted(const std::string& utf8);
std::string Base64(const unsigned char* data, size_t n);

}  // namespace agent
