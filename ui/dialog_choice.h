#pragma once
// What every command does with the file a person has chosen in a dialog.

#include <filesystem>
#include <string>

namespace pelk {

/// Makes the chosen file's folder the current folder, as every confirmed file dialog does,
/// and returns the chosen path made absolute first, so that it still names the file.
std::filesystem::path EnterFolderOfChoice(const std::filesystem::path& chosen);

/// The current folder, as the directory memory keeps it.
std::string CurrentFolder();

/// A path as a text (Windows-1250) for status bars, messages and job variables.
std::string TextOfPath(const std::filesystem::path& path);

}  // namespace pelk
