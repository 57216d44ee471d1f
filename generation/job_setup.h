#pragma once
// What the generation command does before a run: copies the window's fields and boxes
// into the job variables, parameter texts and options, and names the output file.

#include <string>

#include "model/parameter_set.h"

namespace pelk {

/// Copies the fields into the job variables (63 characters) and parameter texts (39; the
/// pitches whole), and the boxes into the options and the spindle and coolant variables.
/// Within a group every checked box sets its value in table order, so a later one wins;
/// with no box checked the target keeps its value.
void CopyParametersToJob(const ParameterSet& parameters);

/// The program file for a chosen path: the path, "." and the extension, unless the path
/// already ends with them (compared without regard to ASCII case).
std::string OutputPathFor(const std::string& chosenPath, const std::string& extension);

/// The program name for a chosen path: its file name without the ".extension" ending that
/// OutputPathFor would add, converted to a text and cut to 39 characters.
std::string ProgramNameFor(const std::string& chosenPath, const std::string& extension);

/// Sets OutputPath and ProgramNameText for a chosen path.
void SetOutputFor(const std::string& chosenPath, const std::string& extension);

}  // namespace pelk
