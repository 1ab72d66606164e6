// The player's state on Windows: %LOCALAPPDATA% (C:\Users\NAME\AppData\Local), read as wide text.
#include "system/user_folders.hpp"

#include <shlobj.h>
#include <windows.h>

#include <cwchar>

namespace buzz {

std::optional<std::filesystem::path> user_state_home() {
  if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local != nullptr && *local != L'\0') {
    const std::filesystem::path folder(local);
    // A relative value would shift with the current directory, so it counts as unset and the shell
    // is asked instead.
    if (folder.is_absolute()) return folder;
  }
  PWSTR known = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK) {
    folder = std::filesystem::path(known);
  }
  // The path holds its own copy of the text by now; the buffer is freed after a failed call too,
  // where null does no harm.
  CoTaskMemFree(known);
  return folder;
}

StateHomeWords state_home_words() {
  return {"%LOCALAPPDATA%\\buzzabout\\replays\n(C:\\Users\\NAME\\AppData\\Local\\buzzabout\\replays)",
          "Windows names no local application data folder"};
}

}  // namespace buzz
