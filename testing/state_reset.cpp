#include "testing/state_reset.h"

#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "postprocessor/selection_state.h"
#include "settings/directory_memory.h"
#include "settings/settings_record.h"
#include "settings/settings_state.h"
#include "settings/start_dir.h"

namespace pelk {

void ResetSingleInstances() {
  Params = {};
  Picture = {};
  WriteFaults = {};
  Texts = DefaultLanguageTexts();
  StoredFlags = {};
  Directories = {};
  Selection = {};
  Settings = {};
  StartDir.clear();
}

void UseDefaultTimeParameters(ParameterTexts& params) {
  params.AccelXText = params.AccelZText = params.FeedXYText = "200";
  params.FeedZText = "600";
  params.TimeFactorXYText = params.TimeFactorZText = "1";
  params.SafeZText = "2";
  params.DepthZText = "-1";
}

}  // namespace pelk
