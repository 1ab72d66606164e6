/*
 * Small wrappers over the POSIX file calls that pass errno on: write_all and make_folders return
 * it as their result, while the two create calls return a descriptor, or -1 with errno left set.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace buzz {

std::string errno_text(int error) { return std::strerror(error); }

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

int create_new_file(const std::filesystem::path& file, int mode) {
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
}

int create_new_file_at(int dir_fd, const std::string& name, int mode) {
  return ::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(mode));
}

int make_folders(const std::filesystem::path& dir, int mode) {
  std::filesystem::path at;
  for (const std::filesystem::path& part : dir) {
    at /= part;
    // Runs once per prefix, so "a/b" tries "a" and then "a/b". EEXIST is also what a plain file in
    // the way gives, so the stat after the loop decides whether the path is a folder.
    if (::mkdir(at.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return errno;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace buzz
