// What the game keeps true after every frame, checked from the outside: the soak, the fuzz target
// and their replayed inputs all ask the same questions of the same App.
#pragma once

#include <string>
#include <vector>

#include "app.hpp"

namespace buzz::soak {

// Every rule the state breaks, in words; empty when it keeps them all.
//
// The score is clamped to 0..100 by each update of the note engine, but a judged key press or
// release moves it by a penalty or a bonus in the event phase that follows, to be clamped by the
// next engine update (the note track draws such a score as best it can). `score_settled` says
// whether the engine has run an update since the last key that could reach it; only then is
// the score held to 0..100. It is held to a finite number always.
//
// `whole_state` walks every number of the state as the driver prints it for NaN and infinity;
// without it only the numbers that move from frame to frame are looked at (the fuzz target walks
// the whole state on the frames it draws).
std::vector<std::string> broken_invariants(const App& app, bool score_settled,
                                           bool whole_state = true);

}  // namespace buzz::soak
