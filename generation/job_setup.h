#pragma once
// What a run's state is made of before the run: the job's fields and boxes copied into the
// run's job variables, parameter texts and options, and the output file's name.

#include <string>

#include "model/job_model.h"
#include "model/parameter_set.h"

namespace pelk {

struct RunContext;

/// Copies the fields into the run's job variables (63 characters) and parameter texts (39;
/// the pitches whole), and the boxes into its options and the spindle and coolant
/// variables. Within a group every checked box sets its value in table order, so a later
/// one wins; with no box checked the target keeps its value (what the run started from:
/// the run before's, or none).
void CopyParametersToJob(RunContext& run, const ParameterSet& parameters);

/// The boxes into the options: within a group every checked box sets its value in table
/// order, so a later one wins; with no box checked the option keeps its value. The row
/// repeat, shift and dwell flags take their boxes' states.
void ChooseOptions(JobOptions& options, const ParameterSet& parameters);

/// The program file for a chosen path: the path, "." and the extension, unless the path
/// already ends with them (compared without regard to ASCII case).
std::string OutputPathFor(const std::string& chosenPath, const std::string& extension);

/// The program name for a chosen path: its file name without the ".extension" ending that
/// OutputPathFor would add, converted to a text and cut to 39 characters.
std::string ProgramNameFor(const std::string& chosenPath, const std::string& extension);

/// Sets the run's OutputPath and ProgramNameText for a chosen path.
void SetOutputFor(RunContext& run, const std::string& chosenPath, const std::string& extension);

}  // namespace pelk
