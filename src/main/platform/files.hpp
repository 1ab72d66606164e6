// Writing files the careful way: every byte written and checked, new files made without
// following a link or replacing what is there, and errors told by their errno.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace buzz {

// The C library's text for an errno value ("No such file or directory").
std::string errno_text(int error);

// Writes all of `bytes` to the open descriptor, again after an interrupted or short write.
// Returns 0, or the errno of the failure.
int write_all(int fd, std::string_view bytes);

// Opens a new file for writing with the given mode: never through a symbolic link, never over a
// file that exists (EEXIST then). Returns the descriptor, or -1 with errno set.
int create_new_file(const std::filesystem::path& file, int mode = 0600);
// The same, inside an open folder: `name` must be a plain file name.
int create_new_file_at(int dir_fd, const std::string& name, int mode = 0600);

// Makes every missing folder of the path with the given mode; returns 0 or the errno of the
// first failure (ENOTDIR when the path is there but not a folder).
int make_folders(const std::filesystem::path& dir, int mode = 0700);

}  // namespace buzz
