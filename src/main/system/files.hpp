// Files the careful way: every byte written and checked, new files made without following a link
// or replacing what is there, errors told by their errno, and paths handed to the system whole
// (wide on Windows). One implementation per system (system/posix/, system/windows/); the
// descriptors are the C library's on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace buzz {

// The C library's text for an errno value ("No such file or directory").
std::string errno_text(int error);

// Writes all of `bytes` to the open descriptor, again after an interrupted or short write.
// Returns 0, or the errno of the failure.
int write_all(int fd, std::string_view bytes);
// Reads what is there, up to `size` bytes, again after an interruption: the count (0 at the
// end), or -1 with errno set.
long read_some(int fd, char* into, std::size_t size);
// Closes the descriptor: 0, or the errno of the failure (a write that failed late says so here).
int close_file(int fd);

// Cuts the open file back to its first `size` bytes, its offset moved there too: 0, or the errno.
int cut_file(int fd, std::uint64_t size);

// A file being written says so to every program that might remove it. On POSIX systems it holds
// flock's exclusive lock, taken here without waiting (0, or the errno: EWOULDBLOCK when another
// holds it) and given up with the descriptor; on Windows a file this layer opens for writing is
// not shared for deletion, so nothing more is needed (0).
int lock_for_writing(int fd);
// False once the open file has no name left: a clean-up elsewhere removed it before it was
// locked. Always true on Windows, where an open file cannot be removed.
bool still_named(int fd);
// Removes a regular file nobody is writing: never through a link, never while another program
// holds its lock (EWOULDBLOCK) or, on Windows, has it open (EACCES). 0, or the errno.
int remove_unused_file(const std::filesystem::path& file);

// Opens a file for reading: the descriptor, or -1 with errno set.
int open_to_read(const std::filesystem::path& file);
// Opens a file to read through more than once (rewind_file starts it again): the descriptor, or
// -1 with errno set; ESPIPE for a pipe or a device, which cannot be read twice. The open never
// waits (a named pipe without a writer would hold it).
int open_to_reread(const std::filesystem::path& file);
// Moves the open file's offset back to its first byte: 0, or the errno.
int rewind_file(int fd);
// Opens a new file for writing with the given mode: never through a symbolic link, never over a
// file that exists (EEXIST then). Returns the descriptor, or -1 with errno set.
int create_new_file(const std::filesystem::path& file, int mode = 0600);
// Opens a file the player named for writing, made or emptied as a program's output file is.
int create_or_replace_file(const std::filesystem::path& file, int mode = 0644);
// The C library's stream for a file (fopen's modes).
std::FILE* open_stream(const std::filesystem::path& file, const char* mode);

// Makes every missing folder of the path with the given mode; returns 0 or the errno of the
// first failure (ENOTDIR when the path is there but not a folder).
int make_folders(const std::filesystem::path& dir, int mode = 0700);

// A folder held open, its files named by plain file names: what is made in it stays in it even
// when the folder's path is changed under the program (on POSIX systems).
class Folder {
 public:
  explicit Folder(const std::filesystem::path& dir);  // error() says why it is not usable
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // 0, or the errno of opening the folder.
  int error() const { return error_; }
  // As create_new_file, inside the folder.
  int create_new(const std::string& name, int mode = 0600);
  // Opens a file of the folder that exists, emptied, for writing; never through a link.
  int reopen_empty(const std::string& name);
  void remove(const std::string& name);

 private:
  std::filesystem::path dir_;
  int fd_ = -1;  // the open folder where the system has such a thing
  int error_ = 0;
};

// Standard error sent nowhere while this lives, then given back: for what a library prints while
// SDL only probes for a display (libwayland without XDG_RUNTIME_DIR). Nothing to quieten on
// Windows, where the game has no terminal.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;  // standard error's own descriptor, kept aside
};

// Standard input and output carry bytes as they are (no line ends turned into CR LF).
void binary_standard_streams();

}  // namespace buzz
