// The keyboard bridge and the note sounds: which keys reach the engine in
// which states, and what every press and release sounds.
#include "shell.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/session.hpp"
#include "menu_fixture.hpp"

namespace buzz {
namespace {

// Each test drives the fixture's app through the shell's entry points, such as key presses, mouse
// moves, play_note and timed updates, then reads what came of it from the engine and from the
// recorded sound events. The event list keeps growing until it is cleared, so a test empties it
// before the step it wants to measure.
class ShellTest : public menu_testing::MenuFixture {
 protected:
  // Keeps only name and kind, which lets a whole event be compared as one pair; a test that cares
  // about volume or fade length reads sounds directly. The list is emptied on the way out, so the
  // next call returns only what came later.
  std::vector<std::pair<std::string, SoundEvent::Kind>> take_events() {
    std::vector<std::pair<std::string, SoundEvent::Kind>> out;
    for (const SoundEvent& e : sounds) out.emplace_back(e.name, e.kind);
    sounds.clear();
    return out;
  }
};

TEST_F(ShellTest, KeysReachTheEngineOnlyWithTheCurtainAtRestOutsideResultsAndAutoplay) {
  struct Case {
    const char* what;
    GameState state;
    int curtain;
    bool autoplay;
    bool reaches;
  };
  const Case cases[] = {
      {"menu", GameState::Menu, 0, false, true},
      {"game", GameState::Game, 0, false, true},
      {"win screen", GameState::Win, 0, false, false},
      {"lose screen", GameState::Lose, 0, false, false},
      {"curtain closing", GameState::Menu, -1, false, false},
      {"curtain opening", GameState::Game, 1, false, false},
      {"autoplay", GameState::Menu, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset, the bars set by the "game" row would still be playing in the "win screen"
    // row, which expects none.
    tonerain::reset_tonerain(app.engine);
    app.game_state = c.state;
    app.curtain.phase = static_cast<CurtainPhase>(c.curtain);
    app.menu.settings.autoplay = c.autoplay;
    sounds.clear();
    on_key_down(app, SDL_SCANCODE_A);
    on_key_up(app, SDL_SCANCODE_A);
    // The group outlives the release: the key is already up here, and a press that got through
    // still shows as bars1.
    EXPECT_EQ(app.engine.playing_bars, c.reaches ? tonerain::Group::bars1 : tonerain::Group::none);
    EXPECT_EQ(sounds.size(),
              c.reaches ? 4u : 0u);  // fade + play on the press, fade + play on the release
  }
}

TEST_F(ShellTest, OtherKeysDoNothing) {
  // Each key is pressed and released, so a stray sound from either half would show in the checks
  // below.
  for (SDL_Scancode key :
       {SDL_SCANCODE_Q, SDL_SCANCODE_SPACE, SDL_SCANCODE_F, SDL_SCANCODE_RETURN}) {
    on_key_down(app, key);
    on_key_up(app, key);
  }
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(app.engine.score, 0.0);
  EXPECT_TRUE(app.engine.melody.empty());
}

TEST_F(ShellTest, APressStartsItsNoteAfterFadingTheLastAndAReleaseFadesIt) {
  app.menu.settings.volume = 0.7;
  on_key_down(app, SDL_SCANCODE_A);
  ASSERT_EQ(sounds.size(), 2u);
  // The expected name is read from the melody after the press, so the test holds whichever note
  // the engine put in its first entry.
  const std::string first{tonerain::note_name(app.engine.melody.at(0).note)};
  // Nothing has sounded yet, so the note being faded is the pause.
  EXPECT_EQ(sounds[0].name, "pause");
  EXPECT_EQ(sounds[0].kind, SoundEvent::Kind::Fade);
  EXPECT_EQ(sounds[0].ms, 100);
  EXPECT_EQ(sounds[1].name, first);
  EXPECT_EQ(sounds[1].kind, SoundEvent::Kind::Play);
  EXPECT_EQ(sounds[1].volume, 0.7);
  EXPECT_EQ(tonerain::note_name(app.current_note), first);
  // Makes the indices below count from the release.
  sounds.clear();

  // Releasing a key that is not the entry's own still fades the sounding note.
  on_key_up(app, SDL_SCANCODE_D);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].name, first);
  EXPECT_EQ(sounds[0].kind, SoundEvent::Kind::Fade);
  EXPECT_EQ(sounds[0].ms, 100);
  EXPECT_EQ(sounds[1].name, "pause");
  EXPECT_EQ(app.current_note, tonerain::Note::Pause);
}

// The first call makes C4 the current note and its events are dropped. The second must give a fade
// of c4 and then a play of c4: an equal note is not skipped.
TEST_F(ShellTest, TheNoteAlreadySoundingIsFadedAndStruckAgain) {
  play_note(app, tonerain::Note::C4);
  sounds.clear();
  play_note(app, tonerain::Note::C4);
  const auto events = take_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair(std::string("c4"), SoundEvent::Kind::Fade));
  EXPECT_EQ(events[1], std::make_pair(std::string("c4"), SoundEvent::Kind::Play));
}

TEST_F(ShellTest, AutoplayStrikesEachEntryOnceAndFadesItOnThePauseFrame) {
  app.menu.settings.autoplay = true;
  tonerain::create_tonerain(app.engine);
  const std::string first{tonerain::note_name(app.engine.melody.at(0).note)};
  // Two frames, because one could not show that the second leaves the note alone.
  update(app, 1.0 / 60);
  update(app, 1.0 / 60);
  auto events = take_events();
  ASSERT_EQ(events.size(), 2u);  // struck on the first frame only
  // Index 1, because event 0 is the fade that comes before the strike.
  EXPECT_EQ(events[1], std::make_pair(first, SoundEvent::Kind::Play));
  // Run to the end of the first entry: its pause frame fades it.
  while (app.engine.playing_note == 0) update(app, 1.0 / 60);
  events = take_events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair(first, SoundEvent::Kind::Fade));
  EXPECT_EQ(events[1], std::make_pair(std::string("pause"), SoundEvent::Kind::Play));
}

TEST_F(ShellTest, TheEngineStandsStillWhileTheCurtainMoves) {
  // The press gives the engine something to advance, so unchanged values mean it was held still
  // and not merely idle.
  on_key_down(app, SDL_SCANCODE_A);
  const double score = app.engine.score;
  const double waiting = app.engine.waiting;
  app.curtain.lower();
  update(app, 0.5);
  // Exact comparison is right for these doubles: with no step taken, nothing may be added at all.
  EXPECT_EQ(app.engine.score, score);
  EXPECT_EQ(app.engine.waiting, waiting);
}

TEST_F(ShellTest, AHeldMenuIsDrawnAndPresentedOnlyWhenItChanges) {
  // The live window holds its frames; the driver (and every other test) does not.
  app.gfx.hold_frames(true);
  // The result tells whether this frame was drawn and presented.
  const auto frame = [this] { return frame_work(app, 1.0 / 60); };
  EXPECT_TRUE(frame()) << "the first frame";
  EXPECT_FALSE(frame()) << "an idle menu";
  EXPECT_FALSE(frame());

  on_mouse_move(app, {200, 80});  // over "Играть"
  EXPECT_TRUE(frame()) << "the hovered button";
  EXPECT_FALSE(frame());

  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  // SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped it, so the check
  // proves there is something to dispatch.
  ASSERT_EQ(SDL_PushEvent(&exposed), 1);
  dispatch_events(app);
  EXPECT_TRUE(frame()) << "the window lost what it showed";
  EXPECT_FALSE(frame());

  on_key_down(app, SDL_SCANCODE_A);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(frame()) << "the note's line grows, frame " << i;
  app.gfx.hold_frames(false);
}

TEST(ShellWithoutSound, NoAudioDeviceMeansASilentGameThatStillPlays) {
  // A driver that does not exist stands for a machine without a sound card.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The inner block destroys this App before the driver name is set back below.
    App app(PlatformOptions{BUZZ_DATA_DIR, false, true}, 1);
    EXPECT_FALSE(app.audio.has_device());
    start_up(app);
    std::vector<SoundEvent> heard;
    // Set after start_up, so heard holds only what the key and the frame between cause.
    app.audio.set_observer([&](const SoundEvent& e) { heard.push_back(e); });
    on_key_down(app, SDL_SCANCODE_A);
    update(app, 1.0 / 60);
    on_key_up(app, SDL_SCANCODE_A);
    EXPECT_EQ(app.engine.playing_bars, tonerain::Group::bars1);
    // The same four events as with a device: fade and play on the press, fade and play on the
    // release.
    EXPECT_EQ(heard.size(), 4u);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace buzz
