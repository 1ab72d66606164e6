// The data folder is checked against its manifest before the window opens: a damaged file, even
// one the game reads only when a game starts, stops the driver and the game with one line naming
// it and exit status 1.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver_process.hpp"
#include "data_check/manifest.hpp"

namespace buzz {
namespace {

namespace fs = std::filesystem;
using namespace script_testing;

// A fresh copy of the built data folder for one test to damage.
fs::path copy_of_data() {
  const fs::path data = temp_dir() / "data";
  fs::remove_all(data);
  fs::copy(BUZZ_DATA_DIR, data, fs::copy_options::recursive);
  return data;
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_text(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void cut_to(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }

void flip_middle_byte(const fs::path& file) {
  std::string bytes = read_text(file);
  bytes[bytes.size() / 2] ^= 0x01;
  write_text(file, bytes);
}

// Replaces manifest line `number` (from 1).
void replace_manifest_line(const fs::path& data, int number, const std::string& line) {
  std::istringstream in(read_text(data / "MANIFEST"));
  std::string out;
  int n = 0;
  for (std::string l; std::getline(in, l);) out += (++n == number ? line : l) + "\n";
  write_text(data / "MANIFEST", out);
}

// Keeps the manifest lines (numbered from 1) that `keep` says yes to, whole.
void keep_manifest_lines(const fs::path& data, const std::function<bool(int)>& keep) {
  std::istringstream in(read_text(data / "MANIFEST"));
  std::string out;
  int n = 0;
  for (std::string l; std::getline(in, l);) {
    if (keep(++n)) out += l + "\n";
  }
  write_text(data / "MANIFEST", out);
}

TEST(DataCheck, ADamagedDataFolderNamesTheFirstBadFileAndExitsWithOne) {
  // Every line but the head line lists a file.
  const std::string manifest = read_text(fs::path(BUZZ_DATA_DIR) / "MANIFEST");
  const int files = static_cast<int>(std::count(manifest.begin(), manifest.end(), '\n')) - 1;
  const std::string listed = std::to_string(files);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    std::string names;   // the file the message names, relative to the data folder
    std::string reason;  // and what is wrong with it
  };
  const Case cases[] = {
      {"a missing picture", [](const fs::path& d) { fs::remove(d / "images/curtain.jpg"); },
       "images/curtain.jpg", "is missing"},
      // A cut JPEG decodes, partly grey: as the walk mask it kept Zumi from ever moving.
      {"a truncated JPEG",
       [](const fs::path& d) {
         const auto f = d / "images/background_mask.jpg";
         cut_to(f, fs::file_size(f) / 2);
       },
       "images/background_mask.jpg", "bytes, the manifest says"},
      {"a truncated Ogg",
       [](const fs::path& d) {
         const auto f = d / "sounds/win.ogg";
         cut_to(f, fs::file_size(f) * 3 / 4);
       },
       "sounds/win.ogg", "bytes, the manifest says"},
      // A character frame is read only when a game starts; the check finds it at launch.
      {"a PNG missing its last bytes",
       [](const fs::path& d) {
         const auto f = d / "images/zumi_up_right3.png";
         cut_to(f, fs::file_size(f) - 12);
       },
       "images/zumi_up_right3.png", "bytes, the manifest says"},
      {"one byte flipped", [](const fs::path& d) { flip_middle_byte(d / "sounds/c4.ogg"); },
       "sounds/c4.ogg", "does not match its SHA-256"},
      {"a file that is now a folder",
       [](const fs::path& d) {
         fs::remove(d / "fonts/OFL.txt");
         fs::create_directory(d / "fonts/OFL.txt");
       },
       "fonts/OFL.txt", "is a folder, not a file"},
      {"a file that is now a link to itself",
       [](const fs::path& d) {
         fs::remove(d / "sounds/lose.ogg");
         fs::create_symlink("lose.ogg", d / "sounds/lose.ogg");
       },
       "sounds/lose.ogg", "is a loop of symbolic links"},
      {"a file that is now a fifo",
       [](const fs::path& d) {
         fs::remove(d / "images/curtain.jpg");
         ASSERT_EQ(mkfifo((d / "images/curtain.jpg").c_str(), 0644), 0);
       },
       "images/curtain.jpg", "is not a file"},
      {"no manifest", [](const fs::path& d) { fs::remove(d / "MANIFEST"); }, "MANIFEST",
       "No such file or directory"},
      {"an empty manifest", [](const fs::path& d) { write_text(d / "MANIFEST", ""); }, "MANIFEST",
       "lists no files"},
      {"a manifest cut in its last line",
       [](const fs::path& d) {
         const auto f = d / "MANIFEST";
         cut_to(f, fs::file_size(f) - 5);
       },
       "MANIFEST", "is cut short"},
      {"a size that is not a number",
       [](const fs::path& d) {
         replace_manifest_line(d, 3, std::string(64, 'a') + "  12x  images/curtain.jpg");
       },
       "MANIFEST", "line 3 is malformed: the size is not a whole number"},
      {"an uppercase hash",
       [](const fs::path& d) {
         replace_manifest_line(d, 5, std::string(64, 'A') + "  12  images/curtain.jpg");
       },
       "MANIFEST", "line 5 is malformed: the hash is not 64 lowercase hex digits"},
      // Lost lines would leave the files they listed unchecked: the head line counts and hashes
      // the rest.
      {"a manifest that lost its last lines",
       [](const fs::path& d) { keep_manifest_lines(d, [](int n) { return n <= 40; }); }, "MANIFEST",
       "lists 39 files, its first line says " + listed + ": lines are missing"},
      // As a manifest written before the head line was.
      {"a manifest that lost its first line",
       [](const fs::path& d) { keep_manifest_lines(d, [](int n) { return n > 1; }); }, "MANIFEST",
       "does not begin with the count and SHA-256 of its lines"},
      {"a manifest that lost one line in the middle",
       [](const fs::path& d) { keep_manifest_lines(d, [](int n) { return n != 30; }); }, "MANIFEST",
       "lists " + std::to_string(files - 1) + " files, its first line says " + listed +
           ": lines are missing"},
      {"a lost line and its count lowered by hand",
       [files](const fs::path& d) {
         keep_manifest_lines(d, [](int n) { return n != 30; });
         std::string text = read_text(d / "MANIFEST");
         text.replace(0, text.find("  sha256"), "count " + std::to_string(files - 1));
         write_text(d / "MANIFEST", text);
       },
       "MANIFEST", "does not match the SHA-256 of its lines on its first line"},

      {"one space between the fields",
       [](const fs::path& d) {
         replace_manifest_line(d, 2, std::string(64, 'a') + " 12 images/curtain.jpg");
       },
       "MANIFEST", "line 2 is malformed: expected"},
      // The manifest may not send the check outside the data folder.
      {"a path out of the folder",
       [](const fs::path& d) {
         replace_manifest_line(d, 4, std::string(64, 'a') + "  12  ../../etc/hostname");
       },
       "MANIFEST", "line 4 is malformed: the path must be relative and inside the data folder"},
      {"an absolute path",
       [](const fs::path& d) {
         replace_manifest_line(d, 4, std::string(64, 'a') + "  12  /etc/hostname");
       },
       "MANIFEST", "line 4 is malformed: the path must be relative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = copy_of_data();
    c.damage(data);
    const RunResult r = run_script_on(data, "frames 1\nstate\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.states.empty());
    // One line, naming the file with its folder, and the reason.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find((data / c.names).string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
}

TEST(DataCheck, FilesTheManifestDoesNotListAreLeftAlone) {
  const fs::path data = copy_of_data();
  write_text(data / "images/notes.txt", "my sketches for a new curtain");
  write_text(data / "README", "unrelated");
  const RunResult r = run_script_on(data, "frames 1\nstate\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.states.size(), 1u);
}

// The browser's data comes without the sharp pictures: a check that leaves their folder out passes
// without it, and still finds a damaged file anywhere else and a manifest that lost their lines.
TEST(DataCheck, AFolderLeftOutNeedNotBeThereButTheRestIsChecked) {
  const fs::path data = copy_of_data();
  fs::remove_all(data / "images@2x");
  EXPECT_NE(verify_data_dir(data), std::nullopt) << "the whole check misses the folder";
  const auto left_out = verify_data_dir(data, 1, "images@2x");
  EXPECT_EQ(left_out, std::nullopt) << *left_out;
  // "images" is not "images@2x": the plain pictures are checked.
  flip_middle_byte(data / "images/curtain.jpg");
  const auto damaged = verify_data_dir(data, 1, "images@2x");
  ASSERT_TRUE(damaged.has_value());
  EXPECT_NE(damaged->find("curtain.jpg"), std::string::npos) << *damaged;
  fs::remove_all(data);
  const fs::path cut = copy_of_data();
  keep_manifest_lines(cut, [](int number) { return number != 2; });
  EXPECT_NE(verify_data_dir(cut, 1, "images@2x"), std::nullopt);
  fs::remove_all(cut);
}

// The browser's sharp pictures arrive after the rest, in a package of their own: their folder is
// checked alone against the manifest before the game draws with it.
TEST(DataCheck, AFolderCheckedAloneNamesItsFirstBadFileAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    std::string folder;
    std::optional<std::string> names;  // the file the answer names, from the data folder
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"intact", [](const fs::path&) {}, "images@2x", std::nullopt, ""},
      {"a damaged file outside it",
       [](const fs::path& d) { flip_middle_byte(d / "images/curtain.jpg"); }, "images@2x",
       std::nullopt, ""},
      {"the rest of the data missing",
       [](const fs::path& d) {
         fs::remove_all(d / "sounds");
         fs::remove_all(d / "images");
       },
       "images@2x", std::nullopt, ""},
      {"a damaged file in it",
       [](const fs::path& d) { flip_middle_byte(d / "images@2x/curtain.jpg"); }, "images@2x",
       "images@2x/curtain.jpg", "does not match its SHA-256"},
      {"a file of it missing",
       [](const fs::path& d) { fs::remove(d / "images@2x/curtain.jpg"); }, "images@2x",
       "images@2x/curtain.jpg", ""},
      {"the manifest edited",
       [](const fs::path& d) { keep_manifest_lines(d, [](int n) { return n != 2; }); },
       "images@2x", "MANIFEST", "lines are missing"},
      {"a folder the manifest does not list", [](const fs::path&) {}, "images@3x", "MANIFEST",
       "lists none of the files looked for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = copy_of_data();
    c.damage(data);
    const auto problem = verify_data_folder(data, c.folder);
    if (!c.names) {
      EXPECT_EQ(problem, std::nullopt) << *problem;
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find((data / *c.names).string()), std::string::npos) << *problem;
      EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
    }
    fs::remove_all(data);
  }
}

TEST(DataCheck, TheManifestListsEveryForgedFileWithItsSize) {
  std::set<std::string> on_disk;
  for (const char* folder : {"images", "images@2x", "sounds", "fonts"}) {
    for (const auto& item : fs::recursive_directory_iterator(fs::path(BUZZ_DATA_DIR) / folder)) {
      if (item.is_regular_file()) {
        on_disk.insert(item.path().lexically_relative(BUZZ_DATA_DIR).generic_string());
      }
    }
  }
  std::set<std::string> listed;
  std::istringstream manifest(read_text(fs::path(BUZZ_DATA_DIR) / "MANIFEST"));
  std::string head;
  std::getline(manifest, head);
  EXPECT_EQ(head.rfind("count " + std::to_string(on_disk.size()) + "  sha256 ", 0), 0u) << head;
  std::string previous;
  for (std::string hash, size, path; manifest >> hash >> size >> path;) {
    EXPECT_LT(previous, path) << "the manifest is sorted by path";
    EXPECT_EQ(std::to_string(fs::file_size(fs::path(BUZZ_DATA_DIR) / path)), size) << path;
    listed.insert(path);
    previous = path;
  }
  EXPECT_EQ(listed, on_disk);
  // The frames read only when a game starts are among them.
  EXPECT_TRUE(listed.count("images/zumi_down_left1.png"));
  EXPECT_TRUE(listed.count("images/gnatling_brown_right_fly4.png"));
  EXPECT_TRUE(listed.count("images@2x/curtain.jpg"));
}

TEST(DataCheck, AFileTheSystemProvidesNeedsOnlyToBeThere) {
  // Debian's package links the font to fonts-comfortaa's and lists it as `system`: an update of
  // that package (other bytes, another size) must not stop the game, a font gone must.
  struct Case {
    const char* what;
    bool system;  // the font's manifest line
    std::function<void(const fs::path& data, const fs::path& elsewhere)> set_up;
    std::string said;  // the check's answer, or nothing when it passes
  };
  const auto link_to = [](const fs::path& target) {
    return [target](const fs::path& d, const fs::path&) {
      fs::remove(d / "fonts/wellwaitfree.ttf");
      fs::create_symlink(target, d / "fonts/wellwaitfree.ttf");
    };
  };
  const auto updated = [](const fs::path& d, const fs::path& elsewhere) {
    std::string font = read_text(d / "fonts/wellwaitfree.ttf");
    font[font.size() / 2] ^= 0x01;
    write_text(elsewhere / "Comfortaa-Bold.ttf", font + "a newer version");
    fs::remove(d / "fonts/wellwaitfree.ttf");
    fs::create_symlink(elsewhere / "Comfortaa-Bold.ttf", d / "fonts/wellwaitfree.ttf");
  };
  const std::vector<Case> cases{
      {"linked to the same bytes", true,
       link_to(fs::path(BUZZ_DATA_DIR) / "fonts/wellwaitfree.ttf"), ""},
      {"its package updated", true, updated, ""},
      {"its package removed", true, link_to("/nonexistent/Comfortaa-Bold.ttf"),
       "fonts/wellwaitfree.ttf is missing"},
      {"a folder in its place", true, link_to(fs::temp_directory_path()),
       "fonts/wellwaitfree.ttf is a folder, not a file"},
      // The mark, not the link, is what lets other bytes through.
      {"updated behind a link the manifest does not mark", false, updated,
       "fonts/wellwaitfree.ttf has "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = copy_of_data();
    const fs::path elsewhere = data.parent_path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::vector<ManifestEntry> entries = list_data_files(data, {"images", "sounds", "fonts"});
    for (ManifestEntry& e : entries) e.system = c.system && e.path == "fonts/wellwaitfree.ttf";
    const std::string manifest = manifest_text(entries);
    EXPECT_EQ(manifest.find("\nsystem  fonts/wellwaitfree.ttf\n") != std::string::npos, c.system);
    write_text(data / "MANIFEST", manifest);
    c.set_up(data, elsewhere);
    const auto problem = verify_data_dir(data, 2);
    if (c.said.empty()) {
      EXPECT_EQ(problem, std::nullopt) << *problem;
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find(c.said), std::string::npos) << *problem;
    }
    fs::remove_all(elsewhere);
    fs::remove_all(data);
  }
  // A system line is held to the same paths as every other.
  const fs::path data = copy_of_data();
  write_text(data / "MANIFEST", manifest_text({ManifestEntry{"../../etc/passwd", 0, "", true}}));
  const auto problem = verify_data_dir(data);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("line 2 is malformed: the path must be relative"), std::string::npos)
      << *problem;
  fs::remove_all(data);
}

TEST(DataCheck, NoVerifyLetsAHandEditedPictureThrough) {
  const fs::path data = copy_of_data();
  // Paint the menu's top-left corner magenta, as someone touching up the picture would.
  const std::string menu = (data / "images/main_menu.jpg").string();
  SDL_Surface* picture = IMG_Load(menu.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  const SDL_Rect corner{0, 0, 40, 40};
  SDL_FillRect(picture, &corner, SDL_MapRGB(picture->format, 255, 0, 255));
  ASSERT_EQ(IMG_SaveJPG(picture, menu.c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(picture);

  const RunResult checked = run_script_on(data, "frames 1\n");
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.err.find("images/main_menu.jpg"), std::string::npos) << checked.err;

  const fs::path shot = shots_dir() / "edited.png";
  const RunResult r = run_script_on(data, "frames 2\nshot edited.png\n", {"--no-verify"});
  ASSERT_EQ(r.status, 0) << r.err;
  SDL_Surface* drawn = IMG_Load(shot.c_str());
  ASSERT_NE(drawn, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  ASSERT_NE(rgba, nullptr);
  const auto* px = static_cast<const Uint8*>(rgba->pixels) + 10 * rgba->pitch + 10 * 4;
  // The edited picture is what the menu shows (JPEG keeps the colour within a few steps).
  EXPECT_GT(px[0], 230);
  EXPECT_LT(px[1], 25);
  EXPECT_GT(px[2], 230);
  SDL_FreeSurface(rgba);
}

// Any number of threads checks the files in parallel; the answer is the one a single thread gives:
// the first damaged file in the manifest's order.
TEST(DataCheck, ThreadsNameTheFirstDamagedFileInTheManifestsOrder) {
  const fs::path data = copy_of_data();
  const std::string early = "images/background.jpg";
  const std::string late = "sounds/win.ogg";
  flip_middle_byte(data / late);
  const auto late_only = verify_data_dir(data, 1);
  ASSERT_TRUE(late_only.has_value());
  EXPECT_NE(late_only->find(late), std::string::npos) << *late_only;
  flip_middle_byte(data / early);
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    const auto problem = verify_data_dir(data, threads);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(early), std::string::npos) << *problem;
  }
  fs::remove_all(data);
  EXPECT_EQ(verify_data_dir(BUZZ_DATA_DIR, 3), std::nullopt);
}

// The game itself checks before its window is shown: beside its start, on threads of its own,
// and it waits for the answer before the window is shown or any other failure is said. It reads
// the data in the working folder, so it runs inside the damaged copy; the deadline ends it should
// it ever go on to play instead.
TEST(DataCheck, TheGameStopsOnADamagedFolderBeforeItsWindowOpens) {
  const char* const damaged[] = {
      // Loaded only when a game starts, or after the menu is up.
      "images/gnatling_pink_left_fly2.png",
      // The menu's own picture and the window's icon, loaded before the first frame: a cut file
      // may fail to decode before the check is done, and the check still speaks for it.
      "images/main_menu.jpg",
      "images/gnatling_blue_left_fly1.png",
  };
  for (const char* name : damaged) {
    SCOPED_TRACE(name);
    const fs::path data = copy_of_data();
    const auto file = data / name;
    cut_to(file, fs::file_size(file) / 3);
    const Ended ended = run_program({BUZZ_GAME_EXE, "--data", data.string()}, std::nullopt,
                                    {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                                    std::chrono::seconds(60));
    const std::string& out = ended.out;
    ASSERT_TRUE(ended.exited) << ended.how() << ": " << out;
    EXPECT_EQ(ended.code, 1) << out;
    EXPECT_EQ(out.rfind("buzzabout: damaged data: ", 0), 0u) << out;
    EXPECT_NE(out.find(name), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one line: " << out;
  }
}

}  // namespace
}  // namespace buzz
