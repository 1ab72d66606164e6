/*
 * Cuts a stream of bytes into numbered lines and splits lines into words. A source function, over
 * a descriptor or a string, fills one fixed buffer; begin_ and end_ mark the bytes not yet handed
 * out, and next() looks for a newline among them, calling fill() when there is none. A line put
 * back with unread() comes out first on the next call, and there is room for only one.
 */
#include "replay/script_reader.hpp"

#include <cerrno>
#include <cstring>
#include <memory>

#include "system/files.hpp"
#include "system/paths.hpp"
#include "replay/script_text.hpp"

namespace buzz::script {

namespace {

// This must exceed the longest line next() accepts: with a full buffer fill() would ask for 0
// bytes, and an answer of 0 reads as the end.
constexpr std::size_t BUFFER_BYTES = 64 * 1024;
// What separates words: the white space of the C locale.
constexpr const char* SPACE = " \t\r\n\v\f";
constexpr std::string_view BYTE_ORDER_MARK = "\xef\xbb\xbf";

}  // namespace

LineReader::LineReader(Source source, std::string name)
    : source_(std::move(source)), name_(std::move(name)), buffer_(BUFFER_BYTES) {}

// The descriptor stays the caller's to close, unless owned_ is set as from_file does.
LineReader LineReader::from_fd(int fd, std::string name) {
  return LineReader(
      [fd](char* into, std::size_t size) -> long { return read_some(fd, into, size); },
      std::move(name));
}

LineReader LineReader::from_file(const std::filesystem::path& file) {
  const int fd = open_to_read(file);
  if (fd < 0) {
    throw ScriptReadError("cannot read " + printable(utf8_of(file)) + ": " + errno_text(errno));
  }
  LineReader reader = from_fd(fd, utf8_of(file));
  // A shared_ptr runs its deleter even for a null pointer, so the file is closed once, when the
  // last holder goes.
  reader.owned_ = std::shared_ptr<void>(nullptr, [fd](void*) { close_file(fd); });
  return reader;
}

LineReader LineReader::from_text(std::string text) {
  auto rest = std::make_shared<std::string>(std::move(text));
  auto at = std::make_shared<std::size_t>(0);
  return LineReader(
      [rest, at](char* into, std::size_t size) -> long {
        const std::size_t n = std::min(size, rest->size() - *at);
        std::memcpy(into, rest->data() + *at, n);
        *at += n;
        return static_cast<long>(n);
      },
      "the script");
}

bool LineReader::fill() {
  if (at_end_) return false;
  // The bytes still to be read move to the front to make room. Offsets from begin_ stay good,
  // which next() relies on for scanned; pointers into the buffer do not.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const long n = source_(buffer_.data() + end_, buffer_.size() - end_);
  if (n < 0) {
    // Kept before the message is built, which may change errno.
    const int error = errno;
    throw ScriptReadError("cannot read " + printable(name_) + ": " + errno_text(error));
  }
  if (n == 0) at_end_ = true;
  end_ += static_cast<std::size_t>(n);
  return n > 0;
}

std::optional<ScriptLine> LineReader::next() {
  if (given_back_) {
    std::optional<ScriptLine> line = std::move(given_back_);
    given_back_.reset();
    return line;
  }
  std::size_t scanned = 0;  // bytes of the line looked at so far
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const std::size_t held = end_ - begin_;
    const void* newline = std::memchr(start + scanned, '\n', held - scanned);
    const std::size_t length =
        newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - start) : held;
    // The limit is checked before more is read, so a line without end costs one buffer.
    if (length > MAX_LINE_BYTES + 1) {  // one more for a "\r"
      throw ScriptError(number_ + 1,
                        "a line holds at most " + std::to_string(MAX_LINE_BYTES) +
                            " bytes: " + quote(std::string_view(start, QUOTE_BYTES + 1)));
    }
    // Bytes left at the end without a newline make a last line, marked as not ended; a text that
    // ends in a newline yields no empty line after it.
    if (newline || (at_end_ && held > 0)) {
      std::string text(start, length);
      begin_ += newline ? length + 1 : length;
      ++number_;
      if (!text.empty() && text.back() == '\r') text.pop_back();
      if (number_ == 1 && text.starts_with(BYTE_ORDER_MARK)) text.erase(0, BYTE_ORDER_MARK.size());
      // The first check let one extra byte through for a "\r"; a line that used it for anything
      // else is refused here.
      if (text.size() > MAX_LINE_BYTES) {
        throw ScriptError(number_, "a line holds at most " + std::to_string(MAX_LINE_BYTES) +
                                       " bytes: " + quote(text));
      }
      if (const auto nul = text.find('\0'); nul != std::string::npos) {
        throw ScriptError(number_, "a NUL byte has no place in a script: " + quote(text));
      }
      return ScriptLine{number_, std::move(text), newline != nullptr};
    }
    if (at_end_) return std::nullopt;
    // The next search then starts at the new bytes.
    scanned = held;
    fill();
  }
}

void LineReader::unread(ScriptLine line) { given_back_ = std::move(line); }

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t first = line.find_first_not_of(SPACE, pos);
    if (first == std::string::npos) break;
    pos = line.find_first_of(SPACE, first);
    out.push_back(line.substr(first, pos - first));
    if (pos == std::string::npos) break;
  }
  return out;
}

// Spaces inside the rest are kept and those around it dropped: 'shot  my file ' with a count of 1
// gives 'my file'. When nothing follows the counted words, the result is empty.
std::string rest_after(const std::string& line, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count; ++i) {
    pos = line.find_first_not_of(" \t\r", pos);
    pos = line.find_first_of(" \t\r", pos);
    if (pos == std::string::npos) return {};
  }
  const std::size_t first = line.find_first_not_of(" \t\r", pos);
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::string without_comment(const std::string& line) { return line.substr(0, line.find('#')); }

}  // namespace buzz::script
