#pragma once
// The settings file: one fixed record of 882 bytes holding 26 text fields and 24 flag
// bytes, with no header, version or checksum.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/parameter_set.h"

namespace pelk {

/// The default settings file: written on exit and read at start in the start folder, and
/// picked up beside a picture while no settings have been loaded.
inline constexpr const char* DefaultSettingsFileName = "Pelk.init";

constexpr std::size_t SettingsRecordSize = 882;
constexpr std::size_t SettingsFieldCount = 26;
constexpr std::size_t SettingsFieldSize = 33;
constexpr std::size_t SettingsTextLimit = 32;
constexpr std::size_t SettingsFlagCount = 24;
constexpr std::size_t SettingsFlagsOffset = 858;

/// The flag bytes of a record.
using SettingsFlags = std::array<std::uint8_t, SettingsFlagCount>;

struct SettingsRecord {
  std::array<std::string, SettingsFieldCount> Fields;  // each at most 32 characters
  SettingsFlags Flags{};
};

/// The field whose text each record field holds (0: the reserved field 5).
extern const std::array<int, SettingsFieldCount> SettingsFieldEdits;
/// The check box whose state each flag byte holds (0: the reserved bytes 18 and 19).
extern const std::array<int, SettingsFlagCount> SettingsFlagBoxes;

/// Record bytes: each text as its length and characters (cut to 32), unused bytes zero,
/// flags written as 0 or 1.
std::string EncodeSettingsRecord(const SettingsRecord& record);
/// Decodes the first 882 bytes; a length byte beyond 32 takes the field's 32 characters,
/// and every non-zero flag byte counts as checked (kept as it stands).
SettingsRecord DecodeSettingsRecord(std::string_view bytes);

/// Reads a settings file (opened for reading only). Throws InOutError when it cannot be
/// read or holds fewer than 882 bytes; bytes after the first 882 are ignored.
SettingsRecord ReadSettingsRecord(const std::string& path);
/// Writes a settings file whole or not at all: an existing file stays as it was when the
/// write fails.
void WriteSettingsRecord(const std::string& path, const SettingsRecord& record);

/// A record of a parameter set: the bytes of the 22 stored boxes from the set, the
/// reserved bytes 18 and 19 kept from `storedFlags` (the flag bytes of the settings file
/// read last; zero when none was read).
SettingsRecord RecordOfParameters(const ParameterSet& parameters, const SettingsFlags& storedFlags = {});
/// Sets the fields and stored boxes of a parameter set from a record.
void ApplyRecordToParameters(const SettingsRecord& record, ParameterSet& parameters);

}  // namespace pelk
