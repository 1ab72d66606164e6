/*
 * Names, creates and prunes the ring's files. The file name is the only index: ring_file_name
 * writes the start time and game number into it, is_ring_file_name checks that shape, and
 * prune_ring orders files by name, not by their times on disk. A change to the name's layout must
 * be made in both the maker and the recogniser, or new files would no longer be pruned.
 */
#include "replay/replay_ring.hpp"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "platform/local_time.hpp"
#include "platform/user_folders.hpp"

namespace buzz::replay {

namespace fs = std::filesystem;

namespace {

std::string local_time_text(std::time_t t, const char* format) {
  const std::tm tm = local_time(t);
  char text[64];
  // strftime returns 0 when the text does not fit, and the buffer's contents cannot be used then.
  return std::strftime(text, sizeof text, format, &tm) ? text : "";
}

constexpr std::string_view SUFFIX = ".buzz";

}  // namespace

std::optional<fs::path> ring_folder_in(const std::optional<fs::path>& state_home) {
  if (!state_home) return std::nullopt;
  return *state_home / "buzzabout" / "replays";
}

std::optional<fs::path> ring_folder(const char* xdg_state_home, const char* home) {
  return ring_folder_in(buzz::xdg_state_home(xdg_state_home, home));
}

std::string ring_file_name(std::time_t started, int game) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", game);
  return local_time_text(started, "%Y-%m-%dT%H-%M-%S") + "-game-" + number + std::string(SUFFIX);
}

bool is_ring_file_name(const std::string& name) {
  // YYYY-MM-DDTHH-MM-SS-game-NNN[-K].buzz: 'd' stands for a digit, the rest for itself.
  constexpr std::string_view stamp = "dddd-dd-ddTdd-dd-dd-game-";
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (name.size() < stamp.size()) return false;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    if (stamp[i] == 'd' ? !digit(name[i]) : name[i] != stamp[i]) return false;
  }
  std::string_view rest(name);
  rest.remove_prefix(stamp.size());
  if (!rest.ends_with(SUFFIX)) return false;
  rest.remove_suffix(SUFFIX.size());
  std::size_t digits = 0;
  while (digits < rest.size() && digit(rest[digits])) ++digits;
  // "%03d" pads but does not cut, so game 1000 has four digits and still counts.
  if (digits < 3) return false;
  rest.remove_prefix(digits);
  return rest.empty() || (rest.size() == 2 && rest[0] == '-' && digit(rest[1]));
}

int create_ring_file(const fs::path& dir, std::time_t started, int game) {
  if (const int error = make_folders(dir); error != 0) {
    throw std::runtime_error(error == ENOTDIR ? "not a folder" : errno_text(error));
  }
  const std::string stem = ring_file_name(started, game);
  // A view into stem, which therefore has to outlive the loop.
  const std::string_view base(stem.data(), stem.size() - SUFFIX.size());
  for (int attempt = 1; attempt <= 9; ++attempt) {
    // "-N" goes before the ".buzz". Built by appends: g++ 12 at -O3 warns (wrongly) of an
    // overlapping copy in a string insert here.
    std::string name(base);
    if (attempt > 1) name.append("-").append(std::to_string(attempt));
    name.append(SUFFIX);
    const int fd = create_new_file(dir / name);
    if (fd >= 0) return fd;
    // Only a taken name leads to the next variant, such as "-game-003-2.buzz"; another error ends
    // the search at once.
    if (errno != EEXIST) throw std::runtime_error(errno_text(errno));
  }
  throw std::runtime_error(errno_text(EEXIST));
}

void prune_ring(const fs::path& dir, std::size_t keep) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link with a ring name is neither removed nor
    // counted toward `keep`.
    if (is_ring_file_name(name) && entry.symlink_status(ec).type() == fs::file_type::regular) {
      names.push_back(name);
    }
  }
  if (names.size() <= keep) return;
  std::sort(names.begin(), names.end());
  // With 23 names and a `keep` of 20, indices 0, 1 and 2 go: the first in name order.
  for (std::size_t i = 0; i + keep < names.size(); ++i) fs::remove(dir / names[i]);
}

}  // namespace buzz::replay
