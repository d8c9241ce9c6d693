// The program's resources read back the way the system reads them: its
// icon groups and images through the resource and icon readers, its version
// block through the version reader, its manifest through an activation
// context. The facts go back to the driver; the case judges them.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Agent.h"

namespace agent {

namespace {

// Opens an executable as data, without running it, and adds what its resources hold to the answer.
// Resources drives the work: it collects the icon group names through AddName, then passes the
// module handle and the path to IconGroup, Version and Manifest, which each return finished JSON
// text. The module has to stay loaded until all of them are done. A missing resource shows up as a
// false flag, while a file that cannot be loaded throws Fail. The language constant is 0x0419,
// that is 1049.
const WORD kRussian = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);

// Returns a copy of the resource's bytes, or an empty vector when it is not found, so callers test
// the size instead of a handle.
std::vector<BYTE> Resource(HMODULE m, LPCWSTR type, LPCWSTR name, WORD language) {
  // FindResourceExW takes the type before the name, the reverse of FindResourceW in Manifest.
  HRSRC r = FindResourceExW(m, type, name, language);
  if (!r) return {};
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
  return std::vector<BYTE>(p, p + SizeofResource(m, r));
}

#pragma pack(push, 2)
// Packed to 2 bytes, an entry takes 14 bytes, as it does in the resource. With default packing it
// would take 16, and IconGroup's size check would turn away a group of one image, which is 6 + 14
// = 20 bytes.
struct GroupIconEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// Joins the strings into a JSON array. A size above 1 means something follows the opening bracket,
// so the first item gets no comma, and an empty vector gives [].
std::string Strings(const std::vector<std::string>& v) {
  std::string out = "[";
  for (const std::string& s : v) out += (out.size() > 1 ? "," : "") + Quoted(s);
  return out + "]";
}

// One icon group of language 1049 and its first image.
std::string IconGroup(HMODULE m, const wchar_t* name) {
  Obj o;
  o.Str("name", Utf8(name));
  const std::vector<BYTE> group = Resource(m, RT_GROUP_ICON, name, kRussian);
  // The group must hold its 6-byte header and one entry, since both are read through casts below.
  if (group.size() < 6 + sizeof(GroupIconEntry)) return o.Bool("found", false).Text();
  const WORD count = *reinterpret_cast<const WORD*>(&group[4]);
  const GroupIconEntry& e = *reinterpret_cast<const GroupIconEntry*>(&group[6]);
  o.Bool("found", true).Int("images", count).Int("width", e.width).Int("height", e.height).Int("colors", e.colors)
      .Int("bitCount", e.bitCount).Int("bytes", e.bytes);
  // The entry holds no pixels, just the id under which the image is stored as an RT_ICON resource
  // of its own.
  const std::vector<BYTE> image = Resource(m, RT_ICON, MAKEINTRESOURCEW(e.id), kRussian);
  o.Int("imageBytes", (long long)image.size());
  // The minimum is 40 + 64 + 512 = 616 bytes: header, 16 palette colours of 4 bytes, and 32 x 32
  // pixels at half a byte each. The counting below relies on it; a shorter image is reported by
  // its size alone.
  if (image.size() < sizeof(BITMAPINFOHEADER) + 64 + 512) return o.Text();
  HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image.data()), (DWORD)image.size(), TRUE, 0x00030000, 32, 32, 0);
  o.Bool("loads", icon != nullptr);
  if (icon) {
    ICONINFO info = {};
    BITMAP bm = {};
    GetIconInfo(icon, &info);
    // An icon without a colour bitmap has just the mask, whose width is the same.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    o.Int("loadedWidth", bm.bmWidth);
    // GetIconInfo creates both bitmaps for the caller, so they are deleted apart from the icon.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
  o.Int("depth", h->biBitCount);
  // How many of the 1024 pixels have each of the 16 palette colours.
  const BYTE* pixels = image.data() + h->biSize + 16 * 4;
  int counts[16] = {};
  for (int i = 0; i < 512; ++i) {
    // Each byte holds two pixels: 0x3A adds one to counts[3] and one to counts[10], so 512 bytes
    // account for 1024 pixels.
    ++counts[pixels[i] >> 4];
    ++counts[pixels[i] & 15];
  }
  std::string c = "[";
  for (int i = 0; i < 16; ++i) c += (i ? "," : "") + std::to_string(counts[i]);
  o.Raw("colorCounts", c + "]");
  o.Str("image", Base64(image.data(), image.size()));
  return o.Text();
}

// The keys of a version block's String entries, in their stored order.
std::vector<std::string> StringKeys(const std::vector<BYTE>& b) {
  std::vector<std::string> keys;
  auto align = [](size_t o) { return (o + 3) & ~size_t(3); };
  struct Walker {
    const std::vector<BYTE>& b;
    std::vector<std::string>& keys;
    // A local struct cannot use the function's local variables, so it carries references to them
    // and the lambda as a function pointer, which the unary plus below produces.
    size_t (*align)(size_t);
    void Node(size_t at, int depth) {
      if (at + 6 > b.size()) return;
      const WORD length = *reinterpret_cast<const WORD*>(&b[at]);
      const WORD valueLength = *reinterpret_cast<const WORD*>(&b[at + 2]);
      const WORD type = *reinterpret_cast<const WORD*>(&b[at + 4]);
      const wchar_t* key = reinterpret_cast<const wchar_t*>(&b[at + 6]);
      size_t keyLength = 0;
      while (at + 6 + (keyLength + 1) * 2 <= b.size() && key[keyLength]) ++keyLength;
      // Values and children start on 4-byte boundaries. For the root key VS_VERSION_INFO, 15
      // characters, 6 + 16 * 2 = 38 rounds up to 40.
      size_t child = align(at + 6 + (keyLength + 1) * 2);
      if (depth == 3) keys.push_back(Utf8(std::wstring(key, keyLength)));
      // A text value (type 1) has its length in characters, so it is doubled; a binary one has it
      // in bytes. The root's 52-byte binary value takes child from 40 to 92.
      child = align(child + (type == 1 ? valueLength * 2 : valueLength));
      // Capped at the block's size, so a length that is too large cannot lead the walk past the
      // buffer.
      const size_t end = std::min(b.size(), at + length);
      if (depth == 1 && std::wstring(key, keyLength) != L"StringFileInfo") return;
      while (child + 6 <= end && depth < 3) {
        const WORD childLength = *reinterpret_cast<const WORD*>(&b[child]);
        // A zero length would leave child where it is and the loop would never end.
        if (!childLength) break;
        Node(child, depth + 1);
        child = align(child + childLength);
      }
    }
  } walker{b, keys, +align};
  walker.Node(0, 0);
  return keys;
}

std::string Version(HMODULE m, const std::wstring& exe) {
  Obj o;
  // The raw block serves to list the keys; their values come from the system's version functions,
  // which cannot enumerate keys.
  const std::vector<BYTE> raw = Resource(m, RT_VERSION, MAKEINTRESOURCEW(1), kRussian);
  o.Bool("russian", !raw.empty());
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  std::vector<BYTE> info(size);
  if (!size || !GetFileVersionInfoW(exe.c_str(), 0, size, info.data())) return o.Bool("read", false).Text();
  o.Bool("read", true);
  // The pointers VerQueryValueW gives point into info, which must outlive their use.
  VS_FIXEDFILEINFO* f = nullptr;
  UINT len = 0;
  if (VerQueryValueW(info.data(), L"\\", (void**)&f, &len) && f)
    o.Raw("fixed", Obj()
                       .Int("signature", f->dwSignature).Int("fileVersionMS", f->dwFileVersionMS)
                       .Int("fileVersionLS", f->dwFileVersionLS).Int("productVersionMS", f->dwProductVersionMS)
                       .Int("productVersionLS", f->dwProductVersionLS).Int("fileFlagsMask", f->dwFileFlagsMask)
                       .Int("fileFlags", f->dwFileFlags).Int("fileOS", f->dwFileOS).Int("fileType", f->dwFileType)
                       .Int("fileSubtype", f->dwFileSubtype).Int("fileDateMS", f->dwFileDateMS)
                       .Int("fileDateLS", f->dwFileDateLS)
                       .Text());
  WORD* translation = nullptr;
  if (VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", (void**)&translation, &len) && len >= 4) {
    std::string t = "[";
    // len is in bytes and the values are WORDs, so 4 bytes give two numbers, a language and a code
    // page.
    for (UINT i = 0; i < len / 2; ++i) t += (i ? "," : "") + std::to_string(translation[i]);
    o.Raw("translation", t + "]");
  }
  // Each key the block holds, as the version reader finds it in table 041904E3.
  const std::vector<std::string> keys = StringKeys(raw);
  Obj strings;
  // A key that the version reader does not find is left out of strings but stays in keys, so the
  // two can be compared.
  for (const std::string& k : keys) {
    const std::wstring path = L"\\StringFileInfo\\041904E3\\" + Wide(k);
    wchar_t* value = nullptr;
    len = 0;
    if (VerQueryValueW(info.data(), path.c_str(), (void**)&value, &len))
      strings.Str(k.c_str(), Utf8(value && len ? std::wstring(value) : L""));
  }
  o.Raw("keys", Strings(keys)).Raw("strings", strings.Text());
  return o.Text();
}

std::string Manifest(HMODULE m, const std::wstring& exe) {
  Obj o;
  HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  if (!r) return o.Bool("found", false).Text();
  const char* p = static_cast<const char*>(LockResource(LoadResource(m, r)));
  o.Bool("found", true).Str("text", std::string(p, SizeofResource(m, r)));
  ACTCTXW ctx = {};
  ctx.cbSize = sizeof ctx;
  ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  ctx.lpSource = exe.c_str();
  ctx.lpResourceName = MAKEINTRESOURCEW(1);
  HANDLE h = CreateActCtxW(&ctx);
  if (h == INVALID_HANDLE_VALUE) return o.Bool("parses", false).Int("error", GetLastError()).Text();
  std::vector<BYTE> buf(4096);
  SIZE_T needed = 0;
  std::vector<std::string> assemblies;
  // Assembly indexes start at 1, the root assembly. The loop ends at the first failed query, or
  // after seven.
  for (DWORD index = 1; index < 8; ++index) {
    if (!QueryActCtxW(0, h, &index, AssemblyDetailedInformationInActivationContext, buf.data(), buf.size(), &needed))
      break;
    auto* a = reinterpret_cast<ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buf.data());
    // The identity lies inside buf, which the next query overwrites, so it is copied here. Its
    // length is in bytes, hence the division.
    assemblies.push_back(Utf8(std::wstring(a->lpAssemblyEncodedAssemblyIdentity,
                                           a->ulEncodedAssemblyIdentityLength / sizeof(wchar_t))));
  }
  ReleaseActCtx(h);
  return o.Bool("parses", true).Raw("assemblies", Strings(assemblies)).Text();
}

// A numeric name is an integer in place of a pointer and must not be read as text. It becomes "#"
// and the number, such as #1, a form the resource functions accept as a name.
BOOL CALLBACK AddName(HMODULE, LPCWSTR, LPWSTR n, LONG_PTR lp) {
  reinterpret_cast<std::vector<std::wstring>*>(lp)->push_back(IS_INTRESOURCE(n) ? L"#" + std::to_wstring((ULONG_PTR)n)
                                                                                 : std::wstring(n));
  return TRUE;
}

void Resources(const Request& r, Obj& out) {
  const std::wstring exe = Wide(r.Str("exe"));
  // Both flags map the file without running its code or loading its imports.
  HMODULE m = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!m) throw Fail{"cannot load " + r.Str("exe") + " as a data file"};
  std::vector<std::wstring> groups;
  EnumResourceNamesW(m, RT_GROUP_ICON, AddName, (LONG_PTR)&groups);
  std::string icons = "[";
  for (const std::wstring& g : groups) icons += (icons.size() > 1 ? "," : "") + IconGroup(m, g.c_str());
  out.Raw("icons", icons + "]")
      .Bool("loadIconMain", LoadIconW(m, L"MAINICON") != nullptr)
      .Raw("version", Version(m, exe))
      .Raw("manifest", Manifest(m, exe));
  FreeLibrary(m);
}

}  // namespace

const OpEntry kResourceOps[] = {{"resources", Resources}, {nullptr, nullptr}};

}  // namespace agent
