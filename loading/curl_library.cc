/*
 * Loads libcurl at run time with dlopen, fills one shared table with the functions the loader
 * calls, and runs curl_global_init. OpenCurl does this once under std::call_once, so the first
 * caller on any thread pays for it and every later call sees the same result, or the same reason
 * kept in g_error. Curl() returns the table unchecked and is usable only after OpenCurl has
 * returned non-null.
 */
#include "loading/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace bramble {
namespace {

// The name of the library Debian's libcurl4 installs (the soname that
// linking against -lcurl records).
constexpr char kLibraryName[] = "libcurl.so.4";

CurlLibrary g_curl;
std::string g_error;

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  // On a missing name the && chain in Open stops here, so the remaining table fields stay null.
  if (function == nullptr) g_error = std::string(kLibraryName) + ": no " + name;
  return function != nullptr;
}

bool Open() {
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    g_error = why != nullptr ? why : std::string(kLibraryName) + " not found";
    return false;
  }
  CurlLibrary& c = g_curl;
  const bool found = Find(library, "curl_global_init", c.global_init) &&
                     Find(library, "curl_easy_init", c.easy_init) &&
                     Find(library, "curl_easy_setopt", c.easy_setopt) &&
                     Find(library, "curl_easy_perform", c.easy_perform) &&
                     Find(library, "curl_easy_getinfo", c.easy_getinfo) &&
                     Find(library, "curl_easy_cleanup", c.easy_cleanup) &&
                     Find(library, "curl_easy_strerror", c.easy_strerror) &&
                     Find(library, "curl_slist_append", c.slist_append) &&
                     Find(library, "curl_slist_free_all", c.slist_free_all);
  // The library stays open for the rest of the process.
  if (!found) return false;
  if (const CURLcode rc = c.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
    g_error = std::string(kLibraryName) + ": " + c.easy_strerror(rc);
    return false;
  }
  return true;
}

}  // namespace

const CurlLibrary* OpenCurl(std::string* error) {
  static std::once_flag once;
  static bool opened = false;
  std::call_once(once, [] { opened = Open(); });
  // *error is written only on failure; a success leaves it as it was.
  if (!opened && error != nullptr) *error = g_error;
  return opened ? &g_curl : nullptr;
}

const CurlLibrary& Curl() { return g_curl; }

}  // namespace bramble
