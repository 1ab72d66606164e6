// The careful files of system/files.hpp, on the system the tests run on: natively for the
// POSIX implementation, under Wine for the Windows one (scripts/test-windows.sh).
#include "system/files.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "system/paths.hpp"
#include "test_folder.hpp"

namespace buzz {
namespace {

namespace fs = std::filesystem;

// Runs the descriptor-based file calls and the Folder class against a real folder, and checks the
// results through plain standard streams, so that a fault in the code under test cannot hide
// itself. SetUp makes dir_ under a Cyrillic name, which puts every path in these tests through the
// non-ASCII handling. A test usually opens a descriptor, hands it to write_and_close, then
// compares the file's bytes using read. Where an exact errno is expected from a refused call,
// errno is set to 0 first, so a value left by an earlier call cannot pass for the answer.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // A name out of ASCII, inside the test's own folder.
    dir_ = test_support::test_folder() / path_from_utf8("проба");
    fs::create_directories(dir_);
  }

  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened also reads as an empty string, so compare with non-empty text
    // to prove that the file is there.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write(const fs::path& file, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the next call looks at it.
    std::ofstream(file, std::ios::binary) << text;
  }
  // Writes through a descriptor and closes it; the errno of the first failure, or 0.
  static int write_and_close(int fd, const std::string& text) {
    const int error = write_all(fd, text);
    // Closed even after a failed write, so the descriptor does not leak; the write's error still
    // takes precedence.
    const int closed = close_file(fd);
    return error != 0 ? error : closed;
  }
  // A symbolic link, where the system lets this process make one.
  static bool link(const fs::path& target, const fs::path& at) {
    std::error_code ec;
    // The error_code form turns a refused link into false instead of an exception, which lets the
    // caller skip its check.
    fs::create_symlink(target, at, ec);
    return !ec;
  }

  fs::path dir_;
};

TEST_F(Files, ANewFileHoldsTheBytesAsWrittenAndIsNeverMadeTwice) {
  const fs::path file = dir_ / "new.txt";
  // The length is given because the text holds a zero byte: 9 + 10 + 1 + 4 = 24. Without it the
  // string would end after 19 bytes and the tail would go untested.
  const std::string bytes("line one\nline two\r\n\0tail", 24);
  const int fd = create_new_file(file);
  ASSERT_GE(fd, 0) << errno_text(errno);
  ASSERT_EQ(write_and_close(fd, bytes), 0);
  EXPECT_EQ(read(file), bytes);  // no line end turned into another

  errno = 0;
  EXPECT_EQ(create_new_file(file), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(read(file), bytes);
}

TEST_F(Files, ANewFileIsNeverMadeThroughALink) {
  const fs::path target = dir_ / "target.txt";
  write(target, "the player's file");
  // Never created: a call that followed the dangling link would make this file, which the last
  // check would notice.
  const fs::path dangling_target = dir_ / "nowhere.txt";
  if (!link(target, dir_ / "to-target") || !link(dangling_target, dir_ / "dangling")) {
    GTEST_SKIP() << "this system gives the tests no symbolic links";
  }
  for (const char* name : {"to-target", "dangling"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(create_new_file(dir_ / name), -1);
  }
  EXPECT_EQ(read(target), "the player's file");
  EXPECT_FALSE(fs::exists(dangling_target));
}

TEST_F(Files, AFileThePlayerNamedIsMadeOrEmptied) {
  const fs::path file = dir_ / "session.buzz";
  // The second text is shorter on purpose: written over the 22 old bytes without emptying them, it
  // would read back as "shortg first recording".
  for (const std::string text : {"a long first recording", "short"}) {
    const int fd = create_or_replace_file(file);
    ASSERT_GE(fd, 0) << errno_text(errno);
    ASSERT_EQ(write_and_close(fd, text), 0);
    EXPECT_EQ(read(file), text);
  }
}

TEST_F(Files, ReadingGivesTheBytesThenTheEnd) {
  const fs::path file = dir_ / "script.txt";
  write(file, "frames 2\r\nstate\n");
  const int fd = open_to_read(file);
  ASSERT_GE(fd, 0) << errno_text(errno);
  char buffer[64];
  std::string got;
  // Five bytes at a time makes the 16-byte text need several reads. An error ends the loop just as
  // the end of the file does, and then shows as missing text in the comparison below.
  for (long n; (n = read_some(fd, buffer, 5)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(close_file(fd), 0);
  EXPECT_EQ(got, "frames 2\r\nstate\n");

  errno = 0;
  EXPECT_EQ(open_to_read(dir_ / "missing.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(Files, FoldersAreMadeWholeAndAFileInTheWayIsSaid) {
  EXPECT_EQ(make_folders(dir_ / "a" / "b" / "c"), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
  EXPECT_EQ(make_folders(dir_ / "a" / "b"), 0);  // already there

  write(dir_ / "file", "");
  // A plain file under the wanted name must give ENOTDIR, not EEXIST or the success that an
  // existing folder gets.
  EXPECT_EQ(make_folders(dir_ / "file"), ENOTDIR);
  EXPECT_NE(make_folders(dir_ / "file" / "below"), 0);
}

TEST_F(Files, AFolderMakesAndEmptiesOnlyItsOwnFiles) {
  Folder folder(dir_);
  ASSERT_EQ(folder.error(), 0);

  const int fd = folder.create_new("shot.png", 0644);
  ASSERT_GE(fd, 0) << errno_text(errno);
  ASSERT_EQ(write_and_close(fd, "first picture"), 0);
  EXPECT_EQ(read(dir_ / "shot.png"), "first picture");
  errno = 0;
  EXPECT_EQ(folder.create_new("shot.png"), -1);
  EXPECT_EQ(errno, EEXIST);

  const int again = folder.reopen_empty("shot.png");
  ASSERT_GE(again, 0) << errno_text(errno);
  ASSERT_EQ(write_and_close(again, "2nd"), 0);
  EXPECT_EQ(read(dir_ / "shot.png"), "2nd");

  folder.remove("shot.png");
  EXPECT_FALSE(fs::exists(dir_ / "shot.png"));

  write(dir_ / "kept.txt", "someone else's");
  // Without links only this last check is dropped; the rest of the test has already run, so there
  // is no skip.
  if (link(dir_ / "kept.txt", dir_ / "link.png")) {
    EXPECT_EQ(folder.reopen_empty("link.png"), -1);
    EXPECT_EQ(read(dir_ / "kept.txt"), "someone else's");
  }
}

TEST_F(Files, AFolderThatIsNotThereOrNotAFolderSaysWhy) {
  write(dir_ / "file", "");
  // The constructor reports a failure through error() rather than by throwing, so callers have to
  // ask before using the folder.
  EXPECT_EQ(Folder(dir_ / "missing").error(), ENOENT);
  EXPECT_EQ(Folder(dir_ / "file").error(), ENOTDIR);
}

TEST_F(Files, NamesInCyrillicReachTheSystemWhole) {
  // A path made from UTF-8 text, a file written and read back through each way in, and the
  // folder's listing giving the same text back.
  const fs::path folder = dir_ / path_from_utf8("Игры «Жужжалка»");
  ASSERT_EQ(make_folders(folder), 0);
  const fs::path file = folder / path_from_utf8("запись.buzz");

  const int fd = create_new_file(file);
  ASSERT_GE(fd, 0) << errno_text(errno);
  ASSERT_EQ(write_and_close(fd, "привет"), 0);
  std::FILE* stream = open_stream(file, "rb");
  ASSERT_NE(stream, nullptr);
  // Zeroed so that the 12 bytes read (six letters of two bytes each) end in a terminator when
  // compared as a string.
  char buffer[32] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, stream), std::string("привет").size());
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer), "привет");

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(utf8_of(entry.path().filename()));
  }
  // Holds only while the recording is the folder's sole entry, so the picture is created after
  // this listing.
  EXPECT_EQ(names, std::vector<std::string>{"запись.buzz"});
  EXPECT_EQ(utf8_of(file.parent_path().filename()), "Игры «Жужжалка»");

  Folder held(folder);
  ASSERT_EQ(held.error(), 0);
  const int shot = held.create_new("снимок.png");
  ASSERT_GE(shot, 0) << errno_text(errno);
  EXPECT_EQ(close_file(shot), 0);
  EXPECT_TRUE(fs::exists(folder / path_from_utf8("снимок.png")));
}

}  // namespace
}  // namespace buzz
