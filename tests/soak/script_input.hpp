// The script fuzz target's run of one input, shared with the suite that replays its saved inputs
// (tests/fuzz/script_corpus/ and script_regressions/): the bytes are a script file, read the way
// buzzabout-script reads it and the way `buzzabout --replay` checks it, and what they accept is
// played headless on the soak's player, checked after every frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app.hpp"
#include "replay/script.hpp"

namespace buzz::soak {

// The most frames one script input runs, whatever its `frames` lines say, so that an input stays
// well under the fuzzer's timeout (a recorded game of a minute at 60 frames a second fits).
inline constexpr std::uint64_t MAX_SCRIPT_FRAMES = 3000;

// What one script input did.
struct ScriptRun {
  // Where the two readings disagreed, a command accepted on reading that failed when run, and
  // every rule broken on the first frame that broke any; empty when all is well.
  std::vector<std::string> failures;
  std::uint64_t frames = 0;
  int commands = 0;  // accepted by the driver's reading
};

// What one reading of a script made of its next line.
struct ReadOutcome {
  enum class Kind { Accepted, End, Refused };
  Kind kind = Kind::End;
  script::Command command;  // the line accepted
  std::string message;      // the refusal
};

// Whether the replay's reading may give `replay` where the driver's gave `driver`: the same
// command, the same end or the same refusal, except that a driver's script (not a `recording`)
// may have a `shot` the replay refuses on the same line. A set-up's change cannot be compared,
// only its line.
bool readings_agree(const ReadOutcome& driver, const ReadOutcome& replay, bool recording);

// Restarts `app` (soak::restart, with the seed the script's header gives, as the driver starts
// with it), then reads `text` as a script twice, in step:
//  - as the driver does: the header, then its commands, as a replay if the header says it is one;
//  - as `--replay` does: the header, then its commands as a replay.
// On a recording both must accept or refuse each line alike, with the same message; on any
// script, each line the replay's reading accepts the driver's accepts too, and a line the replay
// refuses the driver either refuses with the same message or takes as a `shot`. Whatever the
// driver's reading accepts is run as the driver runs it, except that a `shot` writes nothing,
// until the window is closed or MAX_SCRIPT_FRAMES frames have run; every FUZZ_DRAW_EVERY-th frame
// is drawn.
ScriptRun run_script(App& app, std::string_view text);

}  // namespace buzz::soak
