// Recordings replay exactly: a session played through the real shell with the recorder on runs
// through buzzabout-script to the very states and sounds it had, and so does each game's own file
// from the ring. (The ring's clean-up and failed writes: ring_test.cpp.)
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>

#include "../script/driver_process.hpp"
#include "../virtual_pad.hpp"
#include "recorded_files.hpp"

namespace buzz::replay_testing {
namespace {

namespace fs = std::filesystem;
using script_testing::run_script;
using script_testing::temp_dir;

bool has_state(const std::vector<json>& states, const std::string& game_state) {
  return std::any_of(states.begin(), states.end(),
                     [&](const json& s) { return s["shell"]["game_state"] == game_state; });
}

// The whole session's recording replayed by the driver: the same state after every frame and the
// same sounds as the session played.
void expect_session_replays(const RecordedPlay& play, const std::string& recording) {
  const auto run = run_script(with_every_state(recording));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.states.size(), play.states.size());
  for (std::size_t i = 0; i < play.states.size(); ++i) {
    ASSERT_EQ(run.states[i], play.states[i]) << "after frame " << i;
  }
  EXPECT_EQ(run.sounds, play.sounds);
}

TEST(Recording, SessionAndEachGameReplayToTheSameStatesAndSounds) {
  const fs::path dir = temp_dir();
  RecordedPlay play(options_in(dir));
  // The menu: hovers, switches and volume, keys on the practice track (a held key's repeat, a
  // key the game ignores, the fullscreen keys that never reach it), clicks with other buttons,
  // at odd frame times, a frame of no time at all among them.
  play.frame(1.0 / 60);
  play.press_button("EASY_MODE");
  play.frame(1.0 / 144);
  play.press_button("LOUDER");
  play.frame(0.017);
  play.press_button("INSTRUCTION");
  play.frame(1.0 / 3);
  play.key(SDL_SCANCODE_A, true);
  play.frame(0.1);
  play.key(SDL_SCANCODE_A, true, /*repeat=*/true);
  play.frame(0);
  play.key(SDL_SCANCODE_A, false);
  play.key(SDL_SCANCODE_S, true);
  play.frame(0.05);
  play.key(SDL_SCANCODE_S, false);
  play.tap(SDL_SCANCODE_F11);
  play.key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
  play.tap(SDL_SCANCODE_Q);
  play.click(700, 300, 3);
  play.frames(7, 0.02);
  play.move(201, 80);  // onto "Играть", then away and back: the hover sound each time
  play.frame(0.02);
  play.move(900, 700);
  play.frames(30, 1.0 / 60);

  play.lose_a_game();
  play.settle_on(GameState::Lose, 0.1);
  play.click(500, 400);
  play.settle_on(GameState::Menu, 0.07);
  play.win_a_game();
  play.settle_on(GameState::Win, 1.0 / 60);
  play.frames(3, 0.2);
  play.click(10, 10);
  play.frames(5, 0.2);
  play.close();
  play.frames(10, 1.0 / 60);  // the close ends the run in the first of them
  play.recorder.finish();

  ASSERT_TRUE(has_state(play.states, "Lose"));
  ASSERT_TRUE(has_state(play.states, "Win"));
  ASSERT_FALSE(play.app.running);
  EXPECT_EQ(play.errors.str(), "");

  {
    SCOPED_TRACE("the whole session, its seed taken from the header");
    const std::string recording = read_text(dir / "session.buzz");
    EXPECT_NE(recording.find("\n# seed: 7\n"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(expect_session_replays(play, recording));
  }

  const auto files = ring_files(dir / "state/buzzabout/replays");
  ASSERT_EQ(files.size(), 2u);
  ASSERT_EQ(play.games.size(), 2u);
  for (std::size_t g = 0; g < files.size(); ++g) {
    SCOPED_TRACE(files[g].filename().string());
    expect_game_replays(play, play.games[g], files[g]);
    // The seed the game starts from is in it once, before the curtain is lowered: its `seed`
    // line, or the header when it has none.
    std::istringstream lines(read_text(files[g]));
    int seeds = 0;
    for (std::string line; std::getline(lines, line) && line != "lower";) {
      seeds += line.rfind("# seed: ", 0) == 0 || line.rfind("seed ", 0) == 0;
    }
    EXPECT_EQ(seeds, 1);
  }
  struct stat info {};
  ASSERT_EQ(stat((dir / "state/buzzabout/replays").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the state folder is the player's alone";
}

std::size_t count_lines(const std::string& text, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = text.find("\n" + line + "\n"); at != std::string::npos;
       at = text.find("\n" + line + "\n", at + 1)) {
    ++n;
  }
  return n;
}

TEST(Recording, ClicksWithOtherButtonsReplayAsThemselvesAndDoNotStartOrStopZumi) {
  // In a game a left click starts and stops Zumi; the middle and right buttons do nothing. A
  // recording that lost the button would replay them as left clicks.
  const fs::path dir = temp_dir();
  RecordedPlay play(options_in(dir));
  play.frame(1.0 / 60);
  play.press_button("PLAY");
  play.frame(1.0 / 60);
  play.settle_on(GameState::Game, 1.0 / 60);
  play.move(500, 500);
  play.frame(1.0 / 60);
  const auto zumi_moving = [&] { return play.app.session->zumi.moving; };
  ASSERT_FALSE(zumi_moving());

  struct Step {
    int button;
    bool moving_after;  // Zumi walks after the click's frame
  };
  std::vector<std::size_t> after_click;  // the index in play.states of the state after each click
  for (const Step& s : {Step{3, false}, Step{2, false}, Step{1, true}, Step{3, true}, Step{2, true},
                        Step{1, false}, Step{3, false}}) {
    SCOPED_TRACE(s.button);
    play.click(500, 500, s.button);
    play.frame(1.0 / 60);
    after_click.push_back(play.states.size() - 1);
    ASSERT_EQ(zumi_moving(), s.moving_after);
    play.frames(5, 1.0 / 60);
  }
  play.tap(SDL_SCANCODE_ESCAPE);
  play.frame(1.0 / 60);
  play.settle_on(GameState::Lose, 1.0 / 60);
  play.recorder.finish();
  EXPECT_EQ(play.errors.str(), "");

  const std::string recording = read_text(dir / "session.buzz");
  EXPECT_EQ(count_lines(recording, "click 500 500 3"), 3u) << recording;
  EXPECT_EQ(count_lines(recording, "click 500 500 2"), 2u) << recording;
  EXPECT_EQ(count_lines(recording, "click 500 500"), 2u) << recording;
  ASSERT_NO_FATAL_FAILURE(expect_session_replays(play, recording));

  // The game's own file too, and in it Zumi keeps still through the clicks he ignores.
  const auto files = ring_files(dir / "state/buzzabout/replays");
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(play.games.size(), 1u);
  expect_game_replays(play, play.games[0], files[0]);
  const auto run = run_script(with_every_state(read_text(files[0])));
  ASSERT_EQ(run.status, 0) << run.err;
  for (const std::size_t i : after_click) {
    const json& recorded = play.states[i];
    const auto frame = recorded["frame"].get<std::uint64_t>() - play.games[0].start;
    const auto replayed = std::find_if(run.states.begin(), run.states.end(), [&](const json& s) {
      return s["frame"].get<std::uint64_t>() == frame;
    });
    ASSERT_NE(replayed, run.states.end()) << "frame " << frame;
    EXPECT_EQ((*replayed)["zumi"]["moving"], recorded["zumi"]["moving"]) << "frame " << frame;
  }
}

TEST(Recording, PausesTheWindowCausedAreWrittenAsPausesAndReplayToTheSameStates) {
  const fs::path dir = temp_dir();
  RecordedPlay play(options_in(dir));
  play.frame(1.0 / 60);
  // On the menu the focus comes and goes: nothing pauses.
  push_window_event(play.app, SDL_WINDOWEVENT_FOCUS_LOST);
  play.frames(5, 1.0 / 60);
  push_window_event(play.app, SDL_WINDOWEVENT_FOCUS_GAINED);
  play.frames(5, 1.0 / 60);
  EXPECT_FALSE(play.app.paused);

  // Looked away just after "Играть": the game comes up paused as the curtain comes to rest.
  play.press_button("PLAY");
  play.frame(1.0 / 60);
  push_window_event(play.app, SDL_WINDOWEVENT_FOCUS_LOST);
  play.frame(1.0 / 60);
  EXPECT_FALSE(play.app.paused) << "not while the curtain moves";
  play.settle_on(GameState::Game, 1.0 / 60);
  ASSERT_TRUE(play.app.paused);
  const double countdown = play.app.session->time_left;
  play.frames(120, 1.0 / 60);
  // Back: the mere return of the focus does not go on; the click does, and does only that.
  push_window_event(play.app, SDL_WINDOWEVENT_FOCUS_GAINED);
  play.frames(3, 1.0 / 60);
  EXPECT_TRUE(play.app.paused);
  EXPECT_EQ(play.app.session->time_left, countdown);
  play.move(600, 500);
  play.click(600, 500);
  play.frame(1.0 / 60);
  EXPECT_FALSE(play.app.paused);
  EXPECT_FALSE(play.app.session->zumi.moving);
  play.click(600, 500);
  play.key(SDL_SCANCODE_A, true);
  play.frames(40, 0.021);

  // In the middle of the game, with A held: the focus lost (SDL lets the held key go first), then
  // P both ways, then the window minimised and restored, Space to go on.
  play.key(SDL_SCANCODE_A, false);
  push_window_event(play.app, SDL_WINDOWEVENT_FOCUS_LOST);
  play.frame(1.0 / 60);
  EXPECT_TRUE(play.app.paused);
  play.frames(30, 0.05);
  push_window_event(play.app, SDL_WINDOWEVENT_FOCUS_GAINED);
  play.tap(SDL_SCANCODE_P);
  play.frames(20, 1.0 / 60);
  EXPECT_FALSE(play.app.paused);
  play.tap(SDL_SCANCODE_P);
  play.frames(20, 1.0 / 60);
  EXPECT_TRUE(play.app.paused);
  play.tap(SDL_SCANCODE_SPACE);
  play.frames(20, 1.0 / 60);
  push_window_event(play.app, SDL_WINDOWEVENT_MINIMIZED);
  play.frame(1.0 / 60);
  EXPECT_TRUE(play.app.paused);
  push_window_event(play.app, SDL_WINDOWEVENT_RESTORED);
  play.frames(10, 1.0 / 60);
  play.tap(SDL_SCANCODE_RETURN);
  play.frames(20, 1.0 / 60);
  EXPECT_FALSE(play.app.paused);
  // Paused once more and given up with Escape from the pause.
  push_window_event(play.app, SDL_WINDOWEVENT_FOCUS_LOST);
  play.frames(5, 1.0 / 60);
  push_window_event(play.app, SDL_WINDOWEVENT_FOCUS_GAINED);
  play.tap(SDL_SCANCODE_ESCAPE);
  play.frame(1.0 / 60);
  play.settle_on(GameState::Lose, 1.0 / 60);
  play.recorder.finish();
  EXPECT_EQ(play.errors.str(), "");

  const std::string recording = read_text(dir / "session.buzz");
  // The four pauses the window caused, and nothing of the window itself.
  EXPECT_EQ(count_lines(recording, "pause"), 4u);
  EXPECT_EQ(count_lines(recording, "resume"), 0u);
  EXPECT_EQ(count_lines(recording, "key down P"), 2u);
  ASSERT_NO_FATAL_FAILURE(expect_session_replays(play, recording));

  const auto files = ring_files(dir / "state/buzzabout/replays");
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(play.games.size(), 1u);
  expect_game_replays(play, play.games[0], files[0]);
}

// A pad plays as the keys and the pointer it stands for: its session replays, by the driver that
// has no pads, to the very states and sounds, and so does its game's own file.
TEST(Recording, APadsPlayReplaysAsTheKeysAndPointerItStoodFor) {
  const fs::path dir = temp_dir();
  testing_input::hear_pads_without_focus();
  RecordedPlay play(options_in(dir));
  ASSERT_TRUE(play.app.pads.start());
  auto pad = std::make_unique<testing_input::VirtualPad>();
  play.frame(1.0 / 60);
  // Onto "Играть" with the stick, at a frame rate of its own, then North.
  const Rect r = play.app.menu.buttons.at("PLAY").collision;
  for (int i = 0; i < 600 && !r.contains(play.app.mouse_pos); ++i) {
    const double dx = r.x + r.w / 2 - play.app.mouse_pos.x;
    const double dy = r.y + r.h / 2 - play.app.mouse_pos.y;
    const double d = std::max(1.0, std::hypot(dx, dy));
    pad->lean(static_cast<Sint16>(30000 * dx / d), static_cast<Sint16>(30000 * dy / d));
    play.frame(1.0 / 75);
  }
  pad->lean(0, 0);
  ASSERT_TRUE(r.contains(play.app.mouse_pos));
  pad->press(SDL_CONTROLLER_BUTTON_Y);
  play.frame(1.0 / 60);
  pad->press(SDL_CONTROLLER_BUTTON_Y, false);
  play.settle_on(GameState::Game, 1.0 / 60);
  pad->press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);  // Zumi walks
  play.frame(1.0 / 60);
  pad->press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  const SDL_GameControllerButton notes[] = {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_A,
                                            SDL_CONTROLLER_BUTTON_B};
  for (int round = 0; round < 40; ++round) {
    pad->lean(static_cast<Sint16>(round % 5 * 9000 - 18000),
              static_cast<Sint16>(round % 3 * 15000 - 15000));
    pad->press(notes[round % 3]);
    play.frames(7, round % 2 ? 0.021 : 1.0 / 60);
    pad->press(notes[round % 3], false);
    play.frames(5, 0.03);
  }
  // Start both ways, then a note held as the pad is unplugged: its release is in the recording.
  pad->lean(0, 0);
  for (int i = 0; i < 2; ++i) {
    pad->press(SDL_CONTROLLER_BUTTON_START);
    play.frames(10, 1.0 / 60);
    pad->press(SDL_CONTROLLER_BUTTON_START, false);
    play.frames(10, 1.0 / 60);
  }
  pad->press(SDL_CONTROLLER_BUTTON_X);
  play.frames(4, 1.0 / 60);
  pad.reset();
  play.frames(4, 1.0 / 60);
  // Another pad gives the game up.
  pad = std::make_unique<testing_input::VirtualPad>();
  play.frame(1.0 / 60);
  pad->press(SDL_CONTROLLER_BUTTON_BACK);
  play.frame(1.0 / 60);
  play.settle_on(GameState::Lose, 1.0 / 60);
  play.recorder.finish();
  EXPECT_EQ(play.errors.str(), "");

  const std::string recording = read_text(dir / "session.buzz");
  EXPECT_EQ(count_lines(recording, "key down P"), 2u);
  EXPECT_EQ(count_lines(recording, "key down Escape"), 1u);
  EXPECT_EQ(count_lines(recording, "key down A"), count_lines(recording, "key up A"));
  EXPECT_GT(count_lines(recording, "key down A"), 10u);
  EXPECT_NE(recording.find("\nmove "), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(expect_session_replays(play, recording));
  const auto files = ring_files(dir / "state/buzzabout/replays");
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(play.games.size(), 1u);
  expect_game_replays(play, play.games[0], files[0]);
}

TEST(Header, AnotherVersionOrDataSetIsSaidBeforeTheReplayRuns) {
  const fs::path dir = temp_dir();
  std::string recording;
  {
    RecordedPlay play(options_in(dir));
    play.move(200, 80);
    play.frames(3, 0.02);
    play.recorder.finish();
    recording = read_text(dir / "session.buzz");
  }
  const auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = recording;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string ours = "# data: " + script::manifest_sha256(BUZZ_DATA_DIR);
  const std::string version_line = std::string("# version: ") + BUZZ_VERSION;
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases{
      {"as_recorded", recording, {}},
      {"other_version",
       replace(version_line, "# version: 0.0.9"),
       {"recorded by version 0.0.9, this is " BUZZ_VERSION}},
      {"other_data",
       replace(ours, "# data: " + std::string(64, 'f')),
       {"recorded with other game data (MANIFEST sha256 ffff"}},
  };
  const auto plain = run_script(with_every_state(recording));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = run_script(with_every_state(c.script));
    EXPECT_EQ(run.status, 0) << "a warning, and the replay goes on";
    EXPECT_EQ(run.states, plain.states);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), int(c.said.size())) << run.err;
    for (const std::string& s : c.said) {
      EXPECT_NE(run.err.find("buzzabout-script: this replay was " + s), std::string::npos)
          << run.err;
    }
  }
}

}  // namespace
}  // namespace buzz::replay_testing
