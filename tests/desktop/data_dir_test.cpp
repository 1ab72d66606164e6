// The search for the game's data: --data, BUZZABOUT_DATA, the installed folder relative to the
// program (two layouts), the build tree, decoys and nothing at all, on real folders.
#include "data_dir.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "test_folder.hpp"

namespace buzz {
namespace {

namespace fs = std::filesystem;

// The files the search checks, plus one more the game reads, so a fixture looks like real data.
void make_data(const fs::path& dir) {
  // The search reports the first fault it meets, and the message tests below count on the font
  // being the first file it misses.
  for (const char* name : {"fonts/wellwaitfree.ttf", "images/main_menu.jpg",
                           "images/background_mask.jpg", "sounds/win.ogg", "sounds/lose.ogg"}) {
    // An ofstream does not make folders and fails without a word, so the parent has to be there
    // first. Making a folder that already exists is no error, which matters as several names share
    // one.
    fs::create_directories((dir / name).parent_path());
    // One byte is neither a font, a picture nor a sound, yet these folders are accepted: the
    // search judges that files are there and of the right kind, not what they hold.
    std::ofstream(dir / name) << "x";
  }
}

// What a stray working folder or a half-removed install may hold: the folders, not the files.
void make_decoy(const fs::path& dir) {
  // With all three folders present, a decoy passes the folder checks and is turned down only at
  // the first required file.
  for (const char* sub : {"images", "sounds", "fonts"}) fs::create_directories(dir / sub);
}

// CMakeCache.txt is the mark of a build tree. Without it the search does not even list the data
// folder under that root among the places tried.
void make_build_root(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "CMakeCache.txt") << "# a build tree\n";
}

// Gives each test a root of its own; the layouts and lookups are all built below it, so no real
// install on the machine can be found by mistake.
class DataSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::test_folder();
  }

  fs::path root_;
};

// The usual layouts: /usr/local/bin with share/buzzabout, the games layout, and the build tree
// as CMake lays it out (the game in src/main, the data in data/).
DataLookup usr_local(const fs::path& root) {
  // The first two values are the flag and the variable, both unset. The rest are the program's
  // folder, the installed data relative to it, the build root relative to it, and the data
  // relative to that root. Here usr/local/bin/ with ../share/buzzabout gives
  // usr/local/share/buzzabout, and ../.. gives usr, which no case marks as a build tree.
  return {std::nullopt,         std::nullopt, root / "usr/local/bin/",
          "../share/buzzabout", "../..",      "data"};
}
DataLookup games(const fs::path& root) {
  // From usr/games/ the installed data is usr/share/games/buzzabout, while ../.. is the fixture's
  // root itself. That is why a case can put a bare data folder there and expect it to be passed
  // over.
  return {std::nullopt, std::nullopt, root / "usr/games/", "../share/games/buzzabout",
          "../..",      "data"};
}
DataLookup build_tree(const fs::path& root) {
  // From b/src/main/ the build root is b and its data b/data. The installed place comes out as
  // b/src/share/buzzabout, an odd spot that lets one case hold both kinds of data.
  return {std::nullopt, std::nullopt, root / "b/src/main/", "../share/buzzabout", "../..", "data"};
}

// The layout and the lookup are functions because the table is built before any test has a root;
// they are called with it once SetUp has run.
struct SearchCase {
  const char* name;
  std::function<void(const fs::path& root)> lay_out;
  std::function<DataLookup(const fs::path& root)> lookup;
  const char* found;               // relative to the fixture's root; null when nothing is found
  std::vector<std::string> tried;  // origins, in order
};
// What gtest prints for a case, and CTest puts in the test's name: its name, not its bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from DataSearchTest.
class DataSearchTable : public DataSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(DataSearchTable, FindsTheFirstFolderHoldingTheGame) {
  const SearchCase& c = GetParam();
  // The folders must be on disk before the search, which looks at the real file system.
  c.lay_out(root_);
  const DataSearch search = find_data_dir(c.lookup(root_));
  if (c.found == nullptr) {
    // The message is evaluated only when the expectation fails, which is just when there is a
    // value to read.
    EXPECT_FALSE(search.found.has_value()) << *search.found;
  } else {
    ASSERT_TRUE(search.found.has_value());
    // Paths compare piece by piece without resolving "..", so this also demands that the search
    // hands back a tidy path: usr/local/share/buzzabout, not usr/local/bin/../share/buzzabout.
    EXPECT_EQ(*search.found, (root_ / c.found).lexically_normal());
  }
  std::vector<std::string> origins;
  for (const DataPlace& place : search.tried) origins.push_back(place.origin);
  // Comparing the whole list checks order and also where the search stopped: a hit in the
  // installed folder must leave no "build tree" entry behind it.
  EXPECT_EQ(origins, c.tried);
}

// Leaves the root empty. With build_tree this means no CMakeCache.txt either, so only the
// installed place is tried.
const auto nothing = [](const fs::path&) {};

// A flag or variable that is set is the sole place tried, good or bad, and the flag beats the
// variable. Otherwise the installed folder comes first, then the build tree if its root is marked
// as one.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DataSearchTable,
    ::testing::Values(
        SearchCase{"usr_local",
                   [](const fs::path& r) { make_data(r / "usr/local/share/buzzabout"); },
                   usr_local,
                   "usr/local/share/buzzabout",
                   {"installed"}},
        SearchCase{"games_layout",
                   [](const fs::path& r) { make_data(r / "usr/share/games/buzzabout"); },
                   games,
                   "usr/share/games/buzzabout",
                   {"installed"}},
        SearchCase{"games_layout_ignores_the_plain_share_folder",
                   [](const fs::path& r) { make_data(r / "usr/share/buzzabout"); },
                   games,
                   nullptr,
                   {"installed"}},
        SearchCase{"build_tree",
                   [](const fs::path& r) {
                     // Both steps are needed: the mark gets b looked at, the data gets it
                     // accepted.
                     make_build_root(r / "b");
                     make_data(r / "b/data");
                   },
                   build_tree,
                   "b/data",
                   {"installed", "build tree"}},
        SearchCase{"installed_comes_before_the_build_tree",
                   [](const fs::path& r) {
                     make_build_root(r / "b");
                     make_data(r / "b/data");
                     // Relative to b/src/main/ this is the installed place, so both candidates are
                     // good and only their order decides.
                     make_data(r / "b/src/share/buzzabout");
                   },
                   build_tree,
                   "b/src/share/buzzabout",
                   {"installed"}},
        SearchCase{"data_without_a_build_tree_is_not_looked_at",
                   [](const fs::path& r) { make_data(r / "data"); },
                   games,
                   nullptr,
                   {"installed"}},
        SearchCase{"installed_decoy_is_skipped",
                   [](const fs::path& r) {
                     // The installed place has the right folders but no files, so the search has
                     // to go on to the build tree and list both.
                     make_decoy(r / "b/src/share/buzzabout");
                     make_build_root(r / "b");
                     make_data(r / "b/data");
                   },
                   build_tree,
                   "b/data",
                   {"installed", "build tree"}},
        SearchCase{"folder_missing_one_file_is_a_decoy",
                   [](const fs::path& r) {
                     make_data(r / "usr/local/share/buzzabout");
                     // A complete set less one file shows that a single gap is enough to turn a
                     // folder down.
                     fs::remove(r / "usr/local/share/buzzabout/sounds/win.ogg");
                   },
                   usr_local,
                   nullptr,
                   {"installed"}},
        SearchCase{"flag",
                   [](const fs::path& r) {
                     make_data(r / "mine");
                     make_data(r / "usr/local/share/buzzabout");
                   },
                   [](const fs::path& r) {
                     DataLookup l = usr_local(r);
                     l.flag = r / "mine";
                     // The variable names good data too, so finding mine proves that the flag
                     // wins, not merely that it works.
                     l.env = r / "usr/local/share/buzzabout";
                     return l;
                   },
                   "mine",
                   {"--data"}},
        SearchCase{"wrong_flag_is_not_replaced_by_the_installed_data",
                   [](const fs::path& r) { make_data(r / "usr/local/share/buzzabout"); },
                   [](const fs::path& r) {
                     DataLookup l = usr_local(r);
                     // Nothing is ever made at this path, while the installed data is good.
                     // Falling back to it would hide the player's typing mistake.
                     l.flag = r / "typo";
                     return l;
                   },
                   nullptr,
                   {"--data"}},
        SearchCase{"variable",
                   [](const fs::path& r) {
                     make_data(r / "mine");
                     make_data(r / "usr/local/share/buzzabout");
                   },
                   [](const fs::path& r) {
                     DataLookup l = usr_local(r);
                     l.env = r / "mine";
                     return l;
                   },
                   "mine",
                   {"BUZZABOUT_DATA"}},
        SearchCase{"variable_pointing_at_a_decoy",
                   [](const fs::path& r) { make_decoy(r / "mine"); },
                   [](const fs::path& r) {
                     DataLookup l = usr_local(r);
                     // As with the flag, a variable that leads nowhere useful ends the search
                     // instead of passing it on.
                     l.env = r / "mine";
                     return l;
                   },
                   nullptr,
                   {"BUZZABOUT_DATA"}},
        SearchCase{"empty_flag_and_variable_count_as_unset",
                   [](const fs::path& r) { make_data(r / "usr/local/share/buzzabout"); },
                   [](const fs::path& r) {
                     DataLookup l = usr_local(r);
                     // The optional now holds a path with no text, which is not the same as
                     // nullopt; the search has to test for both.
                     l.flag = fs::path();
                     l.env = fs::path();
                     return l;
                   },
                   "usr/local/share/buzzabout",
                   {"installed"}},
        SearchCase{"none", nothing, build_tree, nullptr, {"installed"}},
        SearchCase{"program_folder_unknown",
                   nothing,
                   [](const fs::path& r) {
                     DataLookup l = usr_local(r);
                     // The installed place and the build root are both relative to the program's
                     // folder, so without it there is nothing to try and the list stays empty.
                     l.exe_dir.clear();
                     return l;
                   },
                   nullptr,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataSearchTest, NothingFoundNamesEveryPlaceTriedOnOneLine) {
  // The mark is what brings the second place into the message; the decoy below then gives it a
  // different reason from the first.
  make_build_root(root_ / "b");
  make_decoy(root_ / "b/data");
  const DataSearch search = find_data_dir(build_tree(root_));
  ASSERT_FALSE(search.found.has_value());
  const std::string line = data_not_found_message(search);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // The whole text is compared, so it fixes the order of the places and the form of each entry:
  // path, origin, reason. The installed folder does not exist at all, hence plain "missing"; the
  // build tree has its folders, hence the name of the first absent file.
  EXPECT_EQ(line, "cannot find the game's data; looked in " +
                      (root_ / "b/src/share/buzzabout").string() + " (installed: missing), " +
                      (root_ / "b/data").string() +
                      " (build tree: fonts/wellwaitfree.ttf is missing)");
}

// A folder named with --data that will not do says why on the one line: the folder itself, which
// of its three folders, or which required file, and what is wrong with it.
TEST_F(DataSearchTest, AFolderThatWillNotDoSaysWhy) {
  // lay_out is handed a path where nothing exists yet, and decides itself whether it becomes a
  // folder, a file or a link.
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> lay_out;
    std::string why;
  };
  // Most cases start from complete data and break one thing, so the reason can come only from
  // that. They go from the folder itself to its three folders and then to the required files.
  const Case cases[] = {
      {"nothing there", [](const fs::path&) {}, "missing"},
      {"a file", [](const fs::path& d) { std::ofstream(d) << "x"; }, "not a folder"},
      {"a link to itself", [](const fs::path& d) { fs::create_symlink(d, d); },
       "a loop of symbolic links"},
      {"no sounds folder",
       [](const fs::path& d) {
         make_data(d);
         fs::remove_all(d / "sounds");
       },
       "sounds/ is missing"},
      {"images is a file",
       [](const fs::path& d) {
         make_data(d);
         // The folder has to go, files and all, before a plain file can take its name.
         fs::remove_all(d / "images");
         std::ofstream(d / "images") << "x";
       },
       "images/ is not a folder"},
      {"a required file missing",
       [](const fs::path& d) {
         make_data(d);
         fs::remove(d / "images/main_menu.jpg");
       },
       "images/main_menu.jpg is missing"},
      {"a required file that is a folder",
       [](const fs::path& d) {
         make_data(d);
         // The file is removed first because a folder cannot be created over it.
         fs::remove(d / "sounds/win.ogg");
         fs::create_directory(d / "sounds/win.ogg");
       },
       "sounds/win.ogg is a folder, not a file"},
      {"a required file that is a loop of links",
       [](const fs::path& d) {
         make_data(d);
         fs::remove(d / "fonts/wellwaitfree.ttf");
         // A relative link is resolved from the folder it lies in, so this one, inside fonts/,
         // points at itself.
         fs::create_symlink("wellwaitfree.ttf", d / "fonts/wellwaitfree.ttf");
       },
       "fonts/wellwaitfree.ttf is a loop of symbolic links"},
      {"two links that point at each other",
       [](const fs::path& d) {
         make_data(d);
         fs::remove(d / "images/background_mask.jpg");
         // Each link names the other within images/, a loop of two steps where neither link points
         // at itself.
         fs::create_symlink("mask_b.jpg", d / "images/background_mask.jpg");
         fs::create_symlink("background_mask.jpg", d / "images/mask_b.jpg");
       },
       "images/background_mask.jpg is a loop of symbolic links"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new number for each case, data1, data2 and so on, keeps what one case left behind out of
    // the next.
    const fs::path dir = root_ / ("data" + std::to_string(++n));
    c.lay_out(dir);
    // The reason is asked for directly first, then through the search below, so a failure tells
    // whether the check or the message is at fault.
    EXPECT_EQ(why_not_game_data(dir), c.why);
    DataLookup lookup = usr_local(root_);
    // Naming the folder by flag makes it the one place tried, so the message holds exactly one
    // entry.
    lookup.flag = dir;
    const DataSearch search = find_data_dir(lookup);
    EXPECT_FALSE(search.found.has_value());
    EXPECT_EQ(data_not_found_message(search), "cannot find the game's data; looked in " +
                                                  dir.string() + " (--data: " + c.why + ")");
  }
  // The counterpart to the cases above: complete data must give no reason at all, or a check that
  // refused everything would pass.
  make_data(root_ / "good");
  EXPECT_EQ(why_not_game_data(root_ / "good"), std::nullopt);
}

TEST_F(DataSearchTest, NothingToTryAsksForTheFlag) {
  DataLookup lookup = games(root_);
  // With flag and variable unset too, no place is left to name, and the message has to tell the
  // player which option to use instead.
  lookup.exe_dir.clear();
  EXPECT_NE(data_not_found_message(find_data_dir(lookup)).find("--data DIR"), std::string::npos);
}

}  // namespace
}  // namespace buzz
