#include "settings/settings_record.h"

#include <algorithm>

#include "model/errors.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"

namespace pelk {

const std::array<int, SettingsFieldCount> SettingsFieldEdits = {14, 15, 16, 11, 13, 0,  1,  3,  9,
                                                                10, 7,  8,  20, 4,  6,  17, 18, 19,
                                                                21, 22, 23, 2,  5,  12, 24, 25};
const std::array<int, SettingsFlagCount> SettingsFlagBoxes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                              13, 14, 15, 16, 17, 18, 0,  0,  21, 22, 23, 24};

std::string EncodeSettingsRecord(const SettingsRecord& record) {
  std::string bytes(SettingsRecordSize, '\0');
  for (std::size_t k = 0; k < SettingsFieldCount; ++k) {
    const std::string_view text = std::string_view(record.Fields[k]).substr(0, SettingsTextLimit);
    bytes[SettingsFieldSize * k] = static_cast<char>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(SettingsFieldSize * k + 1));
  }
  for (std::size_t j = 0; j < SettingsFlagCount; ++j) {
    bytes[SettingsFlagsOffset + j] = record.Flags[j] != 0 ? 1 : 0;
  }
  return bytes;
}

SettingsRecord DecodeSettingsRecord(std::string_view bytes) {
  SettingsRecord record;
  for (std::size_t k = 0; k < SettingsFieldCount; ++k) {
    const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(bytes[SettingsFieldSize * k]),
                                                      SettingsTextLimit);
    record.Fields[k] = std::string(bytes.substr(SettingsFieldSize * k + 1, length));
  }
  for (std::size_t j = 0; j < SettingsFlagCount; ++j) {
    record.Flags[j] = static_cast<std::uint8_t>(bytes[SettingsFlagsOffset + j]);
  }
  return record;
}

SettingsRecord ReadSettingsRecord(const std::string& path) {
  const std::string bytes = ReadFileStart(path, SettingsRecordSize);
  if (bytes.size() < SettingsRecordSize) {
    throw InOutError(FormatText(Texts.MsgSettingsFileShort, {Cp1250FromUtf8(path), std::to_string(bytes.size()),
                                                             std::to_string(SettingsRecordSize)}));
  }
  return DecodeSettingsRecord(bytes);
}

void WriteSettingsRecord(const std::string& path, const SettingsRecord& record) {
  WriteWholeFile(path, EncodeSettingsRecord(record));
}

SettingsRecord RecordOfParameters(const ParameterSet& parameters, const SettingsFlags& storedFlags) {
  SettingsRecord record;
  for (std::size_t k = 0; k < SettingsFieldCount; ++k) {
    const int edit = SettingsFieldEdits[k];
    if (edit != 0) record.Fields[k] = CutText(parameters.Edits[edit], SettingsTextLimit);
  }
  for (std::size_t j = 0; j < SettingsFlagCount; ++j) {
    const int box = SettingsFlagBoxes[j];
    record.Flags[j] = box != 0 ? (parameters.Boxes[box] ? 1 : 0) : storedFlags[j];
  }
  return record;
}

void ApplyRecordToParameters(const SettingsRecord& record, ParameterSet& parameters) {
  for (std::size_t k = 0; k < SettingsFieldCount; ++k) {
    const int edit = SettingsFieldEdits[k];
    if (edit != 0) parameters.Edits[edit] = record.Fields[k];
  }
  for (std::size_t j = 0; j < SettingsFlagCount; ++j) {
    const int box = SettingsFlagBoxes[j];
    if (box != 0) parameters.Boxes[box] = record.Flags[j] != 0;
  }
}

}  // namespace pelk
