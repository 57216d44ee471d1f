#pragma once
// Whether a post-processor has been loaded. Its path and the folder its dialog starts in
// are entries of the directory memory (settings/directory_memory.h).

#include "postprocessor/post_processor_file.h"

namespace pelk {

struct SelectionState {
  /// True from the first successful load until the program ends.
  bool PostProcessorLoaded = false;
  /// The sections loaded: each load replaces the sections its file has.
  SectionStore Sections;
};

extern SelectionState Selection;

}  // namespace pelk
