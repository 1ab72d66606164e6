// Reading a script: lines as they arrive, each checked before anything else sees it. A script
// may come from anyone (a replay attached to a bug report), so reading is bounded: a line holds
// at most MAX_LINE_BYTES, a NUL byte is refused, and nothing is read ahead beyond a small
// buffer. Tokenising lives here too; what the words mean is the commands' business.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace buzz::script {

inline constexpr std::size_t MAX_LINE_BYTES = 4096;

// A script that could not be read at all (a folder, a device that fails): status 1, not 2.
class ScriptReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One line of a script and its number, counted from 1.
struct ScriptLine {
  int number = 0;
  std::string text;
  bool ended = true;  // false for a last line with no '\n' after it
};

class LineReader {
 public:
  // Fills `into` with up to `size` bytes; returns how many, 0 at the end, -1 with errno set.
  using Source = std::function<long(char* into, std::size_t size)>;

  // `name` is how read errors name the script ("standard input", the file).
  LineReader(Source source, std::string name);
  // Reads from a descriptor it does not own (standard input, say).
  static LineReader from_fd(int fd, std::string name);
  // Opens the file (ScriptReadError naming it when it cannot).
  static LineReader from_file(const std::filesystem::path& file);
  static LineReader from_text(std::string text);

  // The next line without its end (a "\r" before it is dropped too; a byte-order mark that
  // starts the script is skipped); nothing at the end. Throws ScriptError for a line too long or
  // holding a NUL, ScriptReadError when reading fails.
  std::optional<ScriptLine> next();
  // Gives a line back: the next call returns it again.
  void unread(ScriptLine line);

  // The lines taken so far.
  int lines() const { return number_; }

 private:
  bool fill();

  Source source_;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  bool at_end_ = false;
  int number_ = 0;
  std::optional<ScriptLine> given_back_;
  std::shared_ptr<void> owned_;  // the file a reader opened itself
};

// The words of a line, split at spaces, tabs and carriage returns.
std::vector<std::string> words(const std::string& line);
// The rest of a line after its first `count` words, for names that may hold spaces
// ("Left Shift"); empty when there is nothing more.
std::string rest_after(const std::string& line, std::size_t count);
// The line without its comment (from the first '#').
std::string without_comment(const std::string& line);

}  // namespace buzz::script
