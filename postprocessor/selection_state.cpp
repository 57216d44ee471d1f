#include "postprocessor/selection_state.h"

namespace pelk {

SelectionState Selection;

}  // namespace pelk
