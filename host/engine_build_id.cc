/*
 * Finds the GNU build id of the loaded object that holds the engine's JS_NewContext. It walks the
 * process's loaded objects with dl_iterate_phdr, picks the one whose loadable segments contain
 * that function's address, and scans that object's note segments for the build id note, which it
 * writes as lowercase hex. The result is worked out once and cached. EngineBuildId then appends
 * it, behind a fixed tag, to the engine's vector.
 */
#include "host/engine_build_id.h"

#include <dlfcn.h>
#include <elf.h>
#include <jsapi.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace bramble {
namespace {

// Rounds a note's name or descriptor size up to the 4-byte alignment that ELF notes use: 5 becomes
// 8, and 4 stays 4.
constexpr size_t NoteAligned(size_t size) { return (size + 3) & ~size_t{3}; }

// The GNU build id note among the notes from `start` to `end`, in hex.
std::string BuildIdInNotes(const char* start, const char* end) {
  const char* at = start;
  // Stops once fewer bytes than a header remain, so a truncated tail is never read.
  while (end - at >= static_cast<std::ptrdiff_t>(sizeof(ElfW(Nhdr)))) {
    ElfW(Nhdr) header;
    // The header is copied rather than cast, because the note bytes need not be aligned for the
    // header type.
    std::memcpy(&header, at, sizeof header);
    const char* name = at + sizeof header;
    const char* desc = name + NoteAligned(header.n_namesz);
    const char* next = desc + NoteAligned(header.n_descsz);
    // A note whose padded name and descriptor would run past the segment ends the scan instead of
    // reading beyond it.
    if (next > end) break;
    // A name size of 4 is "GNU" plus its terminating NUL.
    if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 &&
        std::memcmp(name, "GNU", 4) == 0 && header.n_descsz > 0) {
      static const char kDigits[] = "0123456789abcdef";
      std::string hex;
      for (uint32_t i = 0; i < header.n_descsz; ++i) {
        const auto byte = static_cast<unsigned char>(desc[i]);
        // Each byte gives two digits, high nibble first: 0x3a becomes "3a".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
      }
      return hex;
    }
    at = next;
  }
  return {};
}

struct Search {
  uintptr_t address;  // inside the object sought
  std::string build_id;
};

int SearchObject(dl_phdr_info* object, size_t, void* data) {
  auto* search = static_cast<Search*>(data);
  bool holds = false;
  // First pass: the object holds the address only if the range of some PT_LOAD segment, shifted by
  // the load base, contains it.
  for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[i];
    const uintptr_t start = object->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD && search->address >= start &&
        search->address < start + segment.p_memsz) {
      holds = true;
    }
  }
  // Returning 0 tells dl_iterate_phdr to go on to the next object.
  if (!holds) return 0;
  for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    const auto* start =
        reinterpret_cast<const char*>(object->dlpi_addr + segment.p_vaddr);
    search->build_id = BuildIdInNotes(start, start + segment.p_memsz);
    // An object may have several note segments; the first one that yields a build id wins.
    if (!search->build_id.empty()) break;
  }
  // Returns 1 even when no note matched, so the search ends there with an empty build_id.
  return 1;  // found the object: stop
}

// The engine library's build id, looked up once: the object that holds one
// of its functions.
const std::string& LibraryBuildId() {
  // Computed on the first call only; the language makes this initialisation thread-safe. It stays
  // empty when no id was found.
  static const std::string build_id = [] {
    Search search{reinterpret_cast<uintptr_t>(&JS_NewContext), {}};
    dl_iterate_phdr(&SearchObject, &search);
    return search.build_id.empty() ? std::string()
                                   : "mozjs-102 " + search.build_id;
  }();
  return build_id;
}

}  // namespace

bool EngineBuildId(JS::BuildIdCharVector* build_id) {
  const std::string& id = LibraryBuildId();
  // Returns false both when there is no id and when the append fails.
  return !id.empty() && build_id->append(id.data(), id.size());
}

}  // namespace bramble
