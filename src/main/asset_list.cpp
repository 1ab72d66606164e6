#include "asset_list.hpp"

#include <array>
#include <set>
#include <string_view>
#include <utility>

#include "app.hpp"
#include "input.hpp"
#include "menu/instructions.hpp"
#include "system/paths.hpp"
#include "shared/game_data.hpp"
#include "shell.hpp"

namespace buzz {

namespace {

// The order in which the note sound bank is loaded.
constexpr std::array bank_order{tonerain::Note::As3, tonerain::Note::As4, tonerain::Note::A4,
                                tonerain::Note::C4,  tonerain::Note::C5,  tonerain::Note::Ds4,
                                tonerain::Note::D4,  tonerain::Note::E4,  tonerain::Note::F4,
                                tonerain::Note::Gs4, tonerain::Note::G4,  tonerain::Note::Pause};

using Files = std::vector<std::string>;

// A step of one picture, kept where `into` says.
LoadStep picture(Needed need, std::string file, Image& (*into)(App&)) {
  return {need, AssetKind::Picture, {std::move(file)}, [into](App& app, const Files& files) {
            into(app) = app.gfx.load_image(files[0]);
          }};
}

// A step of sounds, each under its name and kept where `into` says.
LoadStep sounds(Needed need, Files files, Files names, Sound& (*into)(App&, std::size_t)) {
  return {need, AssetKind::Sound, std::move(files),
          [names = std::move(names), into](App& app, const Files& files) {
            for (std::size_t i = 0; i < files.size(); ++i) {
              into(app, i) = app.audio.load(app.gfx.path(files[i]), names.at(i));
            }
          }};
}

// Pictures decoded into the shared pictures, for the frames built from them.
LoadStep shared_pictures(Files files) {
  return {Needed::Game, AssetKind::Picture, std::move(files), [](App& app, const Files& files) {
            for (const std::string& file : files) app.gfx.shared_image(file);
          }};
}

}  // namespace

std::deque<LoadStep> asset_list() {
  std::deque<LoadStep> steps;
  steps.push_back(picture(Needed::Menu, "images/main_menu.jpg",
                          [](App& app) -> Image& { return app.menu_assets.background; }));
  // The pointer a pad moves, drawn from the pad's first move on the menu on: a few hundred bytes.
  steps.push_back(picture(Needed::Menu, "images/pad_pointer.png",
                          [](App& app) -> Image& { return app.pad_pointer; }));
  // What the menu's first frame does not show: the instruction pages, the curtain, the game's and
  // result screens' pictures, the sounds, the spotlight's frames, the characters' frames.
  for (int page = 1; page <= 5; ++page) {
    steps.push_back({Needed::Pages,
                     AssetKind::Picture,
                     {"images/instruction" + std::to_string(page) + ".jpg"},
                     [page](App& app, const Files& files) {
                       app.menu_assets.pages.at(static_cast<std::size_t>(page - 1)) =
                           app.gfx.load_image(files[0]);
                     }});
  }
  steps.push_back(picture(Needed::Game, "images/curtain.jpg",
                          [](App& app) -> Image& { return app.curtain_picture; }));
  steps.push_back(picture(Needed::Game, "images/background.jpg",
                          [](App& app) -> Image& { return app.game_assets.background; }));
  steps.push_back({Needed::Game,
                   AssetKind::Picture,
                   {"images/background_mask.jpg"},
                   [](App& app, const Files& files) {
                     app.game_assets.walk_mask = app.gfx.load_pixels(files[0]);
                   }});
  steps.push_back(picture(Needed::Game, "images/win_screen.jpg",
                          [](App& app) -> Image& { return app.game_assets.win_screen; }));
  steps.push_back(picture(Needed::Game, "images/lose_screen.jpg",
                          [](App& app) -> Image& { return app.game_assets.lose_screen; }));
  steps.push_back(sounds(Needed::Game, {"sounds/win.ogg", "sounds/lose.ogg"}, {"win", "lose"},
                         [](App& app, std::size_t i) -> Sound& {
                           return i == 0 ? app.game_assets.win_sound : app.game_assets.lose_sound;
                         }));
  // Separate sounds even where they share a file with a note: each has its own volume.
  steps.push_back(sounds(Needed::MenuSounds, {"sounds/e4.ogg", "sounds/g4.ogg"}, {"hover", "click"},
                         [](App& app, std::size_t i) -> Sound& {
                           return i == 0 ? app.menu_assets.hover_sound
                                         : app.menu_assets.click_sound;
                         }));
  LoadStep notes{Needed::Notes, AssetKind::Sound, {}, [](App& app, const Files& files) {
                   for (std::size_t i = 0; i < bank_order.size(); ++i) {
                     app.notes.emplace(
                         bank_order[i],
                         app.audio.load(app.gfx.path(files[i]),
                                        std::string(tonerain::note_name(bank_order[i]))));
                   }
                 }};
  for (tonerain::Note note : bank_order) {
    notes.files.push_back("sounds/" + std::string(tonerain::note_name(note)) + ".ogg");
  }
  steps.push_back(std::move(notes));
  // The note pads, for a touch screen: shown from a finger's first touch on.
  LoadStep pads{Needed::Pads, AssetKind::Picture, {}, [](App& app, const Files& files) {
                  for (std::size_t i = 0; i < NOTE_PAD_COLUMNS.size(); ++i) {
                    app.touch.pictures.pads.at(i) = app.gfx.load_image(files.at(2 * i));
                    app.touch.pictures.pressed_pads.at(i) = app.gfx.load_image(files.at(2 * i + 1));
                  }
                }};
  for (const std::string_view column : NOTE_PAD_COLUMNS) {
    for (const bool pressed : {false, true}) {
      pads.files.push_back("images/" + note_pad_file(column, pressed));
    }
  }
  steps.push_back(std::move(pads));
  // The spotlight's frames one by one into the shared pictures, then the spotlight from them.
  for (const std::string_view stem : {SPOTLIGHT_LOOP, SPOTLIGHT_PUSH, SPOTLIGHT_SHRINK}) {
    for (int n = 1; n <= SPOTLIGHT_FRAMES; ++n) {
      steps.push_back(shared_pictures({"images/" + frame_file(stem, n)}));
    }
  }
  steps.push_back({Needed::Game, AssetKind::Picture, {}, [](App& app, const Files&) {
                     app.spotlight = build_spotlight(app.gfx);
                   }});
  // The characters' frames, a sequence a step, kept shared for the games to come.
  for (const std::string& stem : character_stems()) {
    Files frames;
    for (int n = 1; n <= character_frame_count(stem); ++n) {
      frames.push_back("images/" + frame_file(stem, n));
    }
    steps.push_back(shared_pictures(std::move(frames)));
  }
  return steps;
}

std::vector<std::string> first_pictures(const std::filesystem::path& data_dir) {
  std::vector<std::string> files;
  std::set<std::string> listed;
  for (const LoadStep& step : asset_list()) {
    if (step.kind == AssetKind::Sound) break;
    for (const std::string& file : step.files) {
      if (listed.insert(file).second) files.push_back(utf8_of(data_dir / file));
    }
  }
  return files;
}

void preload_the_rest(Preloader& preload, const std::filesystem::path& data_dir, bool sounds) {
  std::set<std::string> listed;
  bool past_first_pictures = false;
  // A run of files of one kind at a time, in the list's order.
  std::vector<std::string> run;
  AssetKind run_kind = AssetKind::Picture;
  const auto send_run = [&] {
    if (run_kind == AssetKind::Sound) {
      preload.add_sounds(run);
    } else {
      preload.add_pictures(run);
    }
    run.clear();
  };
  for (const LoadStep& step : asset_list()) {
    past_first_pictures = past_first_pictures || step.kind == AssetKind::Sound;
    const bool skip = !past_first_pictures || (step.kind == AssetKind::Sound && !sounds);
    for (const std::string& file : step.files) {
      if (!listed.insert(file).second || skip) continue;
      if (step.kind != run_kind && !run.empty()) send_run();
      run_kind = step.kind;
      run.push_back(utf8_of(data_dir / file));
    }
  }
  if (!run.empty()) send_run();
}

namespace {

// Everything start-up needs is taken: the workers stop, and what they decoded for nobody goes.
void loading_done(App& app) {
  app.preload.finish();
  app.gfx.use_preloader(nullptr);
  app.audio.use_preloader(nullptr);
}

// Loads now whatever start-up left for later that `need` names, in the list's order.
void load_now(App& app, Needed need) {
  if (app.later.empty()) return;
  std::deque<LoadStep> rest;
  while (!app.later.empty()) {
    LoadStep step = std::move(app.later.front());
    app.later.pop_front();
    if (step.need == need) {
      step.load(app, step.files);
    } else {
      rest.push_back(std::move(step));
    }
  }
  app.later = std::move(rest);
  if (app.later.empty()) loading_done(app);
}

// The one place that loads steps before their turn.
void load_early(App& app, std::initializer_list<Needed> needs) {
  for (const Needed need : needs) load_now(app, need);
}

}  // namespace

void start_up(App& app, StartUp how) {
  app.later = asset_list();
  while (!app.later.empty() && app.later.front().need == Needed::Menu) load_later_step(app);
  app.menu = make_menu();
  app.menu.key_letters = note_key_letters();
  if (how == StartUp::Everything) {
    while (!app.later.empty()) load_later_step(app);
  }
}

void load_later_step(App& app) {
  if (app.later.empty()) return;
  // Taken off the list first: a step that throws is not tried again.
  const LoadStep step = std::move(app.later.front());
  app.later.pop_front();
  step.load(app, step.files);
  if (app.later.empty()) loading_done(app);
}

void ready_for_frame(App& app) {
  if (app.later.empty()) return;
  // A frame that shows more than the menu at rest needs everything; the menu's instruction pages
  // need their pictures, and autoplay its notes.
  if (app.game_state != GameState::Menu || !app.curtain.resting()) {
    load_early(app, {Needed::Game, Needed::Pages, Needed::MenuSounds, Needed::Notes});
    if (app.touch.pads_shown) load_early(app, {Needed::Pads});
    return;
  }
  if (app.touch.pads_shown) load_early(app, {Needed::Pads});
  if (app.menu.settings.show_instruction) load_early(app, {Needed::Pages});
  if (app.menu.settings.autoplay) load_early(app, {Needed::Notes});
}

void ready_for_input(App& app, const Input& input) {
  if (app.later.empty()) return;
  switch (input.kind) {
    case Input::Kind::KeyDown:
    case Input::Kind::KeyUp:
      load_early(app, {Needed::Notes});
      break;
    case Input::Kind::Move:
    case Input::Kind::Click:
      if (app.game_state == GameState::Menu &&
          (input.kind == Input::Kind::Move || input.button == 1)) {
        load_early(app, {Needed::MenuSounds});
      }
      break;
    default:
      break;
  }
}

}  // namespace buzz
