#pragma once
// The names the window gives the fields in its messages.

#include <string>

#include "generation/job_checks.h"

namespace pelk {

class TMainForm;

/// The field or raster axis of a finding as the window's labels in use name it: the
/// label's caption without its colon and aligning blanks ("X raszter"), and for a rapid
/// speed or acceleration its group's label and axis ("Gyorsulás X").
std::string FieldName(const TMainForm& form, const JobFinding& finding);

}  // namespace pelk
