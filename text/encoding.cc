/*
 * Builds the program's text conversions from the conversions.h routines, with UTF-16 carried as
 * little-endian units in byte strings. Utf8ToAnsi and AnsiToUtf8 chain two steps through UTF-16.
 * On the way into text, marks are composed with the character before them and the text stops at
 * its first zero.
 */
#include "text/encoding.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include "text/byte_text.h"
#include "text/conversions.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

// The precomposed form of `base` followed by the non-spacing `mark`, or -1.
int32_t Composed(char32_t base, char32_t mark) {
  // Only non-spacing marks are offered for composition, and unorm2_composePair returns a negative
  // value when no precomposed form exists.
  if (u_charType(static_cast<UChar32>(mark)) != U_NON_SPACING_MARK) return -1;
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return -1;
  return unorm2_composePair(nfc, static_cast<UChar32>(base),
                            static_cast<UChar32>(mark));
}

}  // namespace

std::string Utf8ToUtf16(std::string_view utf8) {
  return Utf8ToUtf16Le(utf8, StrayBytes::kReplaced);
}

std::string Utf16ToAnsi(std::string_view utf16) {
  const size_t units = utf16.size() / 2;
  std::string out;
  out.reserve(units * 2);
  bool pending = false;  // a character waiting for a mark to compose with
  char32_t base = 0;
  for (size_t i = 0; i < units;) {
    const Utf16Char c = ReadUtf16Le(utf16, i, StrayBytes::kReplaced);
    i += c.length;
    const char32_t cp = c.code_point;
    if (cp == 0) break;  // the text ends at its first zero byte
    if (pending) {
      // The pending character absorbs each mark it composes with: e followed by U+0301 becomes
      // U+00E9, and a later mark can compose onto that result.
      const int32_t composed = Composed(base, cp);
      if (composed >= 0) {
        base = static_cast<char32_t>(composed);
        continue;
      }
      AppendGb18030(base, out);
    }
    base = cp;
    pending = true;
  }
  if (pending) AppendGb18030(base, out);
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  return Utf16ToAnsi(Utf8ToUtf16(utf8));
}

std::string AnsiToUtf16(std::string_view text) {
  text = UntilNul(text);
  if (text.empty()) return {};
  std::string out = TextToUtf16Le(text);
  // The trailing zero unit is why Utf16ToUtf8, and so AnsiToUtf8, ends its output with one zero
  // byte.
  out.append(2, '\0');  // the terminator is converted too
  return out;
}

std::string Utf16ToUtf8(std::string_view utf16) {
  return Utf16LeToUtf8(utf16, StrayBytes::kAsLoneSurrogates);
}

std::string AnsiToUtf8(std::string_view text) {
  return Utf16ToUtf8(AnsiToUtf16(text));
}

}  // namespace bramble
