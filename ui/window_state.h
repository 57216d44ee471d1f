#pragma once
// What the main window keeps between its commands besides its controls: the job's picture
// and post-processor, the folders of its dialogs, what the settings files left, the start
// folder, what the last run found and what it left for the next. Each window has its own; a new window starts with
// none of it, as the program does.

#include <filesystem>
#include <optional>
#include <string>

#include "generation/grey_depth.h"
#include "halftone/raster_conversion.h"
#include "job/job.h"
#include "model/job_model.h"
#include "model/picture_state.h"
#include "order/ordered_run.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "settings/directory_memory.h"
#include "settings/settings_record.h"

namespace pelk {

struct WindowState {
  // The job's picture.
  /// As the picture opening left it (a converted picture's raster); a run that found
  /// another size in the file leaves that size.
  PictureState Picture;
  /// [bmpfile]: the name of the picture as it was opened, a Windows-1250 text cut to the
  /// length of a job variable.
  std::string PictureName;
  /// The depth of the dots: the depth field's, or from the grey beside a converted raster.
  DotDepthOptions DotDepths;
  /// The rasters of converted pictures, made at the first conversion and removed with the
  /// window, and how many were written (each gets a name of its own, so that the preview
  /// reads the new one).
  std::optional<RasterFolder> Rasters;
  int RastersWritten = 0;

  // The post-processor.
  /// Its sections: each file loaded replaces the sections it has.
  SectionStore PostProcessor;
  /// True from the first successful load on.
  bool PostProcessorLoaded = false;
  /// Its format section as the generation command applied it last: a format section
  /// without an "[ext]" line keeps the extension of the one before.
  FormatState Format;

  // The settings and the program's own files.
  /// The folders the file dialogs start in and the post-processor chosen last
  /// (InitDirs.dirs).
  DirectoryMemory Directories;
  /// Set whenever a settings record is applied (start-up, opening settings, the default
  /// settings beside a picture); never set back. While it is false, opening a picture
  /// picks up a Pelk.init beside it.
  bool SettingsLoaded = false;
  /// The flag bytes of the settings file read last (zero until one is read); collecting
  /// the settings overwrites the bytes of the stored boxes and keeps the reserved ones.
  SettingsFlags StoredFlags{};
  /// The parameter texts of the fields, as the field rule and the collection of the
  /// settings set them.
  ParameterTexts Params;
  /// The folder the program was started in, taken by the creation handler; its own files
  /// are read there at start and written there on exit. Empty when it could not be taken.
  std::filesystem::path StartDir;

  // The runs.
  /// The optimiser's budget for the shortest order.
  double OrderBudgetSeconds = OrderOptions{}.BudgetSeconds;
  /// What the last run of the generation command found: the times shown come from it.
  std::optional<RunResult> LastRun;
  /// What the generation command's last run left for the next one (the job variables, the
  /// options, the zero point's offsets), also when it failed or stopped before writing:
  /// every job of the window starts from it. The toolpath's runs leave it as it is.
  RunCarry Carry;
  /// What the toolpath's job was made from; another one makes it anew.
  std::string ToolpathJob;
};

}  // namespace pelk
