#include "server/web_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace server {

namespace {

constexpr const char* kNoSuchFile = "no such file\n";
constexpr const char* kNoBrowserBuild =
    "the browser build is not beside this server (scripts/web --build-only builds it; "
    "--web-root names its folder)\n";
constexpr const char* kPlainText = "text/plain; charset=utf-8";

// The copies the build puts beside each file, the best first.
struct Coding {
  std::string_view name;    // for Content-Encoding
  std::string_view suffix;  // of the copy's file name
};
constexpr std::array<Coding, 2> kCodings{{{"br", ".br"}, {"gzip", ".gz"}}};

// What the entity tag of a file is made of: a file written again differs in one or both.
struct FileStamp {
  std::uintmax_t size = 0;
  std::int64_t modified = 0;  // the file clock's ticks, which may be below its epoch
};

// The file to send for a request: its name in the web root, its coding ("" for the file
// itself) and its stamp.
struct Representation {
  std::string name;
  std::string_view coding;
  FileStamp stamp;
};

struct Served {
  std::string_view path;
  std::string_view name;
  std::string_view content_type;
};

constexpr std::array<Served, 4> kServed{{
    {"/", kPageName, "text/html; charset=utf-8"},
    {"/zarubatosu.html", kPageName, "text/html; charset=utf-8"},
    {"/zarubatosu.js", "zarubatosu.js", "text/javascript; charset=utf-8"},
    {"/zarubatosu.wasm", "zarubatosu.wasm", "application/wasm"},
}};

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Calls `visit` with each trimmed element of a comma-separated header; stops when it returns
// true, and returns whether it did.
template <typename Visit>
bool AnyElement(std::string_view header, Visit visit) {
  while (!header.empty()) {
    const auto comma = header.find(',');
    if (visit(Trim(header.substr(0, comma)))) return true;
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return false;
}

// Whether the parameters of an Accept-Encoding element (";q=0.5") leave it acceptable: a
// q-value of zero refuses the coding.
bool QualityAboveZero(std::string_view parameters) {
  const auto q = parameters.find("q=");
  if (q == std::string_view::npos) return true;
  const std::string_view value = parameters.substr(q + 2, parameters.find(';', q) - q - 2);
  return value.find_first_of("123456789") != std::string_view::npos;
}

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  std::error_code fault;
  if (!std::filesystem::is_regular_file(path, fault)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, fault);
  if (fault) return std::nullopt;
  const auto modified = std::filesystem::last_write_time(path, fault);
  if (fault) return std::nullopt;
  return FileStamp{size, static_cast<std::int64_t>(modified.time_since_epoch().count())};
}

// The file itself, or the copy of the best coding the browser accepts; a copy older than the
// file is left out, since it may hold an earlier build.
std::optional<Representation> ChooseRepresentation(const std::string& root, const WebFile& file,
                                                   std::string_view accept_encoding) {
  const std::filesystem::path folder(root);
  const std::optional<FileStamp> own = StampOf(folder / file.name);
  if (!own) return std::nullopt;
  for (const Coding& coding : kCodings) {
    if (!AcceptsEncoding(accept_encoding, coding.name)) continue;
    const std::string name = file.name + std::string(coding.suffix);
    const std::optional<FileStamp> copy = StampOf(folder / name);
    if (copy && copy->modified >= own->modified) return Representation{name, coding.name, *copy};
  }
  return Representation{file.name, "", *own};
}

std::string EntityTag(const FileStamp& stamp) {
  std::array<char, 40> text{};
  char* end = std::to_chars(text.data(), text.data() + 16, stamp.size, 16).ptr;
  *end++ = '-';
  end =
      std::to_chars(end, text.data() + text.size(), static_cast<std::uint64_t>(stamp.modified), 16)
          .ptr;
  return "\"" + std::string(text.data(), end) + "\"";
}

// A versioned reference ("?v=..." among the query's parameters) changes with the file, so the
// browser may keep what it got.
std::string_view CachePolicy(std::string_view target) {
  const auto query = target.find('?');
  std::string_view rest = query == std::string_view::npos ? "" : target.substr(query + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view parameter = rest.substr(0, amp);
    if (parameter.size() > 2 && parameter.substr(0, 2) == "v=")
      return "public, max-age=31536000, immutable";
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return "no-cache";
}

WebAnswer Missing(const char* body) {
  return WebAnswer{404, {{"Content-Type", kPlainText}}, body};
}

}  // namespace

std::optional<WebFile> WebFileOf(std::string_view target) {
  // Without a '?' find gives npos and substr keeps the whole target; "/zarubatosu.js?v=1" is cut
  // at 14.
  const std::string_view path = target.substr(0, target.find('?'));
  for (const Served& served : kServed) {
    if (served.path == path)
      return WebFile{std::string(served.name), std::string(served.content_type)};
  }
  return std::nullopt;
}

std::string DefaultWebRoot(const std::string& program_path) {
  std::error_code error;
  // Links and dot parts are resolved first, because the parent steps below count folders by name.
  const std::filesystem::path program = std::filesystem::weakly_canonical(program_path, error);
  if (error) return "";
  // build/X/src/program/zarubatosu: three folders up is build/.
  const std::filesystem::path root =
      program.parent_path().parent_path().parent_path().parent_path() / "web";
  if (!std::filesystem::is_regular_file(root / kPageName, error)) return "";
  return root.string();
}

bool ReadWebFile(const std::string& root, const WebFile& file, std::size_t limit, std::string& body,
                 std::string& error) {
  const std::filesystem::path path = std::filesystem::path(root) / file.name;
  std::error_code fault;
  if (!std::filesystem::is_regular_file(path, fault)) {
    error = file.name + " is not in the web root";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, fault);
  // Tested before body is sized, so limit also bounds the allocation; exactly limit bytes still
  // passes.
  if (fault || size > limit) {
    error = file.name + " is larger than the server hands out";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  body.assign(static_cast<std::size_t>(size), '\0');
  // Fails too when fewer than size bytes arrive, leaving body already overwritten.
  if (!in.read(body.data(), static_cast<std::streamsize>(size))) {
    error = file.name + " cannot be read";
    return false;
  }
  return true;
}

}  // namespace server

namespace server {

bool AcceptsEncoding(std::string_view accept_encoding, std::string_view coding) {
  bool named = false, accepted = false, any = false;
  AnyElement(accept_encoding, [&](std::string_view element) {
    const auto semicolon = element.find(';');
    const std::string_view token = Trim(element.substr(0, semicolon));
    const bool above_zero =
        semicolon == std::string_view::npos || QualityAboveZero(element.substr(semicolon + 1));
    if (EqualsIgnoringCase(token, coding)) {
      named = true;
      accepted = above_zero;
    } else if (token == "*") {
      any = above_zero;
    }
    return false;
  });
  return named ? accepted : any;
}

bool NoneMatchNames(std::string_view if_none_match, std::string_view tag) {
  const auto opaque = [](std::string_view t) { return t.substr(0, 2) == "W/" ? t.substr(2) : t; };
  return AnyElement(if_none_match, [&](std::string_view element) {
    return element == "*" || opaque(element) == opaque(tag);
  });
}

WebAnswer AnswerWebFile(const std::string& root, std::string_view target,
                        std::string_view accept_encoding, std::string_view if_none_match,
                        std::size_t limit) {
  const std::optional<WebFile> file = WebFileOf(target);
  if (!file) return Missing(kNoSuchFile);
  const std::optional<Representation> chosen =
      root.empty() ? std::nullopt : ChooseRepresentation(root, *file, accept_encoding);
  if (!chosen) return Missing(kNoBrowserBuild);
  WebAnswer answer;
  const std::string tag = EntityTag(chosen->stamp);
  answer.headers = {{"Content-Type", file->content_type},
                    {"ETag", tag},
                    {"Cache-Control", std::string(CachePolicy(target))},
                    {"Vary", "Accept-Encoding"}};
  if (!chosen->coding.empty()) answer.headers.emplace_back("Content-Encoding", chosen->coding);
  if (NoneMatchNames(if_none_match, tag)) {
    answer.status = 304;
    return answer;
  }
  std::string error;
  if (!ReadWebFile(root, WebFile{chosen->name, file->content_type}, limit, answer.body, error))
    return Missing(kNoBrowserBuild);
  answer.status = 200;
  return answer;
}

}  // namespace server
