#pragma once
// The job's picture, as the picture opening leaves it and the generation run reads it.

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

extern PictureState Picture;

}  // namespace pelk
