#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include "model/errors.h"
#include "model/files.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

TEST(SettingsRecordTest, TheDefaultsHaveTheirFixedBytes) {
  const std::string bytes = EncodeSettingsRecord(RecordOfParameters(DefaultParameters()));
  ASSERT_EQ(bytes.size(), 882u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x01" "0", 2));        // field 0: Edit14 "0"
  EXPECT_EQ(bytes[165], '\0');                                         // field 5: reserved, empty
  EXPECT_EQ(bytes.substr(264, 4), std::string("\x03" "0.5", 4));     // field 8: Edit9
  EXPECT_EQ(bytes.substr(132, 3), std::string("\x02-1", 3));          // field 4: Edit13
  std::string flags;
  for (std::size_t j = 0; j < 24; ++j) flags += static_cast<char>('0' + bytes[858 + j]);
  EXPECT_EQ(flags, "100000100110100001000010");  // flags 0, 6, 9, 10, 12, 17, 22
}

TEST(SettingsRecordTest, TextsAreCutTo32AndComeBackSo) {
  ParameterSet p = DefaultParameters();
  p.Edits[17] = std::string(40, 'x');
  p.Edits[9] = "0,5";  // no check of content
  ParameterSet back = DefaultParameters();
  ApplyRecordToParameters(DecodeSettingsRecord(EncodeSettingsRecord(RecordOfParameters(p))), back);
  EXPECT_EQ(back.Edits[17], std::string(32, 'x'));
  EXPECT_EQ(back.Edits[9], "0,5");
  p.Edits[17].resize(32);
  EXPECT_EQ(back.Edits, p.Edits);
  EXPECT_EQ(back.Boxes, p.Boxes);
}

TEST(SettingsRecordTest, ReadsDamagedFieldsSoundly) {
  std::string bytes(882, '\0');
  bytes[33] = static_cast<char>(200);  // a length byte beyond 32
  bytes.replace(34, 32, std::string(32, 'y'));
  bytes[858 + 1] = 7;                   // any non-zero flag is checked
  const SettingsRecord record = DecodeSettingsRecord(bytes);
  EXPECT_EQ(record.Fields[1], std::string(32, 'y'));
  ParameterSet p = DefaultParameters();
  ApplyRecordToParameters(record, p);
  EXPECT_TRUE(p.Boxes[1] == false && p.Boxes[2] == true);  // shown as stored: no box rule applies
  EXPECT_EQ(EncodeSettingsRecord(record)[858 + 1], 1);
}

TEST(SettingsRecordTest, TheReservedFlagBytesSurviveARoundTrip) {
  std::string bytes = EncodeSettingsRecord(RecordOfParameters(DefaultParameters()));
  bytes[876] = 1;
  bytes[877] = 1;
  const SettingsRecord loaded = DecodeSettingsRecord(bytes);
  ParameterSet p = DefaultParameters();
  ApplyRecordToParameters(loaded, p);
  const std::string saved = EncodeSettingsRecord(RecordOfParameters(p, loaded.Flags));
  EXPECT_EQ(saved[876], 1);
  EXPECT_EQ(saved[877], 1);
}

TEST(SettingsFileTest, ReadsTheFirst882BytesAndRefusesShorterFiles) {
  TempFolder folder;
  const std::string path = (folder.Path() / "job.init").string();
  ParameterSet p = DefaultParameters();
  p.Edits[1] = "12";
  WriteSettingsRecord(path, RecordOfParameters(p));
  EXPECT_EQ(ReadWholeFile(path).size(), 882u);
  EXPECT_EQ(ReadSettingsRecord(path).Fields[6], "12");

  WriteWholeFile(path, ReadWholeFile(path) + std::string(118, 'z'));
  EXPECT_EQ(ReadSettingsRecord(path).Fields[6], "12");

  WriteWholeFile(path, std::string(881, '\0'));
  EXPECT_THROW(ReadSettingsRecord(path), InOutError);
  EXPECT_THROW(ReadSettingsRecord((folder.Path() / "missing.init").string()), InOutError);
}

}  // namespace
}  // namespace pelk
