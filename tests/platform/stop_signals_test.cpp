// The stop requests on POSIX systems: the first is caught for the frame loop to answer, a second
// ends the program at once by its own default action. Each case runs in a child: this program run
// again with BUZZ_STOP_SIGNALS_CHILD="FIRST SECOND", which raises both and says how far it got.
#ifndef _WIN32

#include "system/stop_signals.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace {

// The child's part, before any test runs: exit status 3 when the first request was not caught as
// itself, 4 when the second did not end it.
const bool child_role = [] {
  const char* pair = std::getenv("BUZZ_STOP_SIGNALS_CHILD");
  if (!pair) return false;
  int first = 0;
  int second = 0;
  if (std::sscanf(pair, "%d %d", &first, &second) != 2) _exit(2);
  buzz::catch_stop_signals();
  raise(first);
  if (buzz::stop_signal() != first) _exit(3);
  raise(second);
  _exit(4);
}();

struct Pair {
  int first;
  int second;
};
// What gtest prints for a case, and CTest puts in the test's name: the signals, not their bytes.
void PrintTo(const Pair& p, std::ostream* os) {
  *os << sigabbrev_np(p.first) << " then " << sigabbrev_np(p.second);
}

class SecondStopRequest : public ::testing::TestWithParam<Pair> {};

TEST_P(SecondStopRequest, EndsTheProgramAtOnceByItsOwnSignal) {
  ASSERT_FALSE(child_role);
  const std::string pair =
      "BUZZ_STOP_SIGNALS_CHILD=" + std::to_string(GetParam().first) + " " +
      std::to_string(GetParam().second);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(pair.c_str()));
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()), 0);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the child outlived its second stop request";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status)
                                   << " (3: the first was not caught, 4: the second was)";
  EXPECT_EQ(WTERMSIG(status), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Signals, SecondStopRequest,
                         ::testing::Values(Pair{SIGINT, SIGINT}, Pair{SIGTERM, SIGTERM},
                                           Pair{SIGTERM, SIGINT}, Pair{SIGINT, SIGHUP}),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(info.param.first)) + "Then" +
                                  sigabbrev_np(info.param.second);
                         });

}  // namespace

#endif
