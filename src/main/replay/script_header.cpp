/*
 * Reads what a recording says of its origin and compares it with the running program. read_header
 * takes the comment lines off the top of the reader and has read_field pick out the fields;
 * header_mismatches turns differences into messages, and manifest_sha256 supplies a data hash to
 * compare. A missing or unknown value leads to no message, not to an error.
 */
#include "replay/script_header.hpp"

#include <charconv>

#include "data_check/manifest.hpp"
#include "replay/script_text.hpp"

namespace buzz::script {

namespace {

// A field is exactly three words: '# seed: 7' counts, '#seed: 7' does not.
void read_field(const std::vector<std::string>& w, ScriptHeader& header) {
  if (w.size() != 3 || w[0] != "#") return;
  if (w[1] == "version:") {
    header.version = w[2];
  } else if (w[1] == "data:") {
    header.data = w[2];
  } else if (w[1] == "seed:") {
    std::uint32_t seed = 0;
    const char* end = w[2].data() + w[2].size();
    // The number must fill the whole word and fit 32 bits, so '12x' is passed over.
    if (auto [ptr, ec] = std::from_chars(w[2].data(), end, seed); ec == std::errc{} && ptr == end) {
      header.seed = seed;
    }
  }
}

}  // namespace

ScriptHeader read_header(LineReader& reader) {
  ScriptHeader header;
  while (std::optional<ScriptLine> line = reader.next()) {
    const std::vector<std::string> w = words(line->text);
    if (!w.empty() && w[0][0] != '#') {
      reader.unread(std::move(*line));
      break;
    }
    if (line->number == 1) header.replay = line->text.starts_with(REPLAY_MARK);
    if (line->number > HEADER_LINES) break;
    read_field(w, header);
  }
  return header;
}

std::vector<std::string> header_mismatches(const ScriptHeader& header, const std::string& version,
                                           const std::string& data) {
  std::vector<std::string> out;
  if (header.version && *header.version != version) {
    out.push_back("this replay was recorded by version " + quote(*header.version) + ", this is " +
                  version + "; it may play differently");
  }
  if (header.data && *header.data != data && *header.data != "unknown" && data != "unknown") {
    out.push_back("this replay was recorded with other game data (MANIFEST sha256 " +
                  quote(*header.data) + ", here " + data + "); it may play differently");
  }
  return out;
}

std::string manifest_sha256(const std::filesystem::path& data_dir) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(data_dir / MANIFEST_FILE, ec)) return "unknown";
  try {
    return file_sha256(data_dir / MANIFEST_FILE);
  } catch (const std::exception&) {
    return "unknown";
  }
}

}  // namespace buzz::script
