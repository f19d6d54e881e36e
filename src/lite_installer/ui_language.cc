/*
 * Maps Windows interface language ids to the installer's language codes and back through one
 * table, with English for anything not listed. It loads strings of one language from the
 * executable's string table without falling back to another language, and works out the display
 * scale. ScaleFactor computes the scale once from a command-line switch, or else from the screen's
 * resolution.
 */
#include "lite_installer/ui_language.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/scoped_gdi.h"
#include "lite_installer/installer_command_line.h"
#include "lite_installer/installer_switches.h"

namespace lite {

namespace {

// One table entry: a Windows language id and its installer code; the table has 15 entries.
struct Language {
  uint16_t id;
  const char* code;
};

// In the order codes are compared.
constexpr Language kLanguages[] = {
    {1049, "ru"},    {1058, "uk"},    {1055, "tr"},    {1031, "de"},
    {3082, "es"},    {1036, "fr"},    {1040, "it"},    {1041, "ja"},
    {2070, "pt-PT"}, {1046, "pt-BR"}, {2052, "zh-CN"}, {1028, "zh-TW"},
    {1087, "kk"},    {1091, "uz"},    {1029, "cs"},
};

// The id returned for any code not in the table.
constexpr uint16_t kEnglish = 1033;

}  // namespace

// Linear search, first match wins; an id not in the table, such as 2057, gives "en".
std::string LanguageCodeForSystemLanguage(uint16_t system_language) {
  for (const Language& language : kLanguages) {
    if (language.id == system_language) return language.code;
  }
  return "en";
}

std::string UserInterfaceLanguageCode() {
  return LanguageCodeForSystemLanguage(::GetUserDefaultUILanguage());
}

// Exact, case-sensitive comparison; "EN", "ru-RU" and even "en", which is not in the table, all
// give 1033.
uint16_t InterfaceLanguageId(std::string_view code) {
  for (const Language& language : kLanguages) {
    if (code == language.code) return language.id;
  }
  return kEnglish;
}

std::wstring LoadUiString(uint32_t id, uint16_t language_id) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  // String tables are stored in blocks of 16 strings: string 442 is in block 442 / 16 + 1 = 28, at
  // index 442 % 16 = 10.
  HRSRC resource = ::FindResourceExW(
      module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language_id);
  if (!resource) return std::wstring();
  HGLOBAL handle = ::LoadResource(module, resource);
  const auto* data =
      handle ? static_cast<const uint16_t*>(::LockResource(handle)) : nullptr;
  if (!data) return std::wstring();
  // 16 strings, each a 16-bit length and that many UTF-16 units; never read
  // past the block.
  size_t units = ::SizeofResource(module, resource) / sizeof(uint16_t);
  size_t position = 0;
  for (uint32_t index = 0; index < 16 && position < units; ++index) {
    size_t length = data[position++];
    // A length running past the block's end means a malformed block, so nothing is read from it.
    if (length > units - position) return std::wstring();
    // Earlier strings in the block are skipped by their lengths; an empty entry has length 0 and
    // takes no units.
    if (index == id % 16) {
      return std::wstring(reinterpret_cast<const wchar_t*>(data + position),
                          length);
    }
    position += length;
  }
  return std::wstring();
}

double ParseLeadingDouble(std::string_view text) {
  // The longest leading decimal number: [+-] digits [. digits] [e [+-]
  // digits], at least one digit before the exponent. strtod alone would also
  // take "nan", "inf" and hexadecimal numbers.
  size_t end = 0;
  // Advances `end` over a run of digits and returns how many it passed.
  auto digits = [&] {
    size_t start = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return end - start;
  };
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  size_t mantissa_digits = digits();
  if (end < text.size() && text[end] == '.') {
    ++end;
    mantissa_digits += digits();
  }
  // No digit at all, as in "-" or ".", means no number, and the result is 0.
  if (mantissa_digits == 0) return 0;
  size_t mantissa_end = end;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    ++end;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    // An exponent without digits is not part of the number: "2e+0x" keeps "2e+0", while ".75e"
    // falls back to ".75".
    if (digits() == 0) end = mantissa_end;
  }
  // The prefix is copied because a string_view need not be NUL-terminated. An overflowing prefix
  // such as "1e400" gives infinity, which ComputeScaleFactor rejects.
  return std::strtod(std::string(text.substr(0, end)).c_str(), nullptr);
}

double ComputeScaleFactor(std::string_view switch_value, int dpi_x, int dpi_y) {
  double value = ParseLeadingDouble(switch_value);
  // NaN fails both comparisons and is left to the screen like 0.
  if (!(value > 0) || std::isinf(value)) {
    // The average is taken in integers before dividing: 120 and 121 give 241 / 2 = 120, so 120 /
    // 96 = 1.25.
    value = ((dpi_x + dpi_y) / 2) / 96.0;
    // A screen reporting 0 or negative dots per inch gives 1.
    if (!(value > 0)) return 1.0;
  }
  // A switch of 7 gives 5, and 0.2 gives 0.5.
  return std::clamp(value, kMinScaleFactor, kMaxScaleFactor);
}

double ScaleFactor() {
  // Computed once on first call; a local static's initialisation runs a single time even with
  // several threads.
  static const double scale = [] {
    std::string value =
        InstallerCommandLine::ForCurrentProcess().GetSwitchValueASCII(
            switches::kForceDeviceScaleFactor);
    base::ScopedGetDc screen(nullptr);
    int dpi_x =
        screen.IsValid() ? ::GetDeviceCaps(screen.Get(), LOGPIXELSX) : 96;
    int dpi_y =
        screen.IsValid() ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    return ComputeScaleFactor(value, dpi_x, dpi_y);
  }();
  return scale;
}

}  // namespace lite
