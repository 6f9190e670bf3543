// Code page 936, implemented as GB18030: one character decoded and encoded.
// The conversions at the borders of the program, built on these, are in
// text/conversions.h (included here for the many places that use both).
#ifndef BRAMBLE_TEXT_GB18030_H_
#define BRAMBLE_TEXT_GB18030_H_

#include <string>
#include <string_view>
#include <thread>

#include "text/conversions.h"

namespace bramble {

// One decoded character of a GB18030 byte string.
struct DecodedChar {
  char32_t code_point;  // the character, or the byte itself when `raw`
  int length;           // bytes taken: 1, 2 or 4
  bool raw;             // the byte starts no valid character
};

DecodedChar DecodeGb18030(std::string_view bytes, size_t at);
// Appends the GB18030 bytes of a Unicode scalar value.
void AppendGb18030(char32_t code_point, std::string& out);

// Where the run of ASCII that starts at `from` ends: ASCII stands for
// itself in GB18030, UTF-8 and UTF-16, so the conversions copy such runs
// as they are.
size_t AsciiRunEnd(std::string_view bytes, size_t from);
size_t AsciiRunEnd(std::u16string_view units, size_t from);

// Builds the conversion tables on a thread of its own, which the returned
// thread joins at its end: a program that starts it first finds them ready
// for its first texts (a first conversion waits for them otherwise).
std::jthread PrepareGb18030();

}  // namespace bramble

#endif  // BRAMBLE_TEXT_GB18030_H_
