// The words of the script language: numbers as a script writes and reads them, and the text of a
// script made safe to print. Shared by the reader, the commands, the set-up and the writer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace buzz::script {

// Limits on what a script may ask for: a frame time beyond MAX_DT seconds is no frame the game
// can have, MAX_FRAMES keeps one line from holding a run for hours, and MAX_EVENTS_PER_FRAME
// keeps the events queued before one frame well inside SDL's queue (which drops what overflows).
inline constexpr double MAX_DT = 10.0;
inline constexpr int MAX_FRAMES = 10'000'000;
inline constexpr int MAX_EVENTS_PER_FRAME = 1000;

// The text with every control byte and every byte that is not valid UTF-8 shown as \xNN, and the
// characters that move or reverse text on a terminal (U+2028, U+2029, the bidirectional
// controls) as \u{NNNN}, so that a script's bytes reach no terminal raw. Valid UTF-8 text
// (Cyrillic file names) is kept.
std::string printable(std::string_view text);
// A piece of a script quoted in a message: printable, and at most QUOTE_BYTES of it ("…" marks
// the cut), so that a refusal never echoes a whole line.
inline constexpr std::size_t QUOTE_BYTES = 80;
std::string quote(std::string_view text);

// A script line that cannot be run: reported as "line N: reason", exit status 2. The reason is
// ours; pieces of the script in it are quoted with quote().
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& reason)
      : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Numbers as a script holds them; each throws ScriptError naming the line.
double parse_number(const std::string& text, int line);   // a finite decimal
double parse_seconds(const std::string& text, int line);  // "0.02" or "1/60", finite
int parse_int(const std::string& text, int line);
std::uint32_t parse_seed(const std::string& text, int line);
bool parse_switch(const std::string& text, int line);  // "0" or "1"

// A number as the script reads it back to the very same double: a frame time in whole
// milliseconds as "17/1000" (how the game's clock measures it), anything else as the shortest
// decimal that round-trips.
std::string seconds_text(double seconds);
std::string number_text(double value);

}  // namespace buzz::script
