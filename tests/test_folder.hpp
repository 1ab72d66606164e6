// A folder of a test's own, for the files it writes and the programs it starts: one per test,
// made new under a random name (so no other run, nor a process of the same id later, ever shares
// it), removed when the test passes, kept when it fails, with a line on stderr saying where.
// Plain C++ only: the platform tests run on Windows too.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <iostream>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

namespace buzz::test_support {

namespace detail {

class FolderKeeper : public ::testing::EmptyTestEventListener {
 public:
  // The folder of `test` (null: of the program, outside any test), made on the first call.
  std::filesystem::path folder_of(const ::testing::TestInfo* test) {
    if (auto found = folders_.find(test); found != folders_.end()) return found->second;
    std::string stem = test ? std::string(test->test_suite_name()) + "." + test->name() : "program";
    for (char& c : stem) {
      if (c == '/' || c == ' ') c = '_';
    }
    // Short: some tests quote paths inside it, and messages cut what they quote at 80 bytes.
    if (stem.size() > 48) stem.resize(48);
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    // create_directory makes a folder only where none was: a name met again is drawn again.
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[20];
      std::snprintf(suffix, sizeof suffix, "%08llx",
                    static_cast<unsigned long long>(random() & 0xffffffffULL));
      const std::filesystem::path dir = temp / ("buzz-" + stem + "-" + suffix);
      if (std::filesystem::create_directory(dir)) return folders_[test] = dir;
    }
    throw std::runtime_error("cannot make a test folder in " + temp.string());
  }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    settle(&test, !test.result()->Failed());
  }
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    settle(nullptr, !unit.Failed());
  }

 private:
  void settle(const ::testing::TestInfo* test, bool passed) {
    const auto found = folders_.find(test);
    if (found == folders_.end()) return;
    if (passed) {
      std::error_code ec;
      std::filesystem::remove_all(found->second, ec);
      if (ec) std::cerr << "could not remove " << found->second << ": " << ec.message() << "\n";
    } else {
      std::cerr << "the failed test's files are kept in " << found->second.string() << "\n";
    }
    folders_.erase(found);
  }

  std::map<const ::testing::TestInfo*, std::filesystem::path> folders_;
};

inline FolderKeeper& keeper() {
  // Owned by gtest once appended.
  static FolderKeeper* const k = [] {
    auto* made = new FolderKeeper;
    ::testing::UnitTest::GetInstance()->listeners().Append(made);
    return made;
  }();
  return *k;
}

// Registered before main, so that the keeper hears the end of every test.
inline const bool keeper_registered = (keeper(), true);

}  // namespace detail

// The running test's own folder (the same one for each call within a test).
inline std::filesystem::path test_folder() {
  return detail::keeper().folder_of(::testing::UnitTest::GetInstance()->current_test_info());
}

// A folder `name` inside the test's own, made if need be.
inline std::filesystem::path test_folder(const std::string& name) {
  const auto dir = test_folder() / name;
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace buzz::test_support
