// The settings record on any bytes: decoding takes every record, the record survives its
// encoding, and applying it to a parameter set and collecting it again gives the same
// file bytes but for the reserved field, which no field of the window keeps.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "generation/job_setup.h"
#include "generation/run_context.h"
#include "model/parameter_set.h"
#include "moves/time_estimate.h"
#include "settings/settings_record.h"

using namespace pelk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A settings file holds at least the record; bytes after it are ignored.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() < SettingsRecordSize) bytes.resize(SettingsRecordSize, '\0');
  fuzz::ResetState();

  const SettingsRecord record = DecodeSettingsRecord(bytes);
  for (const std::string& field : record.Fields) {
    if (field.size() > SettingsTextLimit) fuzz::PropertyFailed("a field beyond 32 characters");
  }
  const std::string encoded = EncodeSettingsRecord(record);
  if (encoded.size() != SettingsRecordSize) fuzz::PropertyFailed("a record of another size");
  const SettingsRecord again = DecodeSettingsRecord(encoded);
  if (again.Fields != record.Fields) fuzz::PropertyFailed("the fields change in a round trip");
  for (std::size_t j = 0; j < SettingsFlagCount; ++j) {
    if (again.Flags[j] != (record.Flags[j] != 0 ? 1 : 0)) fuzz::PropertyFailed("a flag changes in a round trip");
  }
  if (EncodeSettingsRecord(again) != encoded) fuzz::PropertyFailed("encoding is not stable");

  // Reading a file keeps its flag bytes; the window's fields and boxes take the rest.
  ParameterSet parameters = DefaultParameters();
  ApplyRecordToParameters(record, parameters);
  SettingsRecord expected = record;
  for (std::size_t k = 0; k < SettingsFieldCount; ++k) {
    if (SettingsFieldEdits[k] == 0) expected.Fields[k].clear();
  }
  if (EncodeSettingsRecord(RecordOfParameters(parameters, record.Flags)) != EncodeSettingsRecord(expected)) {
    fuzz::PropertyFailed("applying and collecting a record changes it: " + fuzz::Printable(encoded));
  }

  // The fields reach the job as the generation command copies them.
  try {
    RunContext run;
    CopyParametersToJob(run, parameters);
    PrepareTimeModel(run.Params, run.Options);
  } catch (const std::exception& e) {
    if (!fuzz::IsSystemError(e)) throw;
  }
  return 0;
}
