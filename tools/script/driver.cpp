/*
 * Plays script commands against a running game and reports what happens as JSON, one object per
 * line. The driver pulls a command, applies it to the shared App, and pulls the next until the
 * stream ends or the game stops running. State, sounds and drifts go to one output stream in the
 * order they occur, so a sound raised inside a frame appears before the state asked for after it.
 * A picture takes another way: pixels are read from the renderer, encoded in memory, then handed
 * to the shot folder, which decides whether the name may be written.
 */
#include "driver.hpp"

#include <cerrno>
#include <ostream>

#include "system/files.hpp"
#include "system/paths.hpp"
#include "replay/state_hash.hpp"
#include "shell.hpp"

namespace buzz::script {

namespace {

using nlohmann::ordered_json;

// The braces follow the JSON library's rule: a list made up of pairs that each start with a string
// becomes an object, while the four bare numbers of `collision` become an array in the order x, y,
// w, h.
ordered_json button_json(const std::string& key, const Button& b) {
  return {{"key", key},
          {"text", b.text},
          {"hover", b.hover},
          {"collision", {b.collision.x, b.collision.y, b.collision.w, b.collision.h}}};
}

ordered_json buttons_json(const ButtonTable& table) {
  // Starting from an explicit array makes an empty table come out as [] and not null.
  ordered_json list = ordered_json::array();
  for (const auto& [key, b] : table) list.push_back(button_json(key, b));
  return list;
}

// An SDL stream that appends everything written to it to a byte string, so a picture is encoded
// whole before any of it reaches the disk.
SDL_RWops* memory_writer(std::string& bytes) {
  // SDL takes plain function pointers, so the lambdas below capture nothing and find the string
  // through `data1`. The stream borrows that string, which must outlive it.
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) return nullptr;
  rw->hidden.unknown.data1 = &bytes;
  // -1 is SDL's answer for a size that isn't known.
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
    const auto* out = static_cast<std::string*>(ctx->hidden.unknown.data1);
    // Only "where am I" is answered; the PNG writer never moves back.
    if (offset == 0 && whence == RW_SEEK_CUR) return static_cast<Sint64>(out->size());
    return SDL_SetError("a memory writer cannot seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
    // SDL counts in objects, not bytes: a call with size 4 and count 10 appends 40 bytes and
    // returns 10. Returning fewer than `count` would signal a failed write.
    static_cast<std::string*>(ctx->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
  };
  // Frees the stream alone; the bytes stay with the caller, who reads them after the close.
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

}  // namespace

// Builds each section on its own and joins them at the end. The ordered JSON type keeps keys in
// insertion order, so moving a line here changes the text that is printed.
ordered_json state_json(const App& app) {
  const MenuSettings& m = app.menu.settings;
  const tonerain::EngineState& e = app.engine;

  ordered_json shell{
      {"game_state", game_state_name(app.game_state)},
      {"time_left", time_left(app)},
      {"is_win", is_win(app)},
      {"curtain_direction", app.curtain.direction()},
      {"curtain_position_x", app.curtain.position_x},
      {"curtain_speed", app.curtain.speed},
      {"autoplay", m.autoplay},
      {"volume", m.volume},
      {"mouse_pos", {app.mouse_pos.x, app.mouse_pos.y}},
      {"show_instruction", m.show_instruction},
      {"instruction_page", m.instruction_page},
      {"current_note", tonerain::note_name(app.current_note)},
  };
  // Only while a game waits for its player, so that every other state reads as it always has.
  if (app.paused) shell["paused"] = true;

  ordered_json melody = ordered_json::array();
  for (const auto& m : e.melody) {
    melody.push_back({{"Note", tonerain::note_name(m.note)},
                      {"Value", m.value},
                      {"Key", tonerain::key_name(m.key)}});
  }
  ordered_json lines = ordered_json::array();
  for (const auto& l : e.note_lines) {
    lines.push_back({{"position", l.position},
                     {"height", l.height},
                     {"y", l.y},
                     {"pressed", l.pressed},
                     {"failed", l.failed}});
  }
  ordered_json engine{
      {"score", e.score},
      {"easy_add", e.easy_add},
      {"one_key_mode", e.one_key_mode},
      {"note_moe", e.note_moe},
      {"waiting", e.waiting},
      {"playing_bars", tonerain::group_id(e.playing_bars)},
      {"played_bars", tonerain::group_id(e.played_bars)},
      {"reprise", e.reprise},
      {"playing_now", e.playing_now},
      {"playing_note", e.playing_note},
      {"playing_time", e.playing_time},
      {"melody", melody},
      {"note_lines", lines},
  };

  // Stays null while there is no session, so the key is present in every state line.
  ordered_json zumi = nullptr;
  if (app.session) {
    const Zumi& z = app.session->zumi;
    zumi = {{"x", z.x},
            {"y", z.y},
            {"speed", z.speed},
            {"direction", {z.direction.x, z.direction.y}},
            {"moving", z.moving},
            {"animation", z.animator.selected_animation()},
            {"frame", z.animator.selected().state}};
  }

  ordered_json gnatlings = nullptr;
  if (app.session) {
    // Tells a session with no gnatlings, [], from no session at all, null.
    gnatlings = ordered_json::array();
    for (const Gnatling& g : app.session->gnatlings) {
      gnatlings.push_back({{"type", g.type},
                           {"x", g.x},
                           {"y", g.y},
                           {"speed", g.speed},
                           {"first_position", {g.first_position.x, g.first_position.y}},
                           {"direction", {g.direction.x, g.direction.y}},
                           {"animation", g.animator.selected_animation()},
                           {"frame", g.animator.selected().state}});
    }
  }

  ordered_json vignette = nullptr;
  if (app.spotlight) {
    const Spotlight& v = *app.spotlight;
    vignette = {
        {"push", {{"state", v.vignette_push.state}, {"end", v.vignette_push.end_of_animation}}},
        {"shrink",
         {{"state", v.vignette_shrink.state}, {"end", v.vignette_shrink.end_of_animation}}},
        {"loop", {{"state", v.vignette.state}}}};
  }

  return {{"frame", app.frame},
          {"shell", shell},
          {"engine", engine},
          {"buttons", buttons_json(app.menu.buttons)},
          {"instruction_buttons", buttons_json(app.menu.instruction_buttons)},
          {"zumi", zumi},
          {"gnatlings", gnatlings},
          {"vignette", vignette}};
}

// The keys after `do` depend on the kind: a play carries its volume, a fade its length in `ms`,
// and pause and resume add nothing.
ordered_json sound_json(std::uint64_t frame, const SoundEvent& e) {
  ordered_json line{{"frame", frame}, {"sound", e.name}};
  switch (e.kind) {
    case SoundEvent::Kind::Play:
      line["do"] = "play";
      line["volume"] = e.volume;
      break;
    case SoundEvent::Kind::Fade:
      line["do"] = "fade";
      line["ms"] = e.ms;
      break;
    case SoundEvent::Kind::Pause:
      line["do"] = "pause";
      break;
    case SoundEvent::Kind::Resume:
      line["do"] = "resume";
      break;
  }
  return line;
}

// The outer `frame` is the one the caller passes in, while `replay_frame` comes from the drift
// itself. Both hashes go through hash_text, so they are printed as text in the same form.
ordered_json drift_json(std::uint64_t frame, const replay::Drift& d) {
  return {{"frame", frame},
          {"drift",
           {{"replay_frame", d.frame},
            {"seconds", d.seconds},
            {"line", d.line},
            {"recorded", replay::hash_text(d.recorded)},
            {"played", replay::hash_text(d.played)}}}};
}

ShotFolder::ShotFolder(const std::filesystem::path& dir) : folder_(std::make_unique<Folder>(dir)) {
  // Folder reports failure through an error code, so the check here turns it into an exception
  // before any shot is tried.
  if (folder_->error() != 0) {
    throw std::runtime_error("cannot use " + printable(utf8_of(dir)) +
                             " for screenshots: " + errno_text(folder_->error()));
  }
}

void ShotFolder::write(const std::string& name, const std::string& bytes, int n) {
  if (!folder_) {
    throw ScriptError(n, "'shot' writes only into a folder given with --shots DIR");
  }
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    throw ScriptError(n, "a shot is a plain file name, with no folder: " + quote(name));
  }
  // A name this run made may be written again; anything else that is there stays as it is.
  int fd = folder_->create_new(name, 0644);
  // Shooting a.png twice shows the path: the first call creates it and notes the name; the second
  // fails with EEXIST, finds the name in `made_` and reopens the file emptied. If the file was
  // there before the run, the name isn't in `made_` and the EEXIST is reported.
  if (fd < 0 && errno == EEXIST && made_.contains(name)) fd = folder_->reopen_empty(name);
  if (fd < 0) throw ScriptError(n, "cannot write " + quote(name) + ": " + errno_text(errno));
  made_.insert(name);
  int error = write_all(fd, bytes);
  // The file is closed even after a failed write, but the close's own error counts only when the
  // write succeeded, so the first cause is the one reported.
  if (const int closed = close_file(fd); error == 0) error = closed;
  if (error != 0) {
    folder_->remove(name);  // a picture cut short is no picture
    // Forgetting the name along with the file means a later shot of it has to create it afresh.
    made_.erase(name);
    throw ScriptError(n, "cannot write " + quote(name) + ": " + errno_text(error));
  }
}

Driver::Driver(App& app, std::ostream& out, ShotFolder& shots)
    : app_(app), out_(out), shots_(shots) {
  // The observer holds `this`, so the driver must be alive whenever the game makes a sound. The
  // frame number is read when the sound happens, and std::endl flushes so a reader at the other
  // end gets each line at once.
  app_.audio.set_observer(
      [this](const SoundEvent& e) { out_ << sound_json(app_.frame, e).dump() << std::endl; });
}

void Driver::record_into(replay::Recorder& recorder) {
  // Both pointers are borrowed: the recorder must last as long as the driver runs and the game
  // watches through it.
  recorder_ = &recorder;
  app_.observer = &recorder;
}

void Driver::run(CommandStream& commands) {
  // Checked before asking for a command, so a game that has stopped doesn't wait for another line
  // of input.
  while (app_.running) {
    const std::optional<Command> c = commands.next();
    if (!c) return;
    command(*c);
  }
}

void Driver::command(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Nothing:
      break;
    case Command::Kind::Dt:
      // Holds for all later frames until the next such command; before the first one a frame lasts
      // 1/60 second.
      dt_ = c.seconds;
      break;
    case Command::Kind::Frames:
      // A close partway through ends the batch early: of 100 frames, if the game stops during the
      // 40th, the other 60 don't run.
      for (int i = 0; i < c.count && app_.running; ++i) run_frame(app_, dt_);
      break;
    case Command::Kind::Event:
      hand_input(app_, c.input);
      break;
    case Command::Kind::Shot:
      shot(c.file, c.line);
      break;
    case Command::Kind::State:
      out_ << state_json(app_).dump() << std::endl;
      break;
    case Command::Kind::SetUp:
      // A recording writes its `seed` lines itself, as the frame that takes them starts.
      if (recorder_ && !c.text.starts_with("seed ")) {
        // The recorder gets the line's text and runs the set-up in place of `c.set_up`, so the
        // line isn't applied twice.
        recorder_->set_up(app_, c.text);
      } else {
        c.set_up(app_);
      }
      break;
    case Command::Kind::Check: {
      replay::Drift drift;
      // A drift is reported twice, as JSON for programs and as a warning for people, and doesn't
      // stop the run.
      if (drift_.compare(app_, c, drift)) {
        out_ << drift_json(app_.frame, drift).dump() << std::endl;
        warn(replay::drift_text(drift));
      }
      break;
    }
  }
}

void Driver::shot(const std::string& file, int n) {
  SDL_Renderer* renderer = app_.gfx.renderer();
  SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32)};
  if (!surface || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                       surface->pitch) != 0) {
    throw ScriptError(n, std::string("cannot read the frame: ") + SDL_GetError());
  }
  // The frame is opaque; a screenshot should be too.
  auto* px = static_cast<Uint8*>(surface->pixels);
  // In RGBA32 the alpha is the fourth byte of a pixel, hence + 3: pixel x = 2 of the first row has
  // it at byte 11. Rows are stepped by `pitch`, since a surface may pad them beyond 4 * WIDTH.
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) px[y * surface->pitch + 4 * x + 3] = 255;
  }
  std::string png;
  SDL_RWops* rw = memory_writer(png);
  // The final 1 has the image library close the stream, which frees `rw`; freeing it here as well
  // would be a double free.
  if (rw == nullptr || IMG_SavePNG_RW(surface.get(), rw, 1) != 0) {
    throw ScriptError(n, "cannot encode the frame: " + std::string(IMG_GetError()));
  }
  shots_.write(file, png, n);
}

}  // namespace buzz::script
