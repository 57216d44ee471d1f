#include "settings/directory_memory.h"

namespace pelk {

DirectoryMemory Directories;

}  // namespace pelk
