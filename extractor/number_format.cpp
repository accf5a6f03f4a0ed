/*
 * Writes whole numbers with one decimal in the style of a locale. The constructor reads the
 * separators, leading zero and grouping once; each call then passes them to Windows in a
 * NUMBERFMTW, whose pointers refer to the object's own strings.
 */
#include "extractor/number_format.h"

#include <windows.h>

#include "platform/text/wide.h"

namespace extractor {

namespace {

std::wstring localeText(const wchar_t* locale, LCTYPE what) {
  // Zeroed, so a failed query gives an empty string.
  wchar_t text[16] = {};
  GetLocaleInfoEx(locale, what, text, 16);
  return text;
}

unsigned localeNumber(const wchar_t* locale, LCTYPE what) {
  DWORD value = 0;
  // With LOCALE_RETURN_NUMBER the value is stored as a binary DWORD, yet the buffer size is still
  // counted in wchar_t, here 2.
  GetLocaleInfoEx(locale, what | LOCALE_RETURN_NUMBER, reinterpret_cast<wchar_t*>(&value),
                  sizeof value / sizeof(wchar_t));
  return value;
}

// The locale gives grouping as "3;0" or "3;2;0"; NUMBERFMT wants the same
// sizes as one number, 3 or 32. A list that does not end in 0 repeats no
// group, written with a trailing 0 (30).
unsigned groupingNumber(const std::wstring& grouping) {
  std::wstring digits;
  for (wchar_t c : grouping) {
    if (c >= L'0' && c <= L'9') digits += c;
  }
  // "3;0" is collected as 30 and loses its zero, giving 3; "3;2;0" gives 32; a bare "3" gains one,
  // giving 30. An empty list ends as 0, which means no grouping.
  if (digits.size() > 1 && digits.back() == L'0') {
    digits.pop_back();
  } else {
    digits += L'0';
  }
  unsigned number = 0;
  for (wchar_t c : digits) number = number * 10 + static_cast<unsigned>(c - L'0');
  return number;
}

}  // namespace

OneDecimalFormat::OneDecimalFormat(const std::string& localeName)
    : locale_(platform::widen(localeName)) {
  const wchar_t* locale = locale_.empty() ? LOCALE_NAME_USER_DEFAULT : locale_.c_str();
  decimal_ = localeText(locale, LOCALE_SDECIMAL);
  thousand_ = localeText(locale, LOCALE_STHOUSAND);
  leadingZero_ = localeNumber(locale, LOCALE_ILZERO);
  grouping_ = groupingNumber(localeText(locale, LOCALE_SGROUPING));
}

std::string OneDecimalFormat::operator()(std::uint64_t value) const {
  NUMBERFMTW format{};
  format.NumDigits = 1;
  format.LeadingZero = leadingZero_;
  format.Grouping = grouping_;
  // The structure wants non-const pointers, but the call only reads the separators.
  format.lpDecimalSep = const_cast<wchar_t*>(decimal_.c_str());
  format.lpThousandSep = const_cast<wchar_t*>(thousand_.c_str());
  format.NegativeOrder = 1;
  std::wstring digits = std::to_wstring(value);
  wchar_t text[64];
  const wchar_t* locale = locale_.empty() ? LOCALE_NAME_USER_DEFAULT : locale_.c_str();
  if (!GetNumberFormatEx(locale, 0, digits.c_str(), &format, text, 64)) {
    // Without the locale's help the number still appears, ungrouped and with a point: 12345
    // becomes "12345.0".
    return std::to_string(value) + ".0";
  }
  return platform::narrow(text);
}

}  // namespace extractor
