/*
 * Converts between the UTF-8 that strings are held in and the UTF-16 code units scripts count by.
 * Decoding and encoding of single characters sit in two helpers, and the decoder moves the
 * caller's index past what it read, so each loop over it needs no step of its own. Text from Flash
 * files has a separate reader with different rules for bad bytes.
 */
#include "engine/script/text.h"

namespace engine::script {
namespace {

// Decodes one UTF-8 sequence at s[i]; a byte that starts no valid sequence
// decodes as itself.
char32_t decode(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // Leads C0 and C1 are left out because they could only spell ASCII in two bytes, and F5 upwards
  // because they lie beyond U+10FFFF.
  int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
  if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return b;
  }
  // The mask keeps the lead's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. For C3 A9 it
  // leaves 3, and (3 << 6) | 0x29 is 0xE9.
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((n & 0xC0) != 0x80) {
      // Moves on by one byte only, so the byte that broke the sequence is read afresh as a
      // possible start.
      ++i;
      return b;
    }
    c = (c << 6) | (n & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

// Does no range check; callers must pass at most 0x10FFFF. A lone surrogate is written as three
// bytes, which decode reads back as the same surrogate.
void encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input, since no sequence makes more units than it has bytes.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = decode(s, i);
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, whose top bits give D83D and low ten bits DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // Only a high half directly followed by a low half is joined; any other half goes to encode
    // alone.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    encode(c, out);
  }
  return out;
}

std::size_t utf16Length(std::string_view s) {
  if (isAscii(s)) return s.size();
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) n += decode(s, i) >= 0x10000 ? 2 : 1;
  // Counts what toUtf16 would produce without building it.
  return n;
}

// Ends at a NUL, at a byte from F8 up or at a sequence cut off by the end, keeping the text before
// it. A stray continuation byte becomes the character of that number.
std::string decodeFlashUtf8(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0xF8) break;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0) {
      if (b == 0) break;
      encode(b, out);
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(extra) >= bytes.size()) break;
    char32_t c = b & (0x3F >> extra);
    bool valid = true;
    // A bad sequence is still consumed whole and gives one U+FFFD, unlike in decode: C3 41 42
    // yields U+FFFD and "B", the 41 being lost.
    for (int k = 1; k <= extra; ++k) {
      auto n = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (n & 0x3F);
    }
    encode(valid && c <= 0x10FFFF ? c : 0xFFFD, out);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t before = i;
    decode(s, i);
    // ASCII was skipped above, so a step of one byte can only mean that decode found no sequence.
    if (i == before + 1) return false;  // the byte stood for itself
  }
  return true;
}

// Uses the low 16 bits only, so 0x10041 gives "A" and 0x10000 gives empty text.
std::string fromCodeUnit(std::uint32_t unit) {
  std::string out;
  // Flash strings end at a NUL: character 0 makes no text.
  if ((unit & 0xFFFF) != 0) encode(static_cast<char32_t>(unit & 0xFFFF), out);
  return out;
}

}  // namespace engine::script
