// The browser build's files as the server hands them out: a fixed set of names, each with its
// content type, read from one folder. Nothing outside that set is ever opened, so no request
// path can reach another file. The build puts a brotli (.br) and a gzip (.gz) copy beside each
// file, which go to a browser that accepts them; every answer carries an entity tag, so that a
// browser that has the file already is answered 304 without it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct WebFile {
  std::string name;          // the file's name in the web root
  std::string content_type;  // for the Content-Type header
};

// The file a request target (path and query, "/zarubatosu.js?v=1") names; "/" is the page.
// Nothing for every other target.
std::optional<WebFile> WebFileOf(std::string_view target);

// The web root beside a program at `program_path` as scripts/web builds it: the program is
// build/X/src/program/zarubatosu and the browser build is build/web. "" when it has no page.
std::string DefaultWebRoot(const std::string& program_path);

// The file's bytes in `body`; false with `error` (one line) when it is missing, not a regular
// file, or larger than `limit` bytes.
bool ReadWebFile(const std::string& root, const WebFile& file, std::size_t limit, std::string& body,
                 std::string& error);

// What the server answers a GET of a web file: the status (200, 304 or 404), the headers
// besides the server's own, and the body.
struct WebAnswer {
  int status = 404;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// The answer to a GET of `target` from the files in `root` (none when it is ""), given the
// request's Accept-Encoding and If-None-Match: the file itself, its brotli or gzip copy when
// the browser accepts it and the copy is not older than the file, or 304 when the browser's
// tag is the one of what it would get now. A target with a version in its query (`?v=`, which
// the page's own references carry and change with every build) may be kept for a year; the
// rest must be validated each time.
WebAnswer AnswerWebFile(const std::string& root, std::string_view target,
                        std::string_view accept_encoding, std::string_view if_none_match,
                        std::size_t limit);

// Whether an Accept-Encoding header accepts `coding` (its q-value is not 0).
bool AcceptsEncoding(std::string_view accept_encoding, std::string_view coding);
// Whether an If-None-Match header names `tag` (weakly compared) or is "*".
bool NoneMatchNames(std::string_view if_none_match, std::string_view tag);

// The page that the browser build's files are expected beside.
inline constexpr const char* kPageName = "zarubatosu.html";

}  // namespace server
