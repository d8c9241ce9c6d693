// Reads velmora.exe's resources back the way the system does: the icons, the
// version block and the manifest, through the system's own resource, version
// and activation-context readers. Usage: velmora_resources VELMORA.EXE
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

// Maps the executable as data and checks three kinds of resource in turn: icons, version block and
// manifest. wmain sets the path and the module handle before the cases run, and the cases share
// both. Each case reads the raw bytes and also asks a system reader, so a resource must be both
// stored as expected and understood by Windows. Where later steps need what a failed check looked
// for, they are skipped.
std::wstring g_exe;
HMODULE g_module = nullptr;
const WORD kRussian = MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);  // 1049

// Asks for exactly this type, name and language. A missing resource gives an empty vector, which
// the callers catch by its size.
std::vector<BYTE> Resource(LPCWSTR type, LPCWSTR name, WORD language) {
  HRSRC r = FindResourceExW(g_module, type, name, language);
  if (!r) return {};
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(g_module, r)));
  return std::vector<BYTE>(p, p + SizeofResource(g_module, r));
}

#pragma pack(push, 2)
// Packing to 2 bytes matches the stored layout: an entry takes 14 bytes and starts at offset 6 of
// the group. With default alignment the DWORD would move the start to offset 8 and the size to 16.
struct GroupIconEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
struct GroupIcon {
  WORD reserved, type, count;
  GroupIconEntry entries[1];
};
#pragma pack(pop)

// The one image of an icon group, checked as the system would load it.
std::vector<BYTE> CheckIcon(const wchar_t* name) {
  const std::string n = Utf8(name);
  std::vector<BYTE> group = Resource(RT_GROUP_ICON, name, kRussian);
  // The size is checked first because entries[0] is read straight from these bytes.
  if (!CHECK(group.size() >= sizeof(GroupIcon), n + " is an icon group of language 1049")) return {};
  const GroupIcon* g = reinterpret_cast<const GroupIcon*>(group.data());
  CHECK_EQ((int)g->count, 1, n + " images");
  const GroupIconEntry& e = g->entries[0];
  CHECK_EQ((int)e.width, 32, n + " width");
  CHECK_EQ((int)e.height, 32, n + " height");
  CHECK_EQ((int)e.colors, 16, n + " colours");
  CHECK_EQ((int)e.bitCount, 4, n + " bits per pixel");
  // 744 is a 40-byte header, 16 palette entries of 4 bytes, 32 * 32 / 2 = 512 bytes of 4-bit
  // pixels and a 1-bit mask of 32 rows of 4 bytes: 40 + 64 + 512 + 128.
  CHECK_EQ((long long)e.bytes, 744LL, n + " image bytes");
  // The size a whole .ico file of this one image has.
  CHECK_EQ((long long)(6 + 16 + e.bytes), 766LL, n + " as an icon file");

  // The group holds only a directory; the image is a separate resource, found by the entry's id.
  std::vector<BYTE> image = Resource(RT_ICON, MAKEINTRESOURCEW(e.id), kRussian);
  CHECK_EQ((long long)image.size(), 744LL, n + " image resource size");
  if (image.size() != 744) return image;
  HICON icon = CreateIconFromResourceEx(image.data(), (DWORD)image.size(), TRUE, 0x00030000, 32, 32, 0);
  if (CHECK(icon != nullptr, n + " loads as an icon")) {
    ICONINFO info = {};
    BITMAP bm = {};
    GetIconInfo(icon, &info);
    // A monochrome icon has no colour bitmap, only the mask.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    CHECK_EQ((int)bm.bmWidth, 32, n + " loaded width");
    // GetIconInfo creates both bitmaps for the caller, who has to delete them apart from the icon.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
  CHECK_EQ((int)h->biBitCount, 4, n + " image depth");
  // White and light grey on black, and nothing else.
  const BYTE* pixels = image.data() + h->biSize + 16 * 4;
  int counts[16] = {};
  // 512 bytes of two pixels each make 1024; a byte 0xF7 counts one pixel of colour 15 and one of
  // 7. A pixel of some other colour index makes the sum below fall short.
  for (int i = 0; i < 512; ++i) {
    ++counts[pixels[i] >> 4];
    ++counts[pixels[i] & 15];
  }
  CHECK_EQ(counts[0] + counts[7] + counts[15], 1024, n + " pixels in black, light grey and white");
  CHECK(counts[15] > 200 && counts[7] > 50 && counts[0] > 300, n + " draws a white, grey-edged shape on black");
  return image;
}

void Icons() {
  std::vector<BYTE> main = CheckIcon(L"MAINICON");
  std::vector<BYTE> form = CheckIcon(L"FORMICON");
  // Two failed reads would also compare equal, so emptiness is ruled out first.
  CHECK(!main.empty() && main == form, "the main window's icon is the same picture");
  CHECK(LoadIconW(g_module, L"MAINICON") != nullptr, "LoadIcon finds MAINICON");
}

// The keys of a version block's String entries, in their stored order.
std::vector<std::wstring> StringKeys(const std::vector<BYTE>& block) {
  std::vector<std::wstring> keys;
  // Rounds an offset up to a multiple of 4, so 38 becomes 40 and 40 stays.
  auto align = [](size_t o) { return (o + 3) & ~size_t(3); };
  // Each node: WORD length, WORD valueLength, WORD type, key, padding, value, children.
  struct Walker {
    const std::vector<BYTE>& b;
    std::vector<std::wstring>& keys;
    size_t (*align)(size_t);
    // Depth 0 is the root, 1 StringFileInfo or VarFileInfo, 2 a string table and 3 a String, whose
    // key is collected. The walk is depth first, so the keys keep their stored order.
    void Node(size_t at, int depth) {
      if (at + 6 > b.size()) return;
      const WORD length = *reinterpret_cast<const WORD*>(&b[at]);
      const WORD valueLength = *reinterpret_cast<const WORD*>(&b[at + 2]);
      const WORD type = *reinterpret_cast<const WORD*>(&b[at + 4]);
      const wchar_t* key = reinterpret_cast<const wchar_t*>(&b[at + 6]);
      const size_t keyEnd = at + 6 + (wcslen(key) + 1) * 2;
      size_t child = align(keyEnd);
      if (depth == 3) keys.push_back(key);
      // A text value's length counts characters, a binary one's counts bytes. For the root, the
      // key VS_VERSION_INFO ends at 6 + 32 = 38, the value starts at 40, and its 52 bytes put the
      // first child at 92.
      child = align(child + (type == 1 ? valueLength * 2 : valueLength));
      const size_t end = at + length;
      if (depth == 1 && std::wstring(key) != L"StringFileInfo") return;
      while (child + 6 <= end && depth < 3) {
        const WORD childLength = *reinterpret_cast<const WORD*>(&b[child]);
        // A zero length would leave child where it is and loop forever.
        if (!childLength) break;
        Node(child, depth + 1);
        child = align(child + childLength);
      }
    }
  } walker{block, keys, +align};
  walker.Node(0, 0);
  return keys;
}

void VersionBlock() {
  const std::vector<BYTE> raw = Resource(RT_VERSION, MAKEINTRESOURCEW(1), kRussian);
  CHECK(!raw.empty(), "a version block of language 1049");

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(g_exe.c_str(), &ignored);
  std::vector<BYTE> info(size);
  if (!CHECK(size && GetFileVersionInfoW(g_exe.c_str(), 0, size, info.data()), "GetFileVersionInfo reads it")) return;

  VS_FIXEDFILEINFO* f = nullptr;
  UINT len = 0;
  // f points into info, so the buffer has to live for as long as f is read.
  if (CHECK(VerQueryValueW(info.data(), L"\\", (void**)&f, &len) && f, "the fixed part")) {
    const struct {
      const char* field;
      DWORD got, expected;
    } kFixed[] = {
        {"signature", f->dwSignature, 0xFEEF04BD},
        {"file version 1.0", f->dwFileVersionMS, 0x00010000},
        {"file version .0.0", f->dwFileVersionLS, 0},
        {"product version 1.0", f->dwProductVersionMS, 0x00010000},
        {"product version .0.0", f->dwProductVersionLS, 0},
        {"file flags mask", f->dwFileFlagsMask, 0x3F},
        {"file flags", f->dwFileFlags, 0},
        {"file OS", f->dwFileOS, 0x4},
        {"file type", f->dwFileType, 0x1},
        {"file subtype", f->dwFileSubtype, 0},
        {"file date (high)", f->dwFileDateMS, 0},
        {"file date (low)", f->dwFileDateLS, 0},
    };
    for (const auto& c : kFixed) CHECK_EQ((long long)c.got, (long long)c.expected, c.field);
  }
  WORD* translation = nullptr;
  // Four bytes are one pair of language and code page words, 1049 and 1251 in decimal. The string
  // table's name below is the same pair in hex digits, 041904E3.
  if (CHECK(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", (void**)&translation, &len) && len == 4,
            "one translation")) {
    CHECK_EQ((int)translation[0], 0x0419, "translation language");
    CHECK_EQ((int)translation[1], 0x04E3, "translation code page");
  }
  const struct {
    const wchar_t* key;
    const wchar_t* value;
  } kStrings[] = {
      {L"CompanyName", L"Команда Velmora"}, {L"FileDescription", L""}, {L"FileVersion", L"1.0.0.0"},
      {L"InternalName", L""},
      {L"LegalCopyright", L"Copyright (c) 2026 the Velmora developers"}, {L"LegalTrademarks", L""},
      {L"OriginalFilename", L""}, {L"ProductName", L"Velmora"}, {L"ProductVersion", L"1.0.0.0"},
      {L"Comments", L""},
  };
  std::vector<std::wstring> expectedKeys;
  for (const auto& s : kStrings) {
    expectedKeys.push_back(s.key);
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041904E3\\") + s.key;
    wchar_t* value = nullptr;
    len = 0;
    const bool found = VerQueryValueW(info.data(), path.c_str(), (void**)&value, &len);
    if (!CHECK(found, Utf8(s.key) + " is in string table 041904E3")) continue;
    // A string that is found but has no value counts as empty.
    CHECK_EQ(std::wstring(value && len ? value : L""), std::wstring(s.value), Utf8(s.key));
  }
  const std::vector<std::wstring> keys = StringKeys(raw);
  std::string got;
  for (const auto& k : keys) got += Utf8(k) + " ";
  // The lookups above cannot show the order or extra keys; comparing the whole list does.
  CHECK(keys == expectedKeys, "the strings in their order, got: " + got);
}

void Manifest() {
  HRSRC r = FindResourceW(g_module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  if (!CHECK(r != nullptr, "a manifest of type 24, id 1")) return;
  const char* p = static_cast<const char*>(LockResource(LoadResource(g_module, r)));
  // The resource has no terminator to rely on, so its size sets the length.
  const std::string text(p, SizeofResource(g_module, r));
  // rfind from position 0 can match only at the very start.
  CHECK(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0) == 0, "the XML declaration");
  for (const char* attr : {"xmlns=\"urn:schemas-microsoft-com:asm.v1\"", "manifestVersion=\"1.0\"",
                           "name=\"Velmora\"", "version=\"1.0.0.0\"", "processorArchitecture=\"*\"",
                           "name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                           "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\""})
    CHECK(text.find(attr) != std::string::npos, std::string("the manifest says ") + attr);

  // The system's own reader: an activation context made from the manifest.
  ACTCTXW ctx = {};
  ctx.cbSize = sizeof(ctx);
  ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  ctx.lpSource = g_exe.c_str();
  ctx.lpResourceName = MAKEINTRESOURCEW(1);
  HANDLE h = CreateActCtxW(&ctx);
  if (!CHECK(h != INVALID_HANDLE_VALUE, "the manifest parses into an activation context (error " +
                                            std::to_string(GetLastError()) + ")"))
    return;
  std::vector<BYTE> buf(4096);
  SIZE_T needed = 0;
  bool commonControls = false;
  std::string seen;
  // Assembly indexes start at 1, which is the manifest's own assembly; the query fails past the
  // last one and ends the loop.
  for (DWORD index = 1; index < 8; ++index) {
    if (!QueryActCtxW(0, h, &index, AssemblyDetailedInformationInActivationContext, buf.data(), buf.size(), &needed))
      break;
    auto* a = reinterpret_cast<ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buf.data());
    const std::wstring id(a->lpAssemblyEncodedAssemblyIdentity,
                          a->ulEncodedAssemblyIdentityLength / sizeof(wchar_t));
    seen += Utf8(id) + "; ";
    if (id.find(L"Microsoft.Windows.Common-Controls") != std::wstring::npos &&
        id.find(L"version=\"6.0.") != std::wstring::npos && id.find(L"6595b64144ccf1df") != std::wstring::npos)
      commonControls = true;
  }
  CHECK(commonControls, "the common controls 6 resolve as a dependency; assemblies: " + seen);
  ReleaseActCtx(h);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: velmora_resources VELMORA.EXE\n");
    return 2;
  }
  g_exe = argv[1];
  // Loaded as data, the executable's code does not run and its imports are not resolved, while
  // resource lookups still work on the handle.
  g_module = LoadLibraryExW(g_exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!g_module) {
    printf("FAIL resources: cannot load %s as a data file\n", Utf8(g_exe).c_str());
    return 1;
  }
  const std::vector<Case> cases = {
      {"resources: main icon and window icon, 32x32 in 16 colours", Icons},
      {"resources: version block of language 1049, code page 1251", VersionBlock},
      {"resources: manifest with the common controls 6 dependency", Manifest},
  };
  return RunCases(cases, "") ? 1 : 0;
}
