#include "replay/replay_ring.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "system/files.hpp"
#include "system/local_time.hpp"
#include "system/paths.hpp"
#include "system/user_folders.hpp"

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

RingFile create_ring_file(const fs::path& dir, std::time_t started, int game) {
  if (const int error = make_folders(dir); error != 0) {
    throw std::runtime_error(error == ENOTDIR ? "not a folder" : errno_text(error));
  }
  const std::string stem = ring_file_name(started, game);
  const std::string_view base(stem.data(), stem.size() - SUFFIX.size());
  int last_error = EEXIST;
  for (int attempt = 1; attempt <= 9; ++attempt) {
    // "-N" goes before the ".buzz". Built by appends: g++ 12 at -O3 warns (wrongly) of an
    // overlapping copy in a string insert here.
    std::string name(base);
    if (attempt > 1) name.append("-").append(std::to_string(attempt));
    name.append(SUFFIX);
    const int fd = create_new_file(dir / name);
    if (fd < 0) {
      if (errno != EEXIST) throw std::runtime_error(errno_text(errno));
      continue;
    }
    // Between its making and its lock, another game's clean-up may have taken the new file for
    // an old one (it holds the lock, or has removed it): then the next name.
    const int locked = lock_for_writing(fd);
    if (locked == EWOULDBLOCK || !still_named(fd)) {
      close_file(fd);
      last_error = locked != 0 ? locked : ENOENT;
      continue;
    }
    // A folder whose system keeps no locks (ENOLCK, say) still gets its replays.
    return {fd, std::move(name)};
  }
  throw std::runtime_error(errno_text(last_error));
}

void prune_ring(const fs::path& dir, std::size_t keep, const std::vector<std::string>& spare) {
  struct Found {
    std::string name;
    bool ahead;  // written under a clock since set back
    fs::file_time_type written;
  };
  const auto ahead_from = fs::file_time_type::clock::now() + std::chrono::minutes(AHEAD_MINUTES);
  std::vector<Found> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    std::error_code ec;
    if (!is_ring_file_name(name) || entry.symlink_status(ec).type() != fs::file_type::regular) {
      continue;
    }
    const fs::file_time_type written = fs::last_write_time(entry.path(), ec);
    if (ec) continue;  // gone meanwhile
    files.push_back({name, written > ahead_from, written});
  }
  if (files.size() <= keep) return;
  // Oldest first: what another clock wrote ahead of this one, then by time of writing; the names
  // only break ties (the games of one second, in their order).
  std::sort(files.begin(), files.end(), [](const Found& a, const Found& b) {
    if (a.ahead != b.ahead) return a.ahead;
    if (a.written != b.written) return a.written < b.written;
    return a.name < b.name;
  });
  // The games just played go last, and the newest of them never.
  const auto spared = [&](const Found& f) {
    return std::find(spare.begin(), spare.end(), f.name) != spare.end();
  };
  std::stable_partition(files.begin(), files.end(), [&](const Found& f) { return !spared(f); });
  std::size_t excess = files.size() - keep;
  for (const Found& f : files) {
    if (excess == 0) break;
    if (!spare.empty() && f.name == spare.back()) continue;
    // In use (another game writing it, or held open on Windows) or not ours to remove: it stays.
    if (remove_unused_file(dir / path_from_utf8(f.name)) == 0) --excess;
  }
}

}  // namespace buzz::replay
