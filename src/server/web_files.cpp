/*
 * Maps request targets onto a fixed table and loads files whole into memory. WebFileOf yields a
 * name and type, and ReadWebFile joins that name to a root folder, which DefaultWebRoot can derive
 * from the program's path. Nothing is cached between calls.
 */
#include "server/web_files.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace server {

namespace {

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
