// Which of the data's two sets of pictures a window draws with: the game's own ("images", drawn
// for 1000 × 800) or the sharp one ("images@2x", every picture at twice the size), by how large
// the picture is shown in the output's real pixels. Either way the game lays everything out in
// its 1000 × 800 units; a sharp picture is drawn at its plain one's place and size.
#pragma once

#include <string>

namespace buzz {

enum class PictureSet { Plain, Sharp };

// The sharp set from 1.5 times the game's size in the output's pixels (its letterboxed picture,
// the smaller of the two scales), the plain one below; an output of no size draws plain.
PictureSet picture_set_for(int output_w, int output_h);

// A plain picture's file ("images/curtain.jpg") in the sharp set ("images@2x/curtain.jpg"); empty
// for anything else.
std::string sharp_file(const std::string& relative);

}  // namespace buzz
