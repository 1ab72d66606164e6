// When the game refuses to start for want of a display, and what it says.
#include <gtest/gtest.h>

#include <string>

#include "start_up_errors.hpp"

namespace buzz {
namespace {

// Checks display_problem with a table of plain values, so no window or video driver is started
// here. Each row pairs the driver in use, or the error when there is none, with the environment
// and the expected answer. The one test body is run once per row and takes one of two paths: no
// problem at all, or one exact message.
struct DisplayCase {
  // Ends up in the gtest test name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* current_driver;  // null: video did not start
  // Set only in the rows where current_driver is null.
  const char* video_error;
  // The rows fill it in this order: the drivers asked for, DISPLAY, WAYLAND_DISPLAY.
  DisplayEnv env;
  const char* problem;  // null: the game starts
};
// What gtest prints for a case, and CTest puts in the test's name: its name, not its bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayTable : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTable, RefusesAHeadlessDriverUnlessAskedFor) {
  const DisplayCase& c = GetParam();
  const auto problem = display_problem(c.current_driver, c.video_error, c.env);
  if (c.problem == nullptr) {
    // gtest evaluates the streamed part only on failure, that is when a problem exists, so an
    // empty optional is not dereferenced.
    EXPECT_FALSE(problem.has_value()) << *problem;
  } else {
    // ASSERT leaves the test body on failure; with EXPECT the next line would dereference an empty
    // optional.
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, c.problem);
  }
}

// A request matches whole list entries, whatever their case: "x11,offscreen" and "OFFSCREEN" both
// allow offscreen, but "x11,dummyish" does not allow dummy, so that row blames :5. When video
// failed, the error text follows a silent display in brackets, is left out if no display is set,
// and comes after the driver's name if one was asked for.
INSTANTIATE_TEST_SUITE_P(
    Drivers, DisplayTable,
    ::testing::Values(
        DisplayCase{"x11", "x11", nullptr, {nullptr, ":0", nullptr}, nullptr},
        DisplayCase{"wayland", "wayland", nullptr, {nullptr, nullptr, "wayland-0"}, nullptr},
        DisplayCase{"console", "KMSDRM", nullptr, {nullptr, nullptr, nullptr}, nullptr},
        DisplayCase{"dummy_asked_for", "dummy", nullptr, {"dummy", nullptr, nullptr}, nullptr},
        DisplayCase{"offscreen_asked_for_in_a_list",
                    "offscreen",
                    nullptr,
                    {"x11,offscreen", ":0", nullptr},
                    nullptr},
        DisplayCase{"asked_for_in_capitals",
                    "offscreen",
                    nullptr,
                    {"OFFSCREEN", nullptr, nullptr},
                    nullptr},
        DisplayCase{"fallback_without_any_display",
                    "offscreen",
                    nullptr,
                    {nullptr, nullptr, nullptr},
                    "no display: DISPLAY and WAYLAND_DISPLAY are not set"},
        DisplayCase{"empty_variables_count_as_unset",
                    "offscreen",
                    nullptr,
                    {"", "", ""},
                    "no display: DISPLAY and WAYLAND_DISPLAY are not set"},
        DisplayCase{"fallback_from_a_silent_x_display",
                    "offscreen",
                    nullptr,
                    {nullptr, ":5", nullptr},
                    "the display :5 did not answer"},
        DisplayCase{"fallback_from_a_silent_wayland_display",
                    "offscreen",
                    nullptr,
                    {nullptr, nullptr, "wayland-3"},
                    "the Wayland display wayland-3 did not answer"},
        DisplayCase{"both_silent",
                    "offscreen",
                    nullptr,
                    {nullptr, ":5", "wayland-3"},
                    "the displays :5 (DISPLAY) and wayland-3 (WAYLAND_DISPLAY) did not answer"},
        DisplayCase{"dummy_reached_while_asking_for_x11",
                    "dummy",
                    nullptr,
                    {"x11,dummyish", ":5", nullptr},
                    "the display :5 did not answer"},
        DisplayCase{"video_failed_without_any_display",
                    nullptr,
                    "No available video device",
                    {nullptr, nullptr, nullptr},
                    "no display: DISPLAY and WAYLAND_DISPLAY are not set"},
        DisplayCase{"video_failed_on_a_silent_display",
                    nullptr,
                    "No available video device",
                    {nullptr, ":5", nullptr},
                    "the display :5 did not answer (No available video device)"},
        DisplayCase{"asked_driver_failed",
                    nullptr,
                    "x11 not available",
                    {"x11", ":5", nullptr},
                    "cannot start the video driver x11: x11 not available"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace buzz
