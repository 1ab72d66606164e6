// The data folder's manifest: every file the forge wrote, with its size and SHA-256, so that a
// damaged installation (a cut download, a flipped byte, a missing character frame) is found at
// launch instead of in the middle of a game.
//
// MANIFEST, at the top of the data folder, begins with the count and SHA-256 of the lines that
// follow it, so that a manifest that lost lines is itself found damaged:
//   count <number of file lines>  sha256 <SHA-256 of the text of the file lines>
// then holds one line per file, sorted by path:
//   <sha256, 64 lowercase hex digits>  <size in bytes>  <path relative to the data folder>
// or, for a file the system provides (Debian's package links fonts/wellwaitfree.ttf to the font
// of fonts-comfortaa), a line with no size and hash, since that package's updates change them:
//   system  <path relative to the data folder>
// The manifest does not list itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace buzz {

inline constexpr const char* MANIFEST_FILE = "MANIFEST";

struct ManifestEntry {
  std::string path;  // relative, '/'-separated
  std::uintmax_t size = 0;
  std::string sha256;
  bool system = false;  // another package's file: checked to be there and a file, nothing more
};

// Why `file` cannot be read as a regular file ("is missing", "is a folder, not a file", "is a loop
// of symbolic links", ...), or nothing when it can.
std::optional<std::string> not_a_file(const std::filesystem::path& file);

// The SHA-256 of a file's bytes as 64 lowercase hex digits; throws std::runtime_error naming the
// file when it cannot be read.
std::string file_sha256(const std::filesystem::path& file);

// Lists every regular file below the given folders of `data_dir` (e.g. "images"), sorted by path.
std::vector<ManifestEntry> list_data_files(const std::filesystem::path& data_dir,
                                           const std::vector<std::string>& folders);

// The manifest's text for these entries, in the order given, under its head line.
std::string manifest_text(const std::vector<ManifestEntry>& entries);

// Writes data_dir/MANIFEST listing every file below `folders`; throws std::runtime_error.
void write_manifest(const std::filesystem::path& data_dir, const std::vector<std::string>& folders);

// Checks the data folder against its manifest. Returns nothing when every listed file is present
// with its size and hash, else one line naming the first file that is not (or the manifest itself
// when it is missing, unreadable, malformed, or does not match its head line). Files the manifest
// does not list are ignored. The files are hashed on `threads` threads (this one among them); the
// answer is the same for any number. The files below the folder `left_out` (one the data came
// without, such as the browser's sharp pictures, a download of their own) are not checked; the
// manifest's own lines still are.
std::optional<std::string> verify_data_dir(const std::filesystem::path& data_dir,
                                           unsigned threads = 1, const std::string& left_out = {});

// The same check of the manifest and of the files below `folder` alone: the browser's sharp
// pictures, which arrive after the rest in a download of their own.
std::optional<std::string> verify_data_folder(const std::filesystem::path& data_dir,
                                              const std::string& folder);

}  // namespace buzz
