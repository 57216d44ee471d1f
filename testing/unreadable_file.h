#pragma once
// A file that opens for reading and fails every read, on every system: a folder opened as
// a ReadOnlyFile (Linux opens it and fails its reads; on Windows ReadOnlyFile answers a
// folder the same way).

#include "model/files.h"
#include "testing/temp_folder.h"

namespace pelk {

class UnreadableFile {
 public:
  const ReadOnlyFile& File() const { return file_; }

 private:
  TempFolder folder_;
  ReadOnlyFile file_{Utf8Of(folder_.Path())};
};

}  // namespace pelk
