// libcurl, opened on the first transfer rather than when the program
// starts: a window that never loads from the web does not wait for it and
// the few dozen libraries it brings (TLS, Kerberos, LDAP and the rest).
#ifndef BRAMBLE_LOADING_CURL_LIBRARY_H_
#define BRAMBLE_LOADING_CURL_LIBRARY_H_

#include <curl/curl.h>

#include <string>

namespace bramble {

// The calls the loader makes, as libcurl's own functions.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* easy);
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* easy);
  const char* (*easy_strerror)(CURLcode code);
  curl_slist* (*slist_append)(curl_slist* list, const char* line);
  void (*slist_free_all)(curl_slist* list);
};

// The library, opened and set up (curl_global_init) on the first call, by
// whichever thread makes it; null when it cannot be opened, and then
// *error says why.
const CurlLibrary* OpenCurl(std::string* error);

// The library once OpenCurl has given it.
const CurlLibrary& Curl();

}  // namespace bramble

#endif  // BRAMBLE_LOADING_CURL_LIBRARY_H_
