// The one list of what start-up loads: every file, its kind, and the moment the game first needs
// it. The list drives both the preloader's order (the workers decode in the order the steps take
// the files) and the steps loaded after the menu's first frame; and the one place that loads a
// step early, when a frame or an input needs it before its turn.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace buzz {

struct App;
struct Input;
class Preloader;

// The moment a step is first needed: the menu's first frame, the instruction pages, a pointer on
// the menu (its hover and click sounds), a note, anything past the menu at rest, the note pads
// (a finger's first touch).
enum class Needed { Menu, Pages, MenuSounds, Notes, Game, Pads };
// What decodes a file: a picture (pixels read back too) or a sound, which decodes only once the
// mixer is open.
enum class AssetKind { Picture, Sound };

// One step of start-up: a full-window texture, or a few small ones, or some sounds, so that a
// frame that takes one stays within its time. `load` makes them from `files` (game-relative, in
// the order it takes them); a step with no files builds from what steps before it loaded.
struct LoadStep {
  Needed need;
  AssetKind kind;
  std::vector<std::string> files;
  std::function<void(App&, const std::vector<std::string>& files)> load;
};

// Every step, in the order start-up loads them: the menu's picture first.
std::deque<LoadStep> asset_list();

// The preloader's files, as the loaders name them: the pictures before the list's first sound,
// decoded from before SDL starts...
std::vector<std::string> first_pictures(const std::filesystem::path& data_dir);
// ... and the rest once the mixer is open, in the list's order (sounds only where the mixer
// decodes them anywhere). Each file once.
void preload_the_rest(Preloader& preload, const std::filesystem::path& data_dir, bool sounds);

// Loads now every step left for later that the frame about to be run needs (its screen, its
// curtain, its pages, autoplay's notes): before the frame's update, so that nothing it updates or
// draws waits for its turn in the list.
void ready_for_frame(App& app);
// The same for an input about to be handled: a key may sound a note, the pointer on the menu its
// hover or click sound.
void ready_for_input(App& app, const Input& input);

}  // namespace buzz
