// The steps of writing a file atomically, shared by the save of one game and the writer that
// keeps the files of many.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kTemporarySuffix = ".tmp";
inline constexpr std::size_t kTemporaryRandomLength = 6;

std::string ErrnoText(int error = errno);
// The folder `path` stands in: "." for a bare name.
std::string FolderOf(const std::string& path);
// Makes a rename or a removal in `folder` durable: without it a crash can bring back the file
// that was there before.
bool SyncFolder(const std::string& folder, std::string& error);
bool WriteAll(int fd, std::string_view text);
// Creates a temporary file for `path` beside it under a name no other program can foresee;
// O_EXCL never opens what already stands there, a link included. -1 on failure (errno set).
int CreateTemporary(const std::string& path, std::string& temporary);
