#include "testing/state_reset.h"

#include "generation/generation_run.h"
#include "generation/grey_depth.h"
#include "generation/raster_scan.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "order/ordered_run.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"

namespace pelk {

void ResetSingleInstances() {
  Variables = {};
  Params = {};
  Options = {};
  Picture = {};
  Run = {};
  Timing = {};
  OutputPath.clear();
  StretchOptions = {};
  ListenBeside = BesideThreads::AsProcessorsAllow;
  UseOrder({});
  DotDepths = {};
  LastOrder = {};
  WriteFaults = {};
  Sections = {};
  Format = {};
  Texts = DefaultLanguageTexts();
}

void UseDefaultTimeParameters() {
  Params.AccelXText = Params.AccelZText = Params.FeedXYText = "200";
  Params.FeedZText = "600";
  Params.TimeFactorXYText = Params.TimeFactorZText = "1";
  Params.SafeZText = "2";
  Params.DepthZText = "-1";
}

}  // namespace pelk
