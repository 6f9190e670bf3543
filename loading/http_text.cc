/*
 * Both readers pass every field of the exchange to HttpRequest unchanged and differ only in how
 * they turn the body into text.
 */
#include "loading/http_text.h"

#include "text/encoding.h"
#include "text/byte_text.h"

namespace bramble {
namespace {

std::string Send(const HttpExchange& e) {
  return HttpRequest(e.url, e.method, e.postText, e.cookies, e.setCookies,
                     e.headers, e.location, e.noRedirect, e.postData, e.proxy,
                     e.rawHeaders, e.control);
}

}  // namespace

std::string HttpRequestText(const HttpExchange& exchange) {
  std::string body = Send(exchange);
  // For the body "ab\0cd" the text becomes "ab".
  body.resize(UntilNul(body).size());  // in place: a body may be large
  return body;
}

std::string HttpRequestUtf8(const HttpExchange& exchange) {
  return Utf8ToAnsi(Send(exchange));
}

}  // namespace bramble
