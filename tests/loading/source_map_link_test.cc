/*
 * Covers how a script's source map is found: a reference is taken from response headers or the
 * script's last line, resolved against the script's URL or its file's folder, and decoded in place
 * when it is a data URL. Each test walks a table of inputs and expected results, printing the
 * input on failure.
 */
#include "loading/source_map_link.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace bramble {
namespace {

TEST(SourceMapLinkTest, TheHeaderOrTheLastLineNamesTheMap) {
  struct Case {
    std::string script, headers, expected;
  };
  // A status line and an unrelated header, so the map header must be picked out from among others;
  // the first header row also shows that names match regardless of case and win over the script's
  // own comment.
  const std::string headers =
      "HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\n";
  // The comment counts only on the last line that is not blank, even after code on that line. Both
  // '//#' and '//@' mark it, and CR and the spaces around the value are trimmed.
  const std::vector<Case> cases = {
      {"a();\n//# sourceMappingURL=a.js.map", "", "a.js.map"},
      {"a();\n//@ sourceMappingURL=old.map\n", "", "old.map"},
      // Blank lines and CR LF after it; blanks around the value.
      {"a();\r\n//#  sourceMappingURL= x.map \r\n\r\n  \n", "", "x.map"},
      {"a();//# sourceMappingURL=same-line.map", "", "same-line.map"},
      {"//# sourceMappingURL=data:application/json;base64,e30=", "",
       "data:application/json;base64,e30="},
      // Not on the last line, in a string, or not a comment of that form.
      {"//# sourceMappingURL=a.map\nb();\n", "", ""},
      {"var s = '//# sourceMappingURL=a.map x';", "", ""},
      {"a();\n// sourceMappingURL=a.map", "", ""},
      {"a();\n/# sourceMappingURL=a.map", "", ""},
      {"", "", ""},
      // The headers come first, SourceMap before X-SourceMap.
      {"a();\n//# sourceMappingURL=comment.map",
       headers + "sourcemap: /maps/a.map\r\n\r\n", "/maps/a.map"},
      {"a();", headers + "X-SourceMap: x.map\r\nSourceMap: s.map\r\n\r\n",
       "s.map"},
      {"a();", headers + "X-SourceMap: x.map\r\n\r\n", "x.map"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapReference(c.script, c.headers), c.expected) << c.script;
  }
}

TEST(SourceMapLinkTest, ReferencesResolveAgainstTheScriptsUrl) {
  struct Case {
    std::string base, reference, expected;
  };
  // A base with port, query and fragment: resolution drops the query and fragment and replaces the
  // last path segment, so 'app.js.map' against /a/b/app.js gives /a/b/app.js.map, and '..'
  // segments past the root stop at the root.
  const std::string base = "http://h:81/a/b/app.js?v=2#top";
  // Scheme-relative references take the base's scheme, '?map' keeps the base path and replaces
  // only the query, and a base with no path acts as if its path were '/'.
  const std::vector<Case> cases = {
      {base, "app.js.map", "http://h:81/a/b/app.js.map"},
      {base, "./maps/../app.js.map?x=1", "http://h:81/a/b/app.js.map?x=1"},
      {base, "../../../../up.map", "http://h:81/up.map"},
      {base, "/root.map", "http://h:81/root.map"},
      {base, "//cdn.example/x.map", "http://cdn.example/x.map"},
      {base, "https://other/x.map", "https://other/x.map"},
      {base, "?map", "http://h:81/a/b/app.js?map"},
      {base, "maps/", "http://h:81/a/b/maps/"},
      {"https://h", "x.map", "https://h/x.map"},
      {"https://h/dir/", "x.map", "https://h/dir/x.map"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveUrl(c.base, c.reference), c.expected) << c.reference;
  }
}

TEST(SourceMapLinkTest, DataUrlsGiveTheirBytes) {
  struct Case {
    std::string url;
    // nullopt marks input that is not a data URL, or a data URL whose body cannot be decoded.
    std::optional<std::string> expected;
  };
  // The scheme and the base64 marker match regardless of case, padding may be left off, and
  // parameters such as charset are skipped. A body without base64 is percent-decoded, yet a '%'
  // with no hex digits after it stays. Characters outside base64, data after padding and a missing
  // comma all give nullopt.
  const std::vector<Case> cases = {
      {"data:application/json;base64,eyJhIjoxfQ==", "{\"a\":1}"},
      {"data:application/json;charset=utf-8;BASE64,eyJhIjoxfQ", "{\"a\":1}"},
      {"data:;base64,5Lit5paH", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"data:application/json,%7B%22a%22%3A1%7D", "{\"a\":1}"},
      {"DATA:,100%", "100%"},
      {"data:application/json;base64,e3!!", std::nullopt},
      {"data:application/json;base64,eyJhIjoxfQ=x", std::nullopt},
      {"data:application/json", std::nullopt},
      {"http://h/x.map", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataUrlBytes(c.url), c.expected) << c.url;
  }
}

TEST(SourceMapLinkTest, AFilesMapIsReadBesideIt) {
  // Only the returned kind and place are checked, against this path's folder /srv/js.
  const std::filesystem::path script = "/srv/js/app.js";
  struct Case {
    std::string reference;
    MapLink::Kind kind;
    std::string where;
  };
  // Relative references join the script's folder without folding '..' and are percent-decoded (%20
  // becomes a space). Absolute paths and file URLs give a path, https a URL, a data URL the
  // reference itself, and an empty reference kNone.
  const std::vector<Case> cases = {
      {"app.js.map", MapLink::Kind::kFile, "/srv/js/app.js.map"},
      {"../maps/app%20one.map", MapLink::Kind::kFile,
       "/srv/js/../maps/app one.map"},
      {"/elsewhere/a.map", MapLink::Kind::kFile, "/elsewhere/a.map"},
      {"file:///elsewhere/b.map", MapLink::Kind::kFile, "/elsewhere/b.map"},
      {"https://h/c.map", MapLink::Kind::kUrl, "https://h/c.map"},
      {"data:,{}", MapLink::Kind::kData, "data:,{}"},
      {"", MapLink::Kind::kNone, ""},
  };
  for (const Case& c : cases) {
    const MapLink link = LinkFromFile(c.reference, script);
    EXPECT_EQ(link.kind, c.kind) << c.reference;
    EXPECT_EQ(link.where, c.where) << c.reference;
  }
}

}  // namespace
}  // namespace bramble
