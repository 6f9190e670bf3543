// Every conversion between the program's texts (code page 936, as GB18030)
// and Unicode, and between UTF-8 and UTF-16, in one place. A stray byte, one
// that is not part of valid text on the side it comes from, is carried the
// way the border's StrayBytes policy names; the conversions that keep them
// give back the same bytes on the way back.
#ifndef BRAMBLE_TEXT_CONVERSIONS_H_
#define BRAMBLE_TEXT_CONVERSIONS_H_

#include <string>
#include <string_view>

namespace bramble {

// How a border carries stray bytes. Whatever the policy, a stray byte
// written into a text or into UTF-8 is the byte itself, and into UTF-16 the
// lone surrogate U+DC00 + byte; the policy says what is taken for one when
// reading.
enum class StrayBytes {
  // The byte stands for itself on both sides: the editor's UTF-8, which
  // Scintilla keeps byte for byte.
  kAsBytes,
  // In UTF-16 the byte travels as the lone surrogate U+DC80..U+DCFF: Qt and
  // the script engine. Any other lone surrogate reads as U+FFFD.
  kAsLoneSurrogates,
  // A byte that is not UTF-8 enters the text as the private-use character
  // U+10FF00 + byte, so that it cannot join its neighbours into a character
  // of the code page; those characters leave as the bytes again: the
  // terminal of the command line.
  kAsPrivateUse,
  // Not kept: each ill-formed sequence (its longest valid start) or lone
  // surrogate becomes one U+FFFD: downloads.
  kReplaced,
};

// The text as UTF-8; `strays` is kAsBytes or kAsPrivateUse.
std::string TextToUtf8(std::string_view text, StrayBytes strays);
// UTF-8 as a text; `strays` is kAsBytes or kAsPrivateUse.
std::string Utf8ToText(std::string_view utf8, StrayBytes strays);

// The text as UTF-16 and back, strays kept as lone surrogates.
std::u16string TextToUtf16(std::string_view text);
std::string Utf16ToText(std::u16string_view units);

// UTF-16 carried in a byte string as little-endian 16-bit units (an odd
// last byte is ignored), from and to UTF-8. Every unit is converted, zero
// units included, and no terminator is added.
std::string Utf8ToUtf16Le(std::string_view utf8, StrayBytes strays);
std::string Utf16LeToUtf8(std::string_view utf16, StrayBytes strays);
// The text as such UTF-16, strays kept as lone surrogates.
std::string TextToUtf16Le(std::string_view text);

// One character read from UTF-16 held as little-endian units, `at` counting
// units: its code point, how many units it took, whether it is a stray byte
// (then `code_point` is the byte).
struct Utf16Char {
  char32_t code_point;
  int length;
  bool stray;
};
Utf16Char ReadUtf16Le(std::string_view utf16, size_t at, StrayBytes strays);

// The names the borders know them by.
inline std::u16string BytesToUtf16(std::string_view bytes) {
  return TextToUtf16(bytes);
}
inline std::string Utf16ToBytes(std::u16string_view units) {
  return Utf16ToText(units);
}
inline std::string BytesToEditorUtf8(std::string_view bytes) {
  return TextToUtf8(bytes, StrayBytes::kAsBytes);
}
inline std::string EditorUtf8ToBytes(std::string_view utf8) {
  return Utf8ToText(utf8, StrayBytes::kAsBytes);
}

// A text written in the source code as UTF-8 (captions, messages) turned
// into the program's bytes.
inline std::string TextFromUtf8(std::string_view utf8) {
  return EditorUtf8ToBytes(utf8);
}

}  // namespace bramble

#endif  // BRAMBLE_TEXT_CONVERSIONS_H_
