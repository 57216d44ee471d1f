#pragma once
// A job's picture, as the picture opening leaves it: the window keeps one (ui/window_state.h).

#include <cstdint>
#include <string>

namespace pelk {

struct PictureState {
  bool PictureLoaded = false;
  std::string PicturePath;      // a path in the platform's encoding
  std::string PictureBaseName;  // file name without folder and last four characters (a path part)
  std::int32_t PictureWidth = 0;
  std::int32_t PictureHeight = 0;
};

}  // namespace pelk
