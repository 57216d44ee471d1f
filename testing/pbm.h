#pragma once

// Plain PBM pictures (P1) as the truths of the sample and generated pictures.

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace pelk {

/// Reads a plain PBM: "P1", width, height and width x height bits '0' or '1'
/// (1 = black), whitespace and '#' comments to the end of a line allowed between
/// all of them. Gives the rows from the top, each as a string of '1'/'0'.
/// Throws std::runtime_error for anything else, including bytes after the bits.
std::vector<std::string> ReadPbm(std::istream& in);
std::vector<std::string> ReadPbmFile(const std::filesystem::path& path);

}  // namespace pelk
