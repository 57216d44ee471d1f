#pragma once
// The state of one run: made afresh from its job for every run (PrepareJob, job/job.h) and
// handed down the run by reference, so that no run sees another's. Each part is a struct
// of the folder that reads it; the functions of the folders below take the part they
// read (the template scope, the format settings, the time model, the parameter texts).

#include <cstdint>
#include <string>

#include "generation/formatting_threads.h"
#include "generation/generation_run.h"
#include "generation/grey_depth.h"
#include "generation/raster_scan.h"
#include "generation/row_stretches.h"
#include "model/job_model.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "postprocessor/template_expansion.h"

namespace pelk {

struct RunContext {
  // The job model: the job variables the templates show, the parameter texts copied from
  // the fields, and the options of the boxes.
  JobVariables Variables;
  ParameterTexts Params;
  JobOptions Options;
  // The post-processor's sections and its format section's settings.
  SectionStore Sections;
  FormatState Format;
  // The picture: its path (in the platform's encoding), and its size once the run has
  // read its header.
  std::string PicturePath;
  std::int32_t PictureWidth = 0;
  std::int32_t PictureHeight = 0;
  DotDepthOptions DotDepths;
  std::string OutputPath;  // the program file the run writes
  TimeModel Timing;        // the machining time estimate's model, made at the run's start
  RunState Scan;           // the zero point, the pass under way, the flags, the estimate's sum

  // The seams of the fast path: how the rows are read ahead, whether the estimate and the
  // listener are told beside the run, and the threads that make the text of the moves.
  RowStretchOptions Reading;
  BesideThreads ListenBeside = BesideThreads::AsProcessorsAllow;
  FormattingOptions Text;
  /// The writer of another order than the rows' (the job's order chose it); none for the
  /// rows order.
  OrderWriter* Order = nullptr;

  TemplateScope Templates() { return {Sections, Format, Variables}; }
};

}  // namespace pelk
