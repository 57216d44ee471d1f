// The file system calls of Windows behind model/files.cpp. Every name goes through the
// wide functions, so that every name the file system holds opens.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "model/errors.h"
#include "model/files.h"
#include "model/files_system.h"

namespace pelk {
namespace files_system {
namespace {

// The errno value whose message says what a Windows error says, so that a failure reads
// the same on every platform.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DIRECTORY: return EISDIR;
    default: return EIO;
  }
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(PathOf(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// What refused replacing `target` with the system's `error`.
Refusal RefusalOf(DWORD error, const std::string& target) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return {Refusal::InUse, ErrnoOf(error)};
    case ERROR_ACCESS_DENIED: {
      const DWORD attributes = GetFileAttributesW(PathOf(target).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        return {Refusal::ReadOnly, ErrnoOf(error)};
      }
      return {Refusal::Other, ErrnoOf(error)};
    }
    default: return {Refusal::Other, ErrnoOf(error)};
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RemovePendingTemporaryFiles();
      // Ended at once with the code of an interrupted program, as the system's own handler
      // ends it, but without running anything more beside the threads still at work.
      TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

std::FILE* OpenForReading(const std::string& path) { return _wfopen(PathOf(path).c_str(), L"rb"); }

bool FolderDidNotOpen(const std::string& path) { return IsFolder(path); }

std::FILE* CreateNewFile(const std::string& path) {
  HANDLE handle = CreateFileW(PathOf(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "wb");
  if (!file) _close(descriptor);
  return file;
}

std::string ReplacedFile(const std::string& target) { return target; }

Refusal CheckReplaceable(const std::string& destination) {
  const DWORD attributes = GetFileAttributesW(PathOf(destination).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};  // a new file
  if (attributes & FILE_ATTRIBUTE_READONLY) return {Refusal::ReadOnly, EACCES};
  HANDLE handle = CreateFileW(PathOf(destination).c_str(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return RefusalOf(GetLastError(), destination);
  CloseHandle(handle);
  return {};
}

// The new file keeps the attributes it was made with; a read-only old file is refused.
void KeepPermissions(const std::string&, std::FILE*) {}

void BeforeWrite() { SetLastError(ERROR_SUCCESS); }

// The C runtime does not say a full disk alike everywhere: it may turn
// ERROR_HANDLE_DISK_FULL into EINVAL, or a write of what still fitted followed by none into
// EINVAL with the system's error cleared. So the system's error, cleared before the call,
// is asked first, then the room left on the file's disk.
int WriteError(const std::string& file, std::size_t bytes) {
  const DWORD error = GetLastError();
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return ENOSPC;
  const int reported = errno != 0 ? errno : EIO;
  if (reported == ENOSPC) return ENOSPC;
  const std::string folder = FolderOf(file);
  ULARGE_INTEGER available;
  if (GetDiskFreeSpaceExW(folder.empty() ? nullptr : PathOf(folder).c_str(), &available, nullptr, nullptr) &&
      available.QuadPart < static_cast<ULONGLONG>(bytes) + 65536) {
    return ENOSPC;  // less room than the write and a buffer: the disk (or the user's quota) is full
  }
  return reported;
}

int RefusedWriteError(unsigned long systemError, const std::string& file, std::size_t bytes) {
  // What the C runtime leaves after the system refused the write.
  SetLastError(systemError);
  errno = EINVAL;
  return WriteError(file, bytes);
}

int WriteInPieces(std::FILE* file, std::string_view bytes, std::size_t, const std::string& name) {
  BeforeWrite();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    return WriteError(name, bytes.size());
  }
  return 0;
}

int SeekTo(std::FILE* file, std::uint64_t offset) { return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET); }

int FlushToDisk(std::FILE* file) {
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) return ErrnoOf(GetLastError());
  return 0;
}

// Written through: the move is on the disk when it returns, the folder with it.
Refusal ReplaceWith(const std::string& temporary, const std::string& destination) {
  if (MoveFileExW(PathOf(temporary).c_str(), PathOf(destination).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  return RefusalOf(GetLastError(), destination);
}

int FlushFolderOf(const std::string&) { return 0; }

// A file opened with FILE_SHARE_DELETE: gone when its handle closes.
void RemoveFile(const NativeChar* path) noexcept { DeleteFileW(path); }

void RemoveFolder(const NativeChar* path) noexcept { RemoveDirectoryW(path); }

void RemoveWhenInterrupted() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

}  // namespace files_system

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string FileStamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(PathOf(path).c_str(), GetFileExInfoStandard, &data)) return {};
  const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  const std::uint64_t changed =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return std::to_string(size) + "/" + std::to_string(changed);
}

// Without reads at an offset of their own, the reads of several threads take turns at
// the one position of a stdio file.
struct ReadOnlyFile::Handle {
  std::FILE* File = nullptr;
  std::mutex Turn;
};

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)), handle_(std::make_unique<Handle>()) {
  handle_->File = files_system::OpenForReading(path_);
  if (!handle_->File && !files_system::FolderDidNotOpen(path_)) throw InOutError(InOutMessage(FileStep::Open, path_, errno));
}

ReadOnlyFile::~ReadOnlyFile() {
  if (handle_->File) std::fclose(handle_->File);
}

std::size_t ReadOnlyFile::ReadAt(std::uint64_t offset, void* target, std::size_t count) const {
  if (!handle_->File) throw InOutError(InOutMessage(FileStep::Read, path_, EISDIR));  // a folder
  std::lock_guard<std::mutex> turn(handle_->Turn);
  std::clearerr(handle_->File);
  if (_fseeki64(handle_->File, static_cast<long long>(offset), SEEK_SET) != 0) {
    throw InOutError(InOutMessage(FileStep::Read, path_, errno != 0 ? errno : EIO));
  }
  const std::size_t got = std::fread(target, 1, count, handle_->File);
  if (got < count && std::ferror(handle_->File)) {
    throw InOutError(InOutMessage(FileStep::Read, path_, errno != 0 ? errno : EIO));
  }
  return got;
}

std::uint64_t ReadOnlyFile::Size() const {
  // The open file's own size, whatever its name stands for now.
  if (!handle_->File) throw InOutError(InOutMessage(FileStep::Read, path_, EISDIR));  // a folder
  struct _stat64 status;
  if (_fstat64(_fileno(handle_->File), &status) != 0) throw InOutError(InOutMessage(FileStep::Read, path_, errno));
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace pelk
