/*
 * Reads one script text through two command streams, a driver's and a replay's, compares them line
 * by line, and plays what the driver's stream accepts on a Player. Each reading becomes a
 * ReadOutcome, so an exception from the parser is turned into a value that can be compared. Both
 * headers must match before the app is restarted, and each pair of outcomes must agree before its
 * command runs. The ScriptRun carries the frame count from command to command and collects the
 * failures.
 */
#include "script_input.hpp"

#include <exception>
#include <optional>

#include "driver.hpp"
#include "player.hpp"
#include "replay/script.hpp"
#include "replay/script_header.hpp"
#include "replay/script_reader.hpp"
#include "replay/state_hash.hpp"
#include "shell.hpp"

namespace buzz::soak {

namespace {

using script::Command;

using Outcome = ReadOutcome;

// An empty optional leaves the outcome at its default kind, End. Only ScriptError counts as a
// refusal; other exceptions pass through to the caller.
Outcome next_of(script::CommandStream& commands) {
  Outcome o;
  try {
    if (std::optional<Command> c = commands.next()) {
      o.kind = Outcome::Kind::Accepted;
      o.command = std::move(*c);
    }
  } catch (const script::ScriptError& e) {
    o.kind = Outcome::Kind::Refused;
    o.message = e.what();
  }
  return o;
}

const char* kind_name(Command::Kind kind) {
  switch (kind) {
    case Command::Kind::Nothing:
      return "nothing";
    case Command::Kind::Dt:
      return "dt";
    case Command::Kind::Frames:
      return "frames";
    case Command::Kind::Event:
      return "event";
    case Command::Kind::Shot:
      return "shot";
    case Command::Kind::State:
      return "state";
    case Command::Kind::SetUp:
      return "set-up";
    case Command::Kind::Check:
      return "check";
  }
  return "?";
}

std::string describe(const Outcome& o) {
  switch (o.kind) {
    case Outcome::Kind::Accepted:
      return "line " + std::to_string(o.command.line) + " accepted as " + kind_name(o.command.kind);
    case Outcome::Kind::End:
      return "the end of the script";
    case Outcome::Kind::Refused:
      return "refused: " + o.message;
  }
  return "?";
}

// The same command read twice (a set-up's change cannot be compared, only its line).
bool same_command(const Command& a, const Command& b) {
  // Seconds are compared exactly, since both sides are meant to come from the same text.
  return a.kind == b.kind && a.line == b.line && a.seconds == b.seconds && a.count == b.count &&
         a.file == b.file && a.input == b.input && a.check_frame == b.check_frame &&
         a.hash == b.hash && a.played_frames == b.played_frames;
}

// Runs one accepted command as the driver does, with the player's frames; a `shot` is skipped.
void run_command(App& app, Player& player, const Command& c, ScriptRun& run) {
  switch (c.kind) {
    case Command::Kind::Nothing:
    case Command::Kind::Shot:
      break;
    case Command::Kind::Dt:
      player.set_dt(c.seconds);
      break;
    case Command::Kind::Frames:
      // The cap counts frames over the whole run, not per command: after 2999 frames, `frames 5`
      // runs just one. The frame on which the player stops is still counted, so `close` then
      // `frames 3` gives 1.
      for (int i = 0; i < c.count && player.running() && run.frames < MAX_SCRIPT_FRAMES; ++i) {
        player.frame();
        ++run.frames;
      }
      break;
    case Command::Kind::Event:
      hand_input(app, c.input);
      // The player did not queue this event itself, so it has to be told; a key may leave the
      // score unsettled.
      player.queued(c.input);
      break;
    case Command::Kind::State:
      // The driver prints it; dumping checks it is printable at all.
      (void)script::state_json(app).dump();
      break;
    case Command::Kind::SetUp:
      c.set_up(app);
      break;
    case Command::Kind::Check:
      // The driver compares the state's hash with it; hashing checks it can be taken anywhere.
      (void)replay::state_hash(app);
      break;
  }
}

}  // namespace

bool readings_agree(const Outcome& driver, const Outcome& replay, bool recording) {
  if (driver.kind == Outcome::Kind::Accepted && replay.kind == Outcome::Kind::Accepted) {
    return same_command(driver.command, replay.command);
  }
  // Two ends agree because both messages are empty; two refusals need the same text.
  if (driver.kind == replay.kind) return driver.message == replay.message;
  return !recording && driver.kind == Outcome::Kind::Accepted &&
         driver.command.kind == Command::Kind::Shot && replay.kind == Outcome::Kind::Refused &&
         replay.message.starts_with("line " + std::to_string(driver.command.line) + ": ");
}

ScriptRun run_script(App& app, std::string_view text) {
  ScriptRun run;
  // Each reading has its own reader, so one moving on never shifts the other.
  script::LineReader driver_lines = script::LineReader::from_text(std::string(text));
  script::LineReader replay_lines = script::LineReader::from_text(std::string(text));
  // A header line too long or holding a NUL is refused by the header's reading.
  script::ScriptHeader driver_header, replay_header;
  std::optional<std::string> driver_refusal, replay_refusal;
  try {
    driver_header = script::read_header(driver_lines);
  } catch (const script::ScriptError& e) {
    driver_refusal = e.what();
  }
  try {
    replay_header = script::read_header(replay_lines);
  } catch (const script::ScriptError& e) {
    replay_refusal = e.what();
  }
  // Two refusals with the same text pass here. The seeds must match because the restart below uses
  // only the driver's.
  if (driver_refusal != replay_refusal || driver_header.replay != replay_header.replay ||
      driver_header.seed != replay_header.seed) {
    run.failures.push_back("the header read differently: driver " +
                           driver_refusal.value_or("accepted") + ", --replay " +
                           replay_refusal.value_or("accepted"));
    return run;
  }
  restart(app, driver_header.seed.value_or(1));
  if (driver_refusal) return run;

  const bool recording = driver_header.replay;
  // In a recording both streams read as a replay, so a `shot` is refused by both and ends the run.
  script::CommandStream driver(driver_lines,
                               recording ? script::ScriptUse::Replay : script::ScriptUse::Driver);
  script::CommandStream replay(replay_lines, script::ScriptUse::Replay);
  Player player(app);
  player.draw_every(FUZZ_DRAW_EVERY);
  bool replay_reads = true;  // until the replay's reading ends or refuses a line
  for (;;) {
    const Outcome d = next_of(driver);
    if (replay_reads) {
      const Outcome r = next_of(replay);
      if (!readings_agree(d, r, recording)) {
        run.failures.push_back("the driver and --replay read the script differently: driver " +
                               describe(d) + "; --replay " + describe(r));
        return run;
      }
      // After a `shot` only the replay refuses, the driver reads on alone: `frames 2`, `shot
      // a.png`, `frames 3` still runs 5 frames.
      replay_reads = r.kind == Outcome::Kind::Accepted;
    }
    // A refusal both readings share ends the run without counting as a failure.
    if (d.kind != Outcome::Kind::Accepted) break;
    // Counts commands read, including those skipped below.
    ++run.commands;
    // The rest is still read and compared after the close or the last frame allowed, as the
    // replay's check before the window reads the whole file.
    if (!player.running() || run.frames >= MAX_SCRIPT_FRAMES) continue;
    try {
      run_command(app, player, d.command, run);
    } catch (const std::exception& e) {
      run.failures.push_back("line " + std::to_string(d.command.line) +
                             " was accepted when read but failed when run: " + e.what());
      return run;
    }
  }
  run.failures.insert(run.failures.end(), player.failures().begin(), player.failures().end());
  return run;
}

}  // namespace buzz::soak
