/*
 * Converts between GB18030 text, UTF-8 and UTF-16, the last either as char16_t strings or as
 * little-endian units packed in byte strings. Each conversion pairs a reader, which takes one
 * Piece at an offset, with a writer, which appends that Piece in the output encoding. Convert
 * drives the pairs whose input and output both spell ASCII as single units, and the three
 * packed-UTF-16 conversions loop on their own. A Piece marked stray carries a byte rather than a
 * code point, and this is how each StrayBytes policy carries stray bytes from one encoding to the
 * other.
 */
#include "text/conversions.h"

#include "text/gb18030.h"
#include "text/utf8.h"

namespace bramble {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The last 128 code points of plane 16 stand for the bytes 80..FF. The same
// characters in valid input come out as those bytes: plane 16's last
// private-use characters are given up for that.
constexpr char32_t kPrivateUseBase = 0x10FF00;

// One character read from any side: a code point, or a stray byte.
struct Piece {
  char32_t code_point;  // the character, or the byte when `stray`
  int length;           // bytes or units taken
  bool stray;
};

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Readers: the piece at `at`.

Piece ReadText(std::string_view text, size_t at, StrayBytes strays) {
  const DecodedChar c = DecodeGb18030(text, at);
  // A byte that starts no GB18030 character is taken alone as a stray byte, so the byte after it
  // is read afresh.
  if (c.raw) return {c.code_point, 1, true};
  // Under kAsPrivateUse a decoded U+10FF80..U+10FFFF turns back into the byte it stands for:
  // U+10FF9A, four bytes of text, becomes the stray byte 9A.
  if (strays == StrayBytes::kAsPrivateUse &&
      c.code_point >= kPrivateUseBase + 0x80 &&
      c.code_point <= kPrivateUseBase + 0xFF) {
    return {c.code_point - kPrivateUseBase, c.length, true};
  }
  return {c.code_point, c.length, false};
}

Piece ReadUtf8(std::string_view utf8, size_t at, StrayBytes strays) {
  char32_t cp;
  const int length = DecodeUtf8(utf8, at, cp);
  // DecodeUtf8 gives length 0 when no valid sequence starts at `at`; only then is the policy
  // consulted.
  if (length != 0) return {cp, length, false};
  const auto byte = static_cast<unsigned char>(utf8[at]);
  switch (strays) {
    case StrayBytes::kAsPrivateUse:
      // Not marked stray: the private-use character itself is written, so Utf8ToText emits it as
      // four GB18030 bytes that ReadText later maps back.
      return {kPrivateUseBase + byte, 1, false};
    case StrayBytes::kReplaced:
      return {kReplacement, Utf8InvalidLength(utf8, at), false};
    // kAsBytes and kAsLoneSurrogates both land here, and each writer then encodes the stray byte
    // its own way.
    default:
      return {byte, 1, true};
  }
}

// `unit_at(i)` gives the i-th of `count` units.
template <typename UnitAt>
Piece ReadUtf16(UnitAt unit_at, size_t count, size_t at, StrayBytes strays) {
  const char16_t u = unit_at(at);
  // A high unit followed, within `count`, by a low unit makes one code point: D83D DE00 gives
  // 0x10000 + (0x3D << 10) + 0x200 = U+1F600, taking 2 units.
  if (IsHighSurrogate(u) && at + 1 < count && IsLowSurrogate(unit_at(at + 1))) {
    const char32_t low = unit_at(at + 1);
    return {0x10000 + ((char32_t{u} - 0xD800) << 10) + (low - 0xDC00), 2,
            false};
  }
  // Only DC80..DCFF carry bytes (80..FF); other lone surrogates fall through to U+FFFD below, as
  // do these under any other policy.
  if (strays == StrayBytes::kAsLoneSurrogates && u >= 0xDC80 && u <= 0xDCFF) {
    return {static_cast<char32_t>(u - 0xDC00), 1, true};
  }
  if (IsHighSurrogate(u) || IsLowSurrogate(u)) return {kReplacement, 1, false};
  return {u, 1, false};
}

// `index` counts units, and bytes 2·index and 2·index+1 are its low and high halves, so the bytes
// 41 00 read as U+0041.
char16_t LeUnitAt(std::string_view utf16, size_t index) {
  return static_cast<char16_t>(
      static_cast<unsigned char>(utf16[2 * index]) |
      (static_cast<unsigned char>(utf16[2 * index + 1]) << 8));
}

// Writers: a piece appended to the output.

void WriteText(const Piece& p, std::string& out) {
  if (p.stray) {
    out.push_back(static_cast<char>(p.code_point));
  } else {
    AppendGb18030(p.code_point, out);
  }
}

void WriteUtf8(const Piece& p, std::string& out) {
  if (p.stray) {
    out.push_back(static_cast<char>(p.code_point));
  } else {
    AppendUtf8(p.code_point, out);
  }
}

template <typename Out>
void AppendUtf16Unit(char16_t unit, Out& out);
template <>
void AppendUtf16Unit(char16_t unit, std::u16string& out) {
  out.push_back(unit);
}
template <>
void AppendUtf16Unit(char16_t unit, std::string& out) {  // little-endian
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

template <typename Out>
void WriteUtf16(const Piece& p, Out& out) {
  char32_t cp = p.code_point;
  if (p.stray) {
    AppendUtf16Unit(static_cast<char16_t>(0xDC00 + cp), out);
  } else if (cp < 0x10000) {
    AppendUtf16Unit(static_cast<char16_t>(cp), out);
  } else {
    // Splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving D800 + 0x3D = D83D and
    // DC00 + 0x200 = DE00.
    cp -= 0x10000;
    AppendUtf16Unit(static_cast<char16_t>(0xD800 + (cp >> 10)), out);
    AppendUtf16Unit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), out);
  }
}

// The one loop: runs of ASCII, which stands for itself on every side, are
// copied whole (a word at a time where the input is bytes); every other
// piece goes through `read` and `write`.
template <typename Out, typename In, typename Read, typename Write>
Out Convert(In in, size_t room, Read read, Write write) {
  Out out;
  out.reserve(room);
  for (size_t i = 0; i < in.size();) {
    const size_t ascii_end = AsciiRunEnd(in, i);
    // The ASCII run is appended unit for unit, which is why only conversions whose input and
    // output both use single ASCII units go through Convert.
    out.append(in.begin() + i, in.begin() + ascii_end);
    i = ascii_end;
    // Stops before `read` is called at the end of the input, which the readers would index past.
    if (i == in.size()) break;
    const Piece p = read(in, i);
    write(p, out);
    i += p.length;
  }
  return out;
}

}  // namespace

std::string TextToUtf8(std::string_view text, StrayBytes strays) {
  // Leaves room for two-byte characters growing to three UTF-8 bytes: 1000 bytes of such text
  // reserve 1500.
  return Convert<std::string>(
      text, text.size() + text.size() / 2,
      [strays](std::string_view in, size_t at) {
        return ReadText(in, at, strays);
      },
      WriteUtf8);
}

std::string Utf8ToText(std::string_view utf8, StrayBytes strays) {
  return Convert<std::string>(
      utf8, utf8.size(),
      [strays](std::string_view in, size_t at) {
        return ReadUtf8(in, at, strays);
      },
      WriteText);
}

std::u16string TextToUtf16(std::string_view text) {
  return Convert<std::u16string>(
      text, text.size(),
      [](std::string_view in, size_t at) {
        return ReadText(in, at, StrayBytes::kAsLoneSurrogates);
      },
      WriteUtf16<std::u16string>);
}

std::string Utf16ToText(std::u16string_view units) {
  return Convert<std::string>(
      units, units.size() * 2,
      [](std::u16string_view in, size_t at) {
        return ReadUtf16([in](size_t i) { return in[i]; }, in.size(), at,
                         StrayBytes::kAsLoneSurrogates);
      },
      WriteText);
}

Utf16Char ReadUtf16Le(std::string_view utf16, size_t at, StrayBytes strays) {
  const Piece p = ReadUtf16([utf16](size_t i) { return LeUnitAt(utf16, i); },
                            utf16.size() / 2, at, strays);
  return {p.code_point, p.length, p.stray};
}

std::string Utf8ToUtf16Le(std::string_view utf8, StrayBytes strays) {
  // Not built on Convert: an ASCII run copied as it is would put one byte per character into
  // output that needs two, so every piece is read and written.
  std::string out;
  out.reserve(utf8.size() * 2);
  for (size_t i = 0; i < utf8.size();) {
    const Piece p = ReadUtf8(utf8, i, strays);
    WriteUtf16(p, out);
    i += p.length;
  }
  return out;
}

std::string Utf16LeToUtf8(std::string_view utf16, StrayBytes strays) {
  const size_t units = utf16.size() / 2;
  std::string out;
  // A BMP unit gives at most three UTF-8 bytes and a surrogate pair four for two units, so three
  // bytes per unit is enough.
  out.reserve(units * 3);
  for (size_t i = 0; i < units;) {
    const Utf16Char c = ReadUtf16Le(utf16, i, strays);
    WriteUtf8({c.code_point, c.length, c.stray}, out);
    i += c.length;
  }
  return out;
}

std::string TextToUtf16Le(std::string_view text) {
  std::string out;
  out.reserve(2 * text.size());
  for (size_t i = 0; i < text.size();) {
    const Piece p = ReadText(text, i, StrayBytes::kAsLoneSurrogates);
    WriteUtf16(p, out);
    i += p.length;
  }
  return out;
}

}  // namespace bramble
