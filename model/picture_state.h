#pragma once
// The job's picture, as the picture opening leaves it and the generation run reads it.

#include <cstdint>
#include <string>

#include "model/dot_depth_options.h"

namespace pelk {

struct PictureState {
  bool PictureLoaded = false;
  std::string PicturePath;      // a path in the platform's encoding
  std::string PictureBaseName;  // file name without folder and last four characters (a path part)
  std::string PictureName;      // [bmpfile]: its name as opened, a Windows-1250 text of 63 characters at most
  DotDepthOptions DotDepths;    // how its dots are plunged (depth from the grey of a converted picture)
  std::int32_t PictureWidth = 0;
  std::int32_t PictureHeight = 0;
};

extern PictureState Picture;

}  // namespace pelk
