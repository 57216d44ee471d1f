#include "model/picture_state.h"

namespace pelk {

PictureState Picture;

}  // namespace pelk
