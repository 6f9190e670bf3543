/*
 * Decodes and encodes single GB18030 characters. BMP characters go through tables filled once and
 * lazily, under std::call_once, by asking ICU's gb18030 converter for the bytes of every
 * non-surrogate code point. The two- and four-byte decode tables are inverted from those results.
 * Supplementary characters use the linear four-byte range from 90 30 81 30 and need no table.
 * AsciiRunEnd serves the conversion loops that copy ASCII runs unchanged.
 */
#include "text/gb18030.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace bramble {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// 191 trail bytes per lead, so two_byte holds 126 × 191 entries for leads 81..FE, indexed (lead −
// 81) × 191 + (trail − 40).
constexpr int kTrailCount = 0xFF - 0x40;      // trail bytes 40..FE
// Each four-byte lead covers 10 × 126 × 10 = 12600 sequences, and leads 81..84 hold the BMP part.
constexpr int kFourByteBmpCount = 4 * 12600;  // leads 81..84
constexpr int32_t kNone = -1;

// Tables for the whole Basic Multilingual Plane, built once from ICU's
// GB18030 converter. Supplementary characters map linearly and need none.
// The decode tables are derived from the encode table, so every byte
// sequence they accept encodes back to exactly the same bytes.
struct Tables {
  // An entry holds bytes only where encoded_length is nonzero; surrogates and code points ICU
  // could not encode stay at length 0.
  std::array<uint32_t, 0x10000> encoded{};  // bytes, most significant first
  std::array<uint8_t, 0x10000> encoded_length{};
  std::vector<int32_t> two_byte =
      std::vector<int32_t>(0x7E * kTrailCount, kNone);
  std::vector<int32_t> four_byte =
      std::vector<int32_t>(kFourByteBmpCount, kNone);
};

// Position of a four-byte sequence in a mixed-radix count of 10 × 126 × 10 per lead: 81 30 81 30
// is 0, and 90 30 81 30 is 15 × 12600 = 189000.
int FourByteIndex(unsigned b1, unsigned b2, unsigned b3, unsigned b4) {
  return (((static_cast<int>(b1) - 0x81) * 10 + (b2 - 0x30)) * 126 +
          (b3 - 0x81)) *
             10 +
         (b4 - 0x30);
}

std::unique_ptr<Tables> BuildTables() {
  auto tables = std::make_unique<Tables>();
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("gb18030", &status);
  if (U_FAILURE(status)) return tables;
  // The STOP callback makes ICU fail instead of substituting, so an unmappable code point is
  // skipped rather than given substitute bytes.
  ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                        nullptr, &status);
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const UChar unit = static_cast<UChar>(cp);
    char bytes[8];
    status = U_ZERO_ERROR;
    const int32_t n =
        ucnv_fromUChars(converter, bytes, sizeof bytes, &unit, 1, &status);
    if (U_FAILURE(status) || (n != 1 && n != 2 && n != 4)) continue;
    uint32_t packed = 0;
    for (int k = 0; k < n; ++k) {
      packed = (packed << 8) | static_cast<unsigned char>(bytes[k]);
    }
    tables->encoded[cp] = packed;
    tables->encoded_length[cp] = static_cast<uint8_t>(n);
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    if (n == 2 && u[0] >= 0x81 && u[1] >= 0x40) {
      int32_t& slot =
          tables->two_byte[(u[0] - 0x81) * kTrailCount + (u[1] - 0x40)];
      // The first code point that encodes to a sequence keeps it, so a later one never overwrites
      // that entry.
      if (slot == kNone) slot = static_cast<int32_t>(cp);
    } else if (n == 4 && u[0] <= 0x84) {
      int32_t& slot = tables->four_byte[FourByteIndex(u[0], u[1], u[2], u[3])];
      if (slot == kNone) slot = static_cast<int32_t>(cp);
    }
  }
  ucnv_close(converter);
  return tables;
}

const Tables& GetTables() {
  static std::once_flag once;
  static std::unique_ptr<Tables> tables;
  // Concurrent first callers wait here until one of them has built the tables.
  std::call_once(once, [] { tables = BuildTables(); });
  return *tables;
}

bool InRange(unsigned char b, unsigned lo, unsigned hi) {
  return b >= lo && b <= hi;
}

}  // namespace

std::jthread PrepareGb18030() {
  return std::jthread([] { GetTables(); });
}

DecodedChar DecodeGb18030(std::string_view bytes, size_t at) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  const unsigned char b1 = s[at];
  if (b1 < 0x80) return {b1, 1, false};
  const DecodedChar raw{b1, 1, true};
  // A lead outside 81..FE, or a lead with no byte after it, is a stray byte.
  if (!InRange(b1, 0x81, 0xFE) || at + 1 >= n) return raw;
  const unsigned char b2 = s[at + 1];
  // A second byte of 30..39 means a four-byte sequence; without a valid third and fourth byte, the
  // lead alone is raw.
  if (InRange(b2, 0x30, 0x39)) {
    if (at + 3 >= n || !InRange(s[at + 2], 0x81, 0xFE) ||
        !InRange(s[at + 3], 0x30, 0x39)) {
      return raw;
    }
    const unsigned char b3 = s[at + 2];
    const unsigned char b4 = s[at + 3];
    if (b1 <= 0x84) {
      const int32_t cp = GetTables().four_byte[FourByteIndex(b1, b2, b3, b4)];
      return cp == kNone ? raw
                         : DecodedChar{static_cast<char32_t>(cp), 4, false};
    }
    // Supplementary characters count up from 90 30 81 30 = U+10000, and the last one, U+10FFFF, is
    // E3 32 9A 35; the cp check rejects the later sequences under lead E3.
    if (b1 >= 0x90 && b1 <= 0xE3) {
      const char32_t cp = 0x10000 + static_cast<char32_t>(
                                        FourByteIndex(b1, b2, b3, b4) -
                                        FourByteIndex(0x90, 0x30, 0x81, 0x30));
      if (cp <= 0x10FFFF) return {cp, 4, false};
    }
    return raw;
  }
  if (b2 < 0x40 || b2 == 0x7F || b2 == 0xFF) return raw;
  const int32_t cp =
      GetTables().two_byte[(b1 - 0x81) * kTrailCount + (b2 - 0x40)];
  return cp == kNone ? raw : DecodedChar{static_cast<char32_t>(cp), 2, false};
}

void AppendGb18030(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  if (cp >= 0x10000) {
    // A value beyond U+10FFFF is replaced by U+FFFD and encoded from the table.
    if (cp > 0x10FFFF)
      cp = kReplacement;
    else {
      uint32_t index = cp - 0x10000;
      const char b4 = static_cast<char>(0x30 + index % 10);
      index /= 10;
      const char b3 = static_cast<char>(0x81 + index % 126);
      index /= 126;
      const char b2 = static_cast<char>(0x30 + index % 10);
      const char b1 = static_cast<char>(0x90 + index / 10);
      out.append({b1, b2, b3, b4});
      return;
    }
  }
  const Tables& tables = GetTables();
  if (tables.encoded_length[cp] == 0) cp = kReplacement;  // a lone surrogate
  const uint32_t packed = tables.encoded[cp];
  for (int k = tables.encoded_length[cp] - 1; k >= 0; --k) {
    out.push_back(static_cast<char>((packed >> (8 * k)) & 0xFF));
  }
}

size_t AsciiRunEnd(std::string_view bytes, size_t from) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = from;
  // Tests eight bytes at a time through memcpy, which needs no alignment; the first word with a
  // high bit set is then finished byte by byte.
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if ((word & kHighBits) != 0) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

size_t AsciiRunEnd(std::u16string_view units, size_t from) {
  size_t i = from;
  while (i < units.size() && units[i] < 0x80) ++i;
  return i;
}

}  // namespace bramble
