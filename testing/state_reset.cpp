#include "testing/state_reset.h"

#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"

namespace pelk {

void ResetSingleInstances() {
  WriteFaults = {};
  Texts = DefaultLanguageTexts();
}

void UseDefaultTimeParameters(ParameterTexts& params) {
  params.AccelXText = params.AccelZText = params.FeedXYText = "200";
  params.FeedZText = "600";
  params.TimeFactorXYText = params.TimeFactorZText = "1";
  params.SafeZText = "2";
  params.DepthZText = "-1";
}

}  // namespace pelk
