#include "draw/picture_set.hpp"

#include <string_view>

#include "shared/game_data.hpp"

namespace buzz {

PictureSet picture_set_for(int output_w, int output_h) {
  // Compared in whole pixels: 2 × output ≥ 3 × game size on both axes.
  const bool large = 2LL * output_w >= 3LL * WIDTH && 2LL * output_h >= 3LL * HEIGHT;
  return large ? PictureSet::Sharp : PictureSet::Plain;
}

std::string sharp_file(const std::string& relative) {
  constexpr std::string_view plain = "images/";
  if (!relative.starts_with(plain)) return {};
  return std::string(SHARP_IMAGES) + "/" + relative.substr(plain.size());
}

}  // namespace buzz
