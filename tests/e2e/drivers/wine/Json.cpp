// A JSON reader for flat objects and the writing of answers.
#include "Json.h"

#include <cstdio>
#include <cstdlib>

namespace agent {

namespace {

// The lead byte's high bits give the length of the sequence and each later byte carries six bits:
// U+20AC becomes E2 82 AC.
void Utf8Append(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A cursor over a line it only refers to, so the line must outlive it. A read that succeeds leaves
// i just past what it took.
struct Reader {
  const std::string& s;
  size_t i = 0;
  void Space() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  }
  bool Hex4(unsigned& v) {
    if (i + 4 > s.size()) return false;
    v = static_cast<unsigned>(strtoul(s.substr(i, 4).c_str(), nullptr, 16));
    i += 4;
    return true;
  }
  // Needs i on the opening quote and appends to out. Bytes outside escapes are copied as they are,
  // so UTF-8 text passes through unchanged.
  bool String(std::string& out) {
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    while (i < s.size() && s[i] != '"') {
      const char c = s[i++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= s.size()) return false;
      const char e = s[i++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          unsigned cp;
          if (!Hex4(cp)) return false;
          // Characters above U+FFFF come as two escapes, a high and a low surrogate: D83D then
          // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The six characters checked for are the
          // whole second escape.
          if (cp >= 0xD800 && cp < 0xDC00 && i + 6 <= s.size() && s[i] == '\\' && s[i + 1] == 'u') {
            i += 2;
            unsigned low;
            if (!Hex4(low)) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          Utf8Append(out, cp);
          break;
        }
        // An escaped quote, backslash or slash stands for itself.
        default: out += e;
      }
    }
    // The loop also ends when the text runs out, which means that the closing quote never came.
    if (i >= s.size()) return false;
    ++i;
    return true;
  }
};

}  // namespace

// One pass from left to right that stores each field as soon as it is read, so a failure leaves
// the earlier fields in values_.
bool Request::Parse(const std::string& line, std::string& why) {
  Reader r{line};
  r.Space();
  if (r.i >= line.size() || line[r.i] != '{') return why = "a request is a JSON object", false;
  ++r.i;
  for (;;) {
    r.Space();
    if (r.i < line.size() && line[r.i] == '}') return true;
    std::string key;
    if (!r.String(key)) return why = "a key is a string", false;
    r.Space();
    if (r.i >= line.size() || line[r.i] != ':') return why = "a key is followed by a colon", false;
    ++r.i;
    r.Space();
    Value v;
    if (r.i >= line.size()) return why = "a value is missing", false;
    const char c = line[r.i];
    if (c == '"') {
      v.kind = Value::String;
      if (!r.String(v.s)) return why = "a string is not closed", false;
    } else if (line.compare(r.i, 4, "true") == 0) {
      v.kind = Value::Bool, v.b = true, r.i += 4;
    } else if (line.compare(r.i, 5, "false") == 0) {
      v.kind = Value::Bool, r.i += 5;
    } else if (line.compare(r.i, 4, "null") == 0) {
      // The kind stays Null, so Has says no and the getters give their default, as for an absent
      // key.
      r.i += 4;
    } else {
      char* end = nullptr;
      v.kind = Value::Number;
      // strtod stops at the first character that is no part of a number; end not having moved
      // means there was none.
      v.n = strtod(line.c_str() + r.i, &end);
      if (end == line.c_str() + r.i) return why = "a value is no string, number, boolean or null", false;
      r.i = end - line.c_str();
    }
    // A repeated key keeps its last value.
    values_[key] = v;
    r.Space();
    if (r.i < line.size() && line[r.i] == ',') {
      ++r.i;
      continue;
    }
    if (r.i < line.size() && line[r.i] == '}') return true;
    return why = "fields are separated by commas", false;
  }
}

// Nothing is converted between kinds: a field holding "5" in quotes gives Num its default, not 5.
std::string Request::Str(const std::string& key, const std::string& otherwise) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.kind == Value::String ? it->second.s : otherwise;
}
double Request::Num(const std::string& key, double otherwise) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.kind == Value::Number ? it->second.n : otherwise;
}
bool Request::Bool(const std::string& key, bool otherwise) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.kind == Value::Bool ? it->second.b : otherwise;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and fall into the
  // control character branch.
  for (unsigned char c : s) {
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Base64(const unsigned char* d, size_t n) {
  static const char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  for (size_t i = 0; i < n; i += 3) {
    // Three bytes make 24 bits, read as four groups of six. Bytes past the end count as zero and
    // their places become '=': the single byte 0x4D gives "TQ==".
    const unsigned v = d[i] << 16 | (i + 1 < n ? d[i + 1] << 8 : 0) | (i + 2 < n ? d[i + 2] : 0);
    out += k[v >> 18 & 63];
    out += k[v >> 12 & 63];
    out += i + 1 < n ? k[v >> 6 & 63] : '=';
    out += i + 2 < n ? k[v & 63] : '=';
  }
  return out;
}

// Every writer calls this first; an empty body_ marks the first field, which takes no comma.
void Obj::Key(const char* key) {
  if (!body_.empty()) body_ += ',';
  body_ += Quoted(key) + ':';
}
Obj& Obj::Num(const char* key, double v) {
  Key(key);
  char buf[40];
  // Seventeen significant digits are enough for a double to read back as the same value.
  snprintf(buf, sizeof buf, "%.17g", v);
  body_ += buf;
  return *this;
}
Obj& Obj::Int(const char* key, long long v) {
  Key(key);
  body_ += std::to_string(v);
  return *this;
}
Obj& Obj::Bool(const char* key, bool v) {
  Key(key);
  body_ += v ? "true" : "false";
  return *this;
}
Obj& Obj::Str(const char* key, const std::string& s) {
  Key(key);
  body_ += Quoted(s);
  return *this;
}
// The text goes in unquoted and unchecked, so the caller must pass complete JSON, such as null or
// a finished Obj's Text().
Obj& Obj::Raw(const char* key, const std::string& json) {
  Key(key);
  body_ += json;
  return *this;
}

}  // namespace agent
