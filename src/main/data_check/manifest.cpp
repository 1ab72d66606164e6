/*
 * Writes the data folder's manifest and checks the folder against it. Writing goes from a listing
 * of the files, with sizes and hashes, to their lines and then to the head line that counts and
 * hashes those lines. Checking goes the other way, from the head line through the parsed lines to
 * the files on disk, so manifest_text and parse_line must agree on the format. Both public checks
 * go through verify_listed with a filter on paths, and it can share the hashing among threads.
 * Read and hash failures come back from a check as text, while writing throws them.
 */
#include "data_check/manifest.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "system/files.hpp"
#include "system/paths.hpp"
#include "data_check/sha256.hpp"

namespace buzz {

namespace fs = std::filesystem;

namespace {

// Two digits for each of the digest's 32 bytes. parse_line also uses it as the position where the
// hash ends.
constexpr std::size_t HASH_DIGITS = 64;
// How a line for a file the system provides begins: "system  <path>".
constexpr std::string_view SYSTEM_MARK = "system  ";

struct FileCloser {
  // The result of fclose is dropped, which does for files that were only read; write_manifest
  // closes its file itself to see that result. unique_ptr does not call this for a null stream.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads errno as it stands, so the callers set it to 0 before they open a file: a failure that
// sets no errno then does not report an older one.
std::string reason_now() { return errno_text(errno); }

std::string read_whole(const fs::path& file) {
  errno = 0;
  FilePtr f{open_stream(file, "rb")};
  if (!f) throw std::runtime_error("cannot read " + utf8_of(file) + ": " + reason_now());
  std::string text;
  char buffer[16384];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) text.append(buffer, n);
  // fread returns 0 both at the end and on an error; only ferror tells a complete text from a
  // partial one.
  if (std::ferror(f.get())) {
    throw std::runtime_error("cannot read " + utf8_of(file) + ": " + reason_now());
  }
  return text;
}

// Replaces the digest's own error with one that says what was being hashed.
std::string text_sha256(const std::string& text) {
  try {
    return sha256_hex(text);
  } catch (const std::runtime_error&) {
    throw std::runtime_error("cannot hash the manifest");
  }
}

// The first line, "count <N>  sha256 <hash>": how many file lines follow and the SHA-256 of their
// text, so that a manifest that lost lines (cut at a line boundary, or edited) is caught.
std::string head_line(const std::string& lines, std::size_t count) {
  // The hash covers the file lines with their newlines but not this line, which could not contain
  // its own hash.
  return "count " + std::to_string(count) + "  sha256 " + text_sha256(lines) + "\n";
}

// Upper case is refused because hashes are compared as plain strings with the lower-case output of
// hex_digest. An empty string passes, so the callers see to the length.
bool is_lower_hex(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A listed path stays inside the data folder: relative, no "..", no empty parts, printable.
bool is_safe_path(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  // Taken as unsigned so that the bytes of UTF-8 names, 0x80 and up, are not negative and refused
  // as control characters. The backslash is refused because it separates folders on Windows.
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    // After the last '/' find gives npos, which min cuts to the path's end; start then passes the
    // size and the loop stops. For "a/b" the parts are "a" and "b", and start ends at 4; "a//b"
    // yields an empty part and is refused.
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// One manifest line, or the reason it is not one.
std::optional<ManifestEntry> parse_line(const std::string& line, std::string& why) {
  // Cannot be mistaken for a file line, since 's' is no hex digit. The entry's size and hash keep
  // their defaults, and check_entry does not look at them.
  if (line.starts_with(SYSTEM_MARK)) {
    ManifestEntry entry;
    entry.system = true;
    entry.path = line.substr(SYSTEM_MARK.size());
    if (!is_safe_path(entry.path)) {
      why = "the path must be relative and inside the data folder";
      return std::nullopt;
    }
    return entry;
  }
  // <hash>  <size>  <path>
  if (line.size() < HASH_DIGITS + 2 || line.compare(HASH_DIGITS, 2, "  ") != 0) {
    why = "expected '<sha256>  <size>  <path>'";
    return std::nullopt;
  }
  ManifestEntry entry;
  entry.sha256 = line.substr(0, HASH_DIGITS);
  if (!is_lower_hex(entry.sha256)) {
    why = "the hash is not 64 lowercase hex digits";
    return std::nullopt;
  }
  const std::size_t size_start = HASH_DIGITS + 2;
  // The first double space after the size ends it, so a path that itself holds two spaces in a row
  // is still read whole.
  const std::size_t size_end = line.find("  ", size_start);
  if (size_end == std::string::npos) {
    why = "expected '<sha256>  <size>  <path>'";
    return std::nullopt;
  }
  const char* first = line.data() + size_start;
  const char* last = line.data() + size_end;
  const auto [ptr, ec] = std::from_chars(first, last, entry.size);
  // from_chars is content with a number at the front: for "12x" it succeeds and stops at the 'x',
  // so ptr must have reached the end as well. A minus sign or a number too large for the type sets
  // ec.
  if (first == last || ec != std::errc{} || ptr != last) {
    why = "the size is not a whole number";
    return std::nullopt;
  }
  entry.path = line.substr(size_end + 2);
  if (!is_safe_path(entry.path)) {
    why = "the path must be relative and inside the data folder";
    return std::nullopt;
  }
  return entry;
}

// What is wrong with one listed file (present, its size, its hash), or nothing.
std::optional<std::string> check_entry(const fs::path& data_dir, const ManifestEntry& entry,
                                       const std::string& prefix) {
  const fs::path file = data_dir / entry.path;
  const std::string name = utf8_of(file);
  if (const auto why = not_a_file(file)) return prefix + name + " " + *why;
  // Its package's updates bring other bytes; a font that does not load is named when it opens.
  if (entry.system) return std::nullopt;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return prefix + "cannot read " + name + ": " + ec.message();
  // Compared before the hash, so a file that was cut short is found without reading it.
  if (size != entry.size) {
    return prefix + name + " has " + std::to_string(size) + " bytes, the manifest says " +
           std::to_string(entry.size);
  }
  try {
    if (file_sha256(file) != entry.sha256) {
      return prefix + name + " does not match its SHA-256 in the manifest";
    }
  } catch (const std::runtime_error& e) {
    return prefix + e.what();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> not_a_file(const fs::path& file) {
  std::error_code ec;
  // Follows links: a link to a regular file passes, and one whose target is gone counts as
  // missing.
  const fs::file_status status = fs::status(file, ec);
  if (ec == std::errc::too_many_symbolic_link_levels) return "is a loop of symbolic links";
  // Tested before the general error, since a missing file may set ec too and would then be
  // reported as unreadable.
  if (status.type() == fs::file_type::not_found) return "is missing";
  if (ec) return "cannot be read: " + ec.message();
  if (fs::is_directory(status)) return "is a folder, not a file";
  if (!fs::is_regular_file(status)) return "is not a file";
  return std::nullopt;
}

// Reads in blocks of 64 KiB, so the memory used does not grow with the file. Binary mode matters
// here: translated line ends would change the hash.
std::string file_sha256(const fs::path& file) {
  errno = 0;
  FilePtr f{open_stream(file, "rb")};
  if (!f) throw std::runtime_error("cannot read " + utf8_of(file) + ": " + reason_now());
  Sha256 digest;
  unsigned char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) digest.update(buffer, n);
  if (std::ferror(f.get())) {
    throw std::runtime_error("cannot read " + utf8_of(file) + ": " + reason_now());
  }
  return digest.hex_digest();
}

std::vector<ManifestEntry> list_data_files(const fs::path& data_dir,
                                           const std::vector<std::string>& folders) {
  std::vector<ManifestEntry> entries;
  for (const std::string& folder : folders) {
    for (const auto& item : fs::recursive_directory_iterator(data_dir / folder)) {
      // A link to a regular file is listed with its target's size and hash. Links to folders are
      // not entered, as is the iterator's default.
      if (!item.is_regular_file()) continue;
      const fs::path& file = item.path();
      // The path is cut back to the data folder and written with '/' on every platform:
      // "data/images/a.png" under "data" becomes "images/a.png". The system mark stays false, so
      // entries listed here always carry a size and a hash.
      entries.push_back(ManifestEntry{file.lexically_relative(data_dir).generic_string(),
                                      fs::file_size(file), file_sha256(file)});
    }
  }
  // Byte order, not the locale's: the same manifest on every machine.
  std::sort(entries.begin(), entries.end(),
            [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
  return entries;
}

std::string manifest_text(const std::vector<ManifestEntry>& entries) {
  std::string lines;
  for (const ManifestEntry& e : entries) {
    if (e.system) {
      lines += std::string(SYSTEM_MARK) + e.path + "\n";
    } else {
      lines += e.sha256 + "  " + std::to_string(e.size) + "  " + e.path + "\n";
    }
  }
  return head_line(lines, entries.size()) + lines;
}

void write_manifest(const fs::path& data_dir, const std::vector<std::string>& folders) {
  // The whole text is made before the file is opened, because "wb" empties an existing manifest: a
  // file that cannot be listed or hashed leaves the old one as it was.
  const std::string text = manifest_text(list_data_files(data_dir, folders));
  const fs::path file = data_dir / MANIFEST_FILE;
  errno = 0;
  FilePtr f{open_stream(file, "wb")};
  if (!f) throw std::runtime_error("cannot write " + utf8_of(file) + ": " + reason_now());
  // fwrite may only fill the stream's buffer; the flush brings out an error such as a full disk
  // while it can still be reported.
  if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() ||
      std::fflush(f.get()) != 0) {
    throw std::runtime_error("cannot write " + utf8_of(file) + ": " + reason_now());
  }
  // release gives up ownership so that FileCloser does not close the stream a second time.
  if (std::fclose(f.release()) != 0) {
    throw std::runtime_error("cannot write " + utf8_of(file) + ": " + reason_now());
  }
}

namespace {

// The check of verify_data_dir for the files `checked` keeps of the manifest's.
std::optional<std::string> verify_listed(const fs::path& data_dir, unsigned threads,
                                         const std::function<bool(const std::string&)>& checked) {
  const std::string prefix = "damaged data: ";
  const fs::path manifest = data_dir / MANIFEST_FILE;
  std::string text;
  try {
    text = read_whole(manifest);
  } catch (const std::runtime_error& e) {
    return prefix + e.what();
  }
  if (text.empty()) return prefix + utf8_of(manifest) + " lists no files";
  // With a newline known to be last, the searches for '\n' below always find one, for the head
  // line and for each file line.
  if (text.back() != '\n') return prefix + utf8_of(manifest) + " is cut short";

  // The head line: the count and hash of the file lines below it.
  const std::size_t head_end = text.find('\n');
  const std::string head = text.substr(0, head_end);
  const std::string lines = text.substr(head_end + 1);
  std::size_t count = 0;
  std::string hash;
  {
    const std::size_t hash_at = head.find("  sha256 ");
    bool counted = false;
    // "count " is 6 characters and "  sha256 " is 9. In "count 12  sha256 ..." hash_at is 8, so
    // the digits are characters 6 and 7 and the hash starts at 17.
    if (head.starts_with("count ") && hash_at != std::string::npos && hash_at > 6) {
      const char* first = head.data() + 6;
      const char* last = head.data() + hash_at;
      const auto [ptr, ec] = std::from_chars(first, last, count);
      counted = ec == std::errc{} && ptr == last;
    }
    if (counted) hash = head.substr(hash_at + 9);
    if (!counted || hash.size() != HASH_DIGITS || !is_lower_hex(hash)) {
      return prefix + utf8_of(manifest) +
             " does not begin with the count and SHA-256 of its lines ('count <n>  sha256 "
             "<sha256>'): it is damaged or older than this game";
    }
  }

  std::vector<ManifestEntry> entries;
  int number = 1;
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = lines.find('\n', start);
    const std::string line = lines.substr(start, end - start);
    start = end + 1;
    ++number;
    std::string why;
    std::optional<ManifestEntry> entry = parse_line(line, why);
    if (!entry) {
      return prefix + utf8_of(manifest) + " line " + std::to_string(number) +
             " is malformed: " + why;
    }
    entries.push_back(std::move(*entry));
  }
  // Compared before the hash, so that lost or added lines get a message that says so, not just
  // that the text differs.
  if (entries.size() != count) {
    return prefix + utf8_of(manifest) + " lists " + std::to_string(entries.size()) +
           " files, its first line says " + std::to_string(count) + ": lines " +
           (entries.size() < count ? "are missing" : "were added");
  }
  if (entries.empty()) return prefix + utf8_of(manifest) + " lists no files";
  // Filters only now, because the count above speaks of every line in the manifest. The hash below
  // is taken from the text and is not affected.
  std::erase_if(entries, [&](const ManifestEntry& e) { return !checked(e.path); });
  try {
    if (text_sha256(lines) != hash) {
      return prefix + utf8_of(manifest) +
             " does not match the SHA-256 of its lines on its first line: it was edited";
    }
  } catch (const std::runtime_error& e) {
    return prefix + e.what();
  }
  // A filter that keeps nothing is a failure, not a pass: asking for a folder the manifest does
  // not mention must not look like a good check.
  if (entries.empty()) return prefix + utf8_of(manifest) + " lists none of the files looked for";

  // Each file is checked by whichever thread takes it next; the answer is the first damaged file
  // in the manifest's order, whichever thread found it and whenever.
  std::vector<std::optional<std::string>> problems(entries.size());
  std::atomic<std::size_t> next{0};
  // The number of entries stands for no damage found; from there the value only goes down.
  std::atomic<std::size_t> first_bad{entries.size()};
  const auto check_files = [&] {
    // next hands out each index once and in rising order, so a thread that gets one beyond
    // first_bad can stop for good. Indexes below the final first_bad are never skipped, which is
    // why the answer does not depend on timing.
    for (std::size_t i; (i = next++) < entries.size();) {
      // A file after one already found damaged cannot be the answer.
      if (i > first_bad.load()) return;
      problems[i] = check_entry(data_dir, entries[i], prefix);
      if (problems[i]) {
        // Lowers first_bad to i unless it is already as low. A failed exchange puts the current
        // value in seen and the test runs again: after 7 is stored, 3 replaces it; after 3, a
        // thread with 7 leaves it alone.
        for (std::size_t seen = first_bad.load();
             i < seen && !first_bad.compare_exchange_weak(seen, i);) {
        }
      }
    }
  };
  std::vector<std::thread> helpers;
  // Starts at 1 because the calling thread does a share of its own; 0 threads therefore works as
  // 1.
  for (unsigned t = 1; t < std::max(threads, 1u); ++t) helpers.emplace_back(check_files);
  check_files();
  // Every helper has to end before problems is read, and before the locals that check_files refers
  // to are gone.
  for (std::thread& helper : helpers) helper.join();
  if (const std::size_t bad = first_bad.load(); bad < entries.size()) return problems[bad];
  return std::nullopt;
}

}  // namespace

std::optional<std::string> verify_data_dir(const fs::path& data_dir, unsigned threads,
                                           const std::string& left_out) {
  // The slash limits the match to the folder itself: leaving out "big" must not leave out
  // "bigger/a.png".
  const std::string below = left_out + "/";
  return verify_listed(data_dir, threads, [&](const std::string& path) {
    return left_out.empty() || !path.starts_with(below);
  });
}

std::optional<std::string> verify_data_folder(const fs::path& data_dir, const std::string& folder) {
  const std::string below = folder + "/";
  return verify_listed(data_dir, 1,
                       [&](const std::string& path) { return path.starts_with(below); });
}

}  // namespace buzz
