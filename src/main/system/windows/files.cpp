// Files on Windows: wide paths throughout, CreateFileW with CREATE_NEW (which never opens what is
// there, a link included) turned into the C library's descriptors, binary mode everywhere.
#include "system/files.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "system/paths.hpp"

namespace buzz {

namespace {

int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    default:
      return EIO;
  }
}

// The handle as a descriptor of the C library (which then owns it), or -1 with errno set.
int descriptor_of(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errno_of(GetLastError());
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

// A plain file name of a folder: no folder part, no drive, no stream.
bool plain_name(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos;
}

HANDLE create(const std::filesystem::path& file, DWORD disposition, DWORD flags = 0) {
  return CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

}  // namespace

int write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, INT_MAX));
    const int n = ::_write(fd, bytes.data() + done, chunk);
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
  const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
  for (;;) {
    const int n = ::_read(fd, into, chunk);
    if (n >= 0 || errno != EINTR) return n;
  }
}

int close_file(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

int cut_file(int fd, std::uint64_t size) {
  if (size > static_cast<std::uint64_t>(LLONG_MAX)) return EINVAL;
  const auto at = static_cast<long long>(size);
  if (const errno_t error = ::_chsize_s(fd, at); error != 0) return error;
  return ::_lseeki64(fd, at, SEEK_SET) == at ? 0 : errno;
}

// Files made here are shared for reading only: no other program can remove one while it is open.
int lock_for_writing(int) { return 0; }

bool still_named(int) { return true; }

int remove_unused_file(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return errno_of(GetLastError());
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return EINVAL;
  // Open elsewhere (another game writing it, a program reading it), it cannot be deleted.
  return DeleteFileW(file.c_str()) ? 0 : errno_of(GetLastError());
}

int open_to_read(const std::filesystem::path& file) {
  return ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int open_to_reread(const std::filesystem::path& file) {
  const int fd = open_to_read(file);
  if (fd < 0) return -1;
  struct _stat64 st {};
  if (::_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) != _S_IFREG &&
      (st.st_mode & _S_IFMT) != _S_IFDIR) {
    ::_close(fd);
    errno = ESPIPE;
    return -1;
  }
  return fd;
}

int rewind_file(int fd) { return ::_lseeki64(fd, 0, SEEK_SET) == 0 ? 0 : errno; }

int create_new_file(const std::filesystem::path& file, int) {
  // The mode has no meaning here: the file takes its folder's permissions.
  return descriptor_of(create(file, CREATE_NEW));
}

int create_or_replace_file(const std::filesystem::path& file, int) {
  return descriptor_of(create(file, CREATE_ALWAYS));
}

std::FILE* open_stream(const std::filesystem::path& file, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(file.c_str(), wide_mode.c_str());
}

int make_folders(const std::filesystem::path& dir, int) {
  std::filesystem::path at = dir.root_path();
  for (const std::filesystem::path& part : dir.relative_path()) {
    at /= part;
    if (!CreateDirectoryW(at.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return errno_of(GetLastError());
    }
  }
  const DWORD attributes = GetFileAttributesW(dir.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return errno_of(GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ENOTDIR;
}

Folder::Folder(const std::filesystem::path& dir) : dir_(dir) {
  const DWORD attributes = GetFileAttributesW(dir.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error_ = errno_of(GetLastError());
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error_ = ENOTDIR;
  }
}

Folder::~Folder() = default;

int Folder::create_new(const std::string& name, int mode) {
  if (!plain_name(name)) {
    errno = EINVAL;
    return -1;
  }
  return create_new_file(dir_ / path_from_utf8(name), mode);
}

int Folder::reopen_empty(const std::string& name) {
  if (!plain_name(name)) {
    errno = EINVAL;
    return -1;
  }
  // Opened as it is (a link itself, not what it points to), refused when it is a link, and only
  // then emptied.
  const HANDLE handle =
      create(dir_ / path_from_utf8(name), OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return descriptor_of(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  int error = 0;
  if (!GetFileInformationByHandle(handle, &info)) {
    error = errno_of(GetLastError());
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    error = ELOOP;
  } else if (!SetEndOfFile(handle)) {
    error = errno_of(GetLastError());
  }
  if (error != 0) {
    CloseHandle(handle);
    errno = error;
    return -1;
  }
  return descriptor_of(handle);
}

void Folder::remove(const std::string& name) {
  if (plain_name(name)) DeleteFileW((dir_ / path_from_utf8(name)).c_str());
}

// A windowed program's standard error goes nowhere already.
QuietStandardError::QuietStandardError() = default;
QuietStandardError::~QuietStandardError() = default;

void binary_standard_streams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace buzz
