/*
 * Builds the eight texts of the property pane in the user's regional formats. propertyCaptions
 * takes sizes, counts and rate from the movie header and the date from the file itself; grouped
 * numbers and the playing time go through formatNumber, which turns plain digits into the locale's
 * form. The order of the array is the order of the labels, which fillPanel assigns by index.
 */
#include "player/property_text.h"

#include <cstdio>

#include "movie/paths.h"
#include "platform/text/wide.h"

namespace marlowvane {

using platform::narrow;
using platform::widen;


// The user's number format with the decimals we want.
static std::string formatNumber(const std::wstring& plain, UINT decimals) {
  // These defaults stand when a locale query fails.
  wchar_t decimal[8] = L".", thousand[8] = L",", grouping[16] = L"3;0";
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, 8);
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, grouping, 16);
  // LOCALE_RETURN_NUMBER writes a DWORD into the buffer, whose size is still counted in wchar_t: 4
  // / 2 = 2.
  DWORD negative = 1;
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER | LOCALE_RETURN_NUMBER,
                 reinterpret_cast<LPWSTR>(&negative), sizeof negative / sizeof(wchar_t));
  // "3;2;0" means 3, then 2 repeatedly: NUMBERFMT writes that as 32.
  UINT group = 0;
  for (const wchar_t* g = grouping; *g; ++g)
    if (*g >= L'1' && *g <= L'9') group = group * 10 + static_cast<UINT>(*g - L'0');
  // Without a closing 0 the grouping does not repeat, which NUMBERFMT marks with a trailing 0: "3"
  // becomes 30, while "3;0" stays 3.
  if (grouping[0] && grouping[wcslen(grouping) - 1] != L'0' && group) group *= 10;
  NUMBERFMTW f{decimals, 1, group, decimal, thousand, negative};
  wchar_t out[64];
  // GetNumberFormatW accepts only digits, a leading minus and one "." as input, so plain must not
  // be localised; if the call fails, plain itself is returned.
  if (!GetNumberFormatW(LOCALE_USER_DEFAULT, 0, plain.c_str(), &f, out, 64))
    return narrow(plain);
  return narrow(out);
}

std::string groupedNumber(long long value) {
  wchar_t plain[32];
  swprintf(plain, 32, L"%lld", value);
  return formatNumber(plain, 0);
}

std::string twoDecimals(double value) {
  wchar_t plain[64];
  swprintf(plain, 64, L"%.2f", value);
  return formatNumber(plain, 2);
}

std::string modifiedDate(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) return "";
  FILETIME local;
  SYSTEMTIME t;
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &t))
    return "";
  // Empty to begin with, so a format call that fails adds nothing.
  wchar_t date[128] = L"", time[64] = L"";
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &t, nullptr, date, 128);
  GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, time, 64);
  return narrow(date) + narrow(time);
}

std::array<std::string, 8> propertyCaptions(const std::string& path, const movie::FlashHeader& h) {
  // 100 frames at 12 a second give 8.33.
  std::string seconds = h.FrameRate > 0
                            ? twoDecimals(static_cast<double>(h.FrameCount) / h.FrameRate) + "秒"
                            : "未知";  // a rate of 0 gives no playing time
  return {
      "文件名 ：" + movie::FileNameOf(path),
      "大    小：" + groupedNumber(h.FileLength) + "字节",
      "版    本：Flash " + std::to_string(h.Version),
      "完成日期：" + modifiedDate(path),
      "帧    数：" + groupedNumber(h.FrameCount) + "帧",
      "速    度：" + std::to_string(h.FrameRate) + "帧/秒",
      "高 × 宽：" + std::to_string(h.Height) + " × " + std::to_string(h.Width) + " 像素",
      "估计时间：" + seconds,
  };
}

std::array<std::string, 8> unknownPropertyCaptions() {
  return {"文件名 ：未知", "大    小：未知", "版    本：未知", "完成日期：未知",
          "帧    数：未知", "速    度：未知", "高 × 宽：未知", "估计时间：未知"};
}

}  // namespace marlowvane
