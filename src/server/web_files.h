// The browser build's files as the server hands them out: a fixed set of names, each with its
// content type, read from one folder. Nothing outside that set is ever opened, so no request
// path can reach another file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// The page that the browser build's files are expected beside.
inline constexpr const char* kPageName = "zarubatosu.html";

}  // namespace server
