#pragma once
// Conversion between the system's texts and paths and Qt's strings. The system's texts are
// Windows-1250 bytes; Qt holds Unicode.

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelk::qt {

/// A Windows-1250 text for display.
QString ToQString(std::string_view text);
/// What a person typed or chose, as a Windows-1250 text ("?" for what it cannot hold).
std::string FromQString(const QString& text);

/// A native path for Qt, and back, without going through Windows-1250.
QString ToQPath(const std::filesystem::path& path);
std::filesystem::path FromQPath(const QString& path);

/// A text for a message box: line breaks "\r\n" (and lone "\r") become "\n".
QString ToDisplayLines(std::string_view text);

}  // namespace pelk::qt
