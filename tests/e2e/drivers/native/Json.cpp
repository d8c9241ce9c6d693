// The agent's JSON reader and writer.
#include "Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace agent {

namespace {

// Reads JSON by recursive descent over a single cursor and writes the pieces that answers are
// built from. The first character of a value decides its kind, and arrays and objects call the
// same routine again for what they contain. Each step leaves the cursor just past what it
// consumed, which the next step relies on. An error throws with the cursor's position and so
// abandons the whole parse. The reader holds only a reference to the text, which must outlive it.
struct Reader {
  const std::string& t;
  size_t i = 0;

  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("bad JSON: ") + what + " at " + std::to_string(i));
  }
  void Space() {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n')) ++i;
  }
  void Expect(char c) {
    Space();
    if (i >= t.size() || t[i] != c) Fail("unexpected character");
    ++i;
  }
  // Splits a code point into a lead byte that tells the length and continuation bytes of 6 bits
  // each. 0xE9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
  static void Utf8(uint32_t c, std::string& out) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 63));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 63));
      out += static_cast<char>(0x80 | (c & 63));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 63));
      out += static_cast<char>(0x80 | (c >> 6 & 63));
      out += static_cast<char>(0x80 | (c & 63));
    }
  }
  uint32_t Hex4() {
    if (i + 4 > t.size()) Fail("short \\u escape");
    // The substring stops strtoul after four characters, so digits that follow the escape stay in
    // the text.
    const uint32_t v = static_cast<uint32_t>(std::strtoul(t.substr(i, 4).c_str(), nullptr, 16));
    i += 4;
    return v;
  }
  std::string String() {
    Expect('"');
    std::string out;
    while (i < t.size() && t[i] != '"') {
      if (t[i] != '\\') {
        out += t[i++];
        continue;
      }
      if (++i >= t.size()) Fail("short escape");
      const char e = t[i++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          uint32_t c = Hex4();
          // A high surrogate followed by another escape is joined into one code point: D83D and
          // DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The length test makes sure that all six
          // characters of the second escape are there.
          if (c >= 0xD800 && c < 0xDC00 && i + 6 <= t.size() && t[i] == '\\' && t[i + 1] == 'u') {
            i += 2;
            c = 0x10000 + ((c - 0xD800) << 10) + (Hex4() - 0xDC00);
          }
          Utf8(c, out);
          break;
        }
        // A quote, backslash or slash after the backslash stands for itself.
        default: out += e;
      }
    }
    if (i >= t.size()) Fail("unterminated string");
    ++i;
    return out;
  }
  Json Value() {
    Space();
    if (i >= t.size()) Fail("no value");
    Json v;
    const char c = t[i];
    if (c == '"') {
      v.kind = Json::kString;
      v.s = String();
    } else if (c == '{') {
      v.kind = Json::kObject;
      ++i;
      Space();
      // The empty object is handled before the loop, which insists on a key first.
      if (i < t.size() && t[i] == '}') return ++i, v;
      for (;;) {
        const std::string key = String();
        Expect(':');
        // A repeated key overwrites the earlier value, so the last one counts.
        v.fields[key] = Value();
        Space();
        if (i < t.size() && t[i] == ',') { ++i; continue; }
        Expect('}');
        break;
      }
    } else if (c == '[') {
      v.kind = Json::kArray;
      ++i;
      Space();
      if (i < t.size() && t[i] == ']') return ++i, v;
      for (;;) {
        v.items.push_back(Value());
        Space();
        if (i < t.size() && t[i] == ',') { ++i; continue; }
        Expect(']');
        break;
      }
    } else if (t.compare(i, 4, "true") == 0) {
      v.kind = Json::kBool, v.b = true, i += 4;
    } else if (t.compare(i, 5, "false") == 0) {
      v.kind = Json::kBool, i += 5;
    } else if (t.compare(i, 4, "null") == 0) {
      // The value already starts out as kNull, so only the cursor moves.
      i += 4;
    } else {
      char* end = nullptr;
      v.kind = Json::kNumber;
      v.n = std::strtod(t.c_str() + i, &end);
      // strtod leaves end at the start when it finds no number, which also catches any character
      // that begins no value.
      if (end == t.c_str() + i) Fail("unexpected character");
      i = static_cast<size_t>(end - t.c_str());
    }
    return v;
  }
};

}  // namespace

Json Parse(const std::string& text) {
  Reader r{text};
  return r.Value();
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // A whole, well-formed UTF-8 sequence goes as it is.
      const size_t n = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      // A length of 0 marks a byte that cannot lead a sequence, such as a stray continuation byte.
      // The size test keeps the loop below from reading past the end of a sequence that was cut
      // off.
      bool ok = n && i + n <= text.size();
      for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      if (ok) {
        out.append(text, i, n);
        i += n;
      } else {
        out += "\\ufffd";
        // Only the one bad byte is passed over, so a good sequence right after it is still found.
        ++i;
      }
    }
  }
  return out + "\"";
}

Out& Out::Num(const std::string& key, double v) {
  char buf[40];
  // Whole numbers below 1e15 are written without a decimal point and others with three places: 5
  // gives 5, and 2.5 gives 2.500.
  if (std::floor(v) == v && std::fabs(v) < 1e15) snprintf(buf, sizeof buf, "%.0f", v);
  else snprintf(buf, sizeof buf, "%.3f", v);
  return Raw(key, buf);
}

std::string RectJson(int x, int y, int w, int h) {
  return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"w\":" + std::to_string(w) +
         ",\"h\":" + std::to_string(h) + "}";
}

std::string Base64(const unsigned char* data, size_t n) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters go out for every three bytes begun, so 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((n + 2) / 3 * 4);
  for (size_t i = 0; i < n; i += 3) {
    // Absent bytes count as 0 and their characters become padding. The single byte 0x4D gives v =
    // 0x4D0000, indexes 19 and 16, and so TQ==.
    const uint32_t v = static_cast<uint32_t>(data[i]) << 16 | (i + 1 < n ? data[i + 1] << 8 : 0) | (i + 2 < n ? data[i + 2] : 0);
    out += k[v >> 18 & 63];
    out += k[v >> 12 & 63];
    out += i + 1 < n ? k[v >> 6 & 63] : '=';
    out += i + 2 < n ? k[v & 63] : '=';
  }
  return out;
}

}  // namespace agent
