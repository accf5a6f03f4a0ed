/*
 * Converts script primitives between number, text and boolean under the rules of a given movie
 * version, and makes NaNs that can be told apart. Number to text rounds to 15 digits and then
 * picks a plain or exponent layout; text to number tries hexadecimal, then octal, then a decimal
 * that has to use up the string. The conversions of a whole value switch on its type and build on
 * those two directions. No script code runs from here, which is why objects get fixed answers. The
 * one piece of shared state is the atomic NaN counter.
 */
#include "engine/script/value.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine::script {
namespace {

// Carries no identity of its own; the Value constructor swaps it for a numbered NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Digits and decimal exponent of n (> 0) rounded to 15 significant digits,
// trailing zeros dropped.
// An exact tie rounds up, not to even as printf does: Flash writes
// 4096.000244140625 as 4096.00024414063.
void significantDigits(double n, std::string& digits, int& exponent) {
  char buf[80];
  // Enough digits that the one after the 15th is exact.
  std::snprintf(buf, sizeof buf, "%.40e", n);
  std::string all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') all += *p;
  // atoi takes the signed exponent after the 'e', so "e-07" gives -7.
  exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  digits = all.substr(0, 15);
  if (all.size() > 15 && all[15] >= '5') {
    // The carry runs left through the nines: 1.999999999999999 has a 16th digit of 9, so fourteen
    // nines become zeros and the leading 1 becomes 2.
    int i = 14;
    for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      // The digits were nines throughout, so 9.999999999999999 becomes 1 with exponent 1, which is
      // 10.
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Takes bare digits without prefix or sign and gives NaN for none or for a foreign character.
// "FFFFFFFF" adds up to 4294967295 and comes out as -1.
double parseHex(std::string_view s) {
  if (s.empty()) return kNaN;
  double v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return kNaN;
    v = v * 16 + d;
  }
  // Flash reads hexadecimal strings as 32-bit integers.
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(std::fmod(v, 4294967296.0))));
}

// Length of the longest decimal number at the start of s ("-1.5e3"), 0 if none.
std::size_t decimalPrefix(std::string_view s) {
  std::size_t i = 0, digits = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // A sign or a point without digits, such as "-" or ".", is no number.
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++expDigits;
    // An 'e' without digits after it is left out: "2e+" has a prefix of length 1.
    if (expDigits) i = j;
  }
  return i;
}

}  // namespace

double Value::freshNaN() {
  // The payload numbers the NaNs; quiet NaN bits with a 50-bit counter.
  static std::atomic<std::uint64_t> next{1};
  // The mask keeps the counter below the quiet bit and the exponent, so the bits stay a quiet NaN.
  // Relaxed order is enough because just the uniqueness of the number matters.
  std::uint64_t id = next.fetch_add(1, std::memory_order_relaxed) & ((std::uint64_t{1} << 50) - 1);
  std::uint64_t bits = 0x7FF8000000000000ull | id;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

bool Value::sameNaN(const Value& o) const {
  // A number that equals itself is no NaN, so ordinary numbers are turned away before the bits are
  // compared.
  if (type_ != Type::Number || o.type_ != Type::Number || n_ == n_ || o.n_ == o.n_) return false;
  return std::memcmp(&n_, &o.n_, sizeof n_) == 0;
}

std::string numberToString(double n) {
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  // Negative zero passes this test too and loses its sign.
  if (n == 0) return "0";
  // Flash Player's digits for the largest double end in 1, not 2.
  if (std::fabs(n) == std::numeric_limits<double>::max()) return n < 0 ? "-1.79769313486231e+308" : "1.79769313486231e+308";
  if (std::fabs(n) < 1e15 && n == std::trunc(n)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", n);
    return buf;
  }
  std::string digits;
  int exp = 0;
  significantDigits(std::fabs(n), digits, exp);
  std::string out = n < 0 ? "-" : "";
  // 0.00001 has exponent -5 and is written in full, 0.000001 becomes "1e-6", and 1e15 becomes
  // "1e+15".
  if (exp < -5 || exp >= 15) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += exp < 0 ? "e-" : "e+";
    out += std::to_string(exp < 0 ? -exp : exp);
  } else if (exp < 0) {
    out += "0.";
    // 0.00123 has exponent -3 and digits "123": two zeros go in, giving "0.00123".
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out += digits;
  } else {
    // 1234.5 has digits "12345" and exponent 3, so four digits stand before the point. Fewer
    // digits than that are padded with zeros.
    std::size_t whole = static_cast<std::size_t>(exp) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return out;
}

std::string numberToString(double n, int radix) {
  if (radix == 10 || radix < 2 || radix > 36) return numberToString(n);
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  // Other radixes see a 32-bit integer: the fraction is dropped and large values wrap. -255.5 in
  // radix 16 gives "-ff".
  std::int32_t i = toInt32(n);
  bool negative = i < 0;
  // Subtracting as unsigned gives the magnitude even of -2147483648, which has no positive int32.
  std::uint32_t u = negative ? 0u - static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(i);
  std::string out;
  do {
    int d = static_cast<int>(u % static_cast<std::uint32_t>(radix));
    out.insert(out.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
    u /= static_cast<std::uint32_t>(radix);
  } while (u);
  if (negative) out.insert(out.begin(), '-');
  return out;
}

double stringToNumber(std::string_view s, int version) {
  if (version < 5) {
    // Flash 4 read the number at the start of the string and ignored the rest.
    std::size_t n = decimalPrefix(s);
    return n ? std::strtod(std::string(s.substr(0, n)).c_str(), nullptr) : 0.0;
  }
  // From Flash 6 on, "0x1F" is hexadecimal (a sign may follow the prefix)
  // and "017" octal, but only with nothing in front of them.
  if (version >= 6 && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    std::string_view digits = s.substr(2);
    // The sign sits behind the prefix: "0x-1F" is -31.
    bool negative = !digits.empty() && digits[0] == '-';
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    double v = parseHex(digits);
    return negative ? -v : v;
  }
  if (version >= 6) {
    // Octal may have a sign in front, hexadecimal may not.
    std::string_view o = s;
    bool negative = !o.empty() && o[0] == '-';
    if (!o.empty() && (o[0] == '-' || o[0] == '+')) o.remove_prefix(1);
    // "-017" gives -15, while "089" has digits outside octal and goes on to be read as decimal 89.
    // A lone "0" is left to the decimal path too.
    if (o.size() > 1 && o[0] == '0' && o.find_first_not_of("01234567") == std::string_view::npos) {
      double v = 0;
      for (char c : o) v = v * 8 + (c - '0');
      return negative ? -v : v;
    }
  }
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  s.remove_prefix(i);
  if (s.empty()) return kNaN;
  std::size_t n = decimalPrefix(s);
  // Space is skipped in front but not behind, so "12 " is NaN. The prefix check also keeps strtod
  // from accepting words such as "inf".
  if (n == 0 || n != s.size()) return kNaN;
  return std::strtod(std::string(s).c_str(), nullptr);
}

double primitiveToNumber(const Value& v, int version) {
  switch (v.type()) {
    case Type::Undefined:
    case Type::Null: return version < 7 ? 0.0 : kNaN;
    case Type::Boolean: return v.boolean() ? 1.0 : 0.0;
    case Type::Number: return v.number();
    case Type::String: return stringToNumber(v.string(), version);
    case Type::Object: return kNaN;
  }
  return kNaN;
}

std::string primitiveToString(const Value& v, int version) {
  switch (v.type()) {
    case Type::Undefined: return version < 7 ? "" : "undefined";
    case Type::Null: return "null";
    case Type::Boolean: return v.boolean() ? "true" : "false";
    case Type::Number: return numberToString(v.number());
    case Type::String: return v.string();
    case Type::Object: return "[object]";
  }
  return "";
}

bool toBoolean(const Value& v, int version) {
  switch (v.type()) {
    case Type::Undefined:
    case Type::Null: return false;
    case Type::Boolean: return v.boolean();
    case Type::Number: return v.number() != 0 && !std::isnan(v.number());
    case Type::String: {
      if (version >= 7) return !v.string().empty();
      // Before version 7 a string counts by its number, so "0" and "abc" are both false; from 7 on
      // both are true.
      double n = stringToNumber(v.string(), version);
      return n != 0 && !std::isnan(n);
    }
    case Type::Object: return true;
  }
  return false;
}

std::int32_t toInt32(double n) {
  if (!std::isfinite(n)) return 0;
  double m = std::fmod(std::trunc(n), 4294967296.0);
  // fmod keeps the sign of n, so negatives are lifted into 0 to 4294967295 before the cast: -1
  // becomes 4294967295 and then int32 -1.
  if (m < 0) m += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

std::uint32_t toUint32(double n) { return static_cast<std::uint32_t>(toInt32(n)); }

}  // namespace engine::script
