// What a RecordedPlay leaves in its files, and their replays through the driver: the ring's
// files, a game's file against the session's own frames.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../script/driver_process.hpp"
#include "recorded_play.hpp"

namespace buzz::replay_testing {

namespace fs = std::filesystem;
using script_testing::run_script;
using script_testing::temp_dir;

inline std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<fs::path> ring_files(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (replay::is_ring_file_name(entry.path().filename().string())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

inline replay::RecorderOptions options_in(const fs::path& dir) {
  replay::RecorderOptions o;
  o.session_file = dir / "session.buzz";
  o.ring = dir / "state/buzzabout/replays";
  o.version = BUZZ_VERSION;
  o.data_sha256 = script::manifest_sha256(BUZZ_DATA_DIR);
  o.seed = 7;
  // A clock that moves a minute on every look, so the ring's names follow the games.
  o.now = [t = std::time_t{1'800'000'000}]() mutable { return t += 60; };
  return o;
}

// Quick games: the curtain down, Escape, a click on the result, back to the menu.
inline void give_up_games(RecordedPlay& play, int count) {
  for (int i = 0; i < count; ++i) {
    play.press_button("PLAY");
    play.frame(0.25);
    play.settle_on(GameState::Game, 0.25);
    play.tap(SDL_SCANCODE_ESCAPE);
    play.frame(0.25);
    play.settle_on(GameState::Lose, 0.25);
    play.click(500, 400);
    play.frame(0.25);
    play.settle_on(GameState::Menu, 0.25);
  }
}

// A game's file replayed by itself against the same frames of the session: the states from the
// game's start on (before it, the menu's practice track is not part of the game) and every sound.
// A file that holds only the game's beginning (`to_its_end` false: its writing failed) replays
// the session's frames as far as it goes.
inline void expect_game_replays(const RecordedPlay& play, GameSpan span, const fs::path& file,
                                bool to_its_end = true) {
  const auto run = run_script(with_every_state(read_text(file)));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<json> replayed;
  for (json s : run.states) {
    if (s["shell"]["game_state"] == "Menu") continue;
    s["frame"] = s["frame"].get<std::uint64_t>() + span.start;
    replayed.push_back(std::move(s));
  }
  if (!to_its_end) {
    ASSERT_FALSE(replayed.empty()) << "nothing of the game";
    span.end = replayed.back()["frame"].get<std::uint64_t>();
  }
  std::vector<json> expected;
  for (const json& s : play.states) {
    const auto frame = s["frame"].get<std::uint64_t>();
    if (frame > span.start && frame <= span.end && s["shell"]["game_state"] != "Menu") {
      expected.push_back(s);
    }
  }
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(replayed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(replayed[i], expected[i]) << "state " << i;
  }
  std::vector<json> sounds;
  for (json s : run.sounds) {
    s["frame"] = s["frame"].get<std::uint64_t>() + span.start;
    sounds.push_back(std::move(s));
  }
  std::vector<json> expected_sounds;
  for (const json& s : play.sounds) {
    const auto frame = s["frame"].get<std::uint64_t>();
    if (frame >= span.start && frame < span.end) expected_sounds.push_back(s);
  }
  EXPECT_EQ(sounds, expected_sounds);
}

}  // namespace buzz::replay_testing
