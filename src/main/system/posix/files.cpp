// Files on POSIX systems: open(2) with O_NOFOLLOW and O_EXCL, folders held by descriptor, a file
// in the writing marked by flock(2).
#include "system/files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace buzz {

int write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // a write that makes no progress would loop for ever
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

long read_some(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

int close_file(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int cut_file(int fd, std::uint64_t size) {
  const auto at = static_cast<off_t>(size);
  while (::ftruncate(fd, at) != 0) {
    if (errno != EINTR) return errno;
  }
  return ::lseek(fd, at, SEEK_SET) == at ? 0 : errno;
}

int lock_for_writing(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool still_named(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

int remove_unused_file(const std::filesystem::path& file) {
  // Opened (never through a link, never waiting on a pipe) to take the writer's lock: held, the
  // file is in use. The name is looked at again under the lock, so that what goes is the file
  // that was locked.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = [&] {
    struct stat held {};
    if (::fstat(fd, &held) != 0) return errno;
    if (!S_ISREG(held.st_mode)) return EINVAL;
    if (const int locked = lock_for_writing(fd); locked != 0) return locked;
    struct stat named {};
    if (::lstat(file.c_str(), &named) != 0) return errno;
    if (named.st_dev != held.st_dev || named.st_ino != held.st_ino) return EBUSY;  // renamed
    return ::unlink(file.c_str()) == 0 ? 0 : errno;
  }();
  ::close(fd);
  return error;
}

int open_to_read(const std::filesystem::path& file) {
  return ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
}

int open_to_reread(const std::filesystem::path& file) {
  // Without waiting: a named pipe would hold the open until a writer came.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = ESPIPE;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int rewind_file(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno; }

int create_new_file(const std::filesystem::path& file, int mode) {
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
}

int create_or_replace_file(const std::filesystem::path& file, int mode) {
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
}

std::FILE* open_stream(const std::filesystem::path& file, const char* mode) {
  return std::fopen(file.c_str(), mode);
}

int make_folders(const std::filesystem::path& dir, int mode) {
  std::filesystem::path at;
  for (const std::filesystem::path& part : dir) {
    at /= part;
    // The root is always there; the browser's file system refuses to make it (EINVAL), where
    // Linux says it exists.
    if (at == at.root_path()) continue;
    if (::mkdir(at.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return errno;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

Folder::Folder(const std::filesystem::path& dir)
    : dir_(dir), fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) error_ = errno;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

int Folder::create_new(const std::string& name, int mode) {
  return ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(mode));
}

int Folder::reopen_empty(const std::string& name) {
  return ::openat(fd_, name.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
}

void Folder::remove(const std::string& name) { ::unlinkat(fd_, name.c_str(), 0); }

QuietStandardError::QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
  if (saved_ < 0) return;
  if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

void binary_standard_streams() {}  // bytes are bytes here

}  // namespace buzz
