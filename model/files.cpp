#include "model/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <system_error>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <mutex>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "model/errors.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"

namespace pelk {
namespace {

std::filesystem::path ToPath(const std::string& path) { return PathOf(path); }

#if defined(_WIN32)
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

// A file opened by the wide functions, so that every name the file system holds opens.
std::FILE* OpenForReading(const std::string& path) { return _wfopen(ToPath(path).c_str(), L"rb"); }

// A folder does not open as a file here, while on Linux it opens and every read of it
// fails: the failure is reported as that read failure, so it reads the same everywhere.
bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(ToPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A new file that did not exist before (errno EEXIST when it did), for writing. Others
// may delete it while it is open, so that an interrupted run can remove it from the
// console's handler thread; it is not inherited by programs started meanwhile.
std::FILE* CreateNewFile(const std::string& path) {
  HANDLE handle = CreateFileW(ToPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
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

// Why an existing file cannot be replaced, said in the language in use.
enum class Refusal { None, ReadOnly, InUse, Other };

Refusal RefusalOf(DWORD error, const std::string& target) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Refusal::InUse;
    case ERROR_ACCESS_DENIED: {
      const DWORD attributes = GetFileAttributesW(ToPath(target).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return Refusal::ReadOnly;
      return Refusal::Other;
    }
    default: return Refusal::Other;
  }
}

// The message of a file that cannot be replaced: its cause named when it is one the user
// can mend (a read-only file, a file another program holds open), else the system's.
std::string RefusalMessage(Refusal refusal, const std::string& target, DWORD error) {
  switch (refusal) {
    case Refusal::ReadOnly: return InOutMessage(FileStep::Create, target, Texts.ReasonReadOnly);
    case Refusal::InUse: return InOutMessage(FileStep::Create, target, Texts.ReasonInUse);
    default: return InOutMessage(FileStep::Create, target, ErrnoOf(error));
  }
}

// Throws when an existing target may not be replaced: a read-only file, or one that
// another program holds open without letting it be replaced, refuses the replacing only
// after the whole new file is written, so it is refused before.
void CheckReplaceable(const std::string& target, const std::string& named) {
  const DWORD attributes = GetFileAttributesW(ToPath(target).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // a new file
  if (attributes & FILE_ATTRIBUTE_READONLY) throw InOutError(RefusalMessage(Refusal::ReadOnly, named, 0));
  HANDLE handle = CreateFileW(ToPath(target).c_str(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    throw InOutError(RefusalMessage(RefusalOf(error, target), named, error));
  }
  CloseHandle(handle);
}

// The errno of a failed write, flush or close of a stdio file, which wrote `bytes` (or
// what it had buffered) into `file`. The C runtime does not say a full disk alike
// everywhere: it may turn ERROR_HANDLE_DISK_FULL into EINVAL, or a write of what still
// fitted followed by none into EINVAL with the system's error cleared. So the system's
// error, cleared before the call, is asked first, then the room left on the file's disk.
int WriteError(const std::string& file, std::size_t bytes) {
  const DWORD error = GetLastError();
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return ENOSPC;
  const int reported = errno != 0 ? errno : EIO;
  if (reported == ENOSPC) return ENOSPC;
  const std::string folder = FolderOf(file);
  ULARGE_INTEGER available;
  if (GetDiskFreeSpaceExW(folder.empty() ? nullptr : ToPath(folder).c_str(), &available, nullptr, nullptr) &&
      available.QuadPart < static_cast<ULONGLONG>(bytes) + 65536) {
    return ENOSPC;  // less room than the write and a buffer: the disk (or the user's quota) is full
  }
  return reported;
}
void BeforeWrite() { SetLastError(ERROR_SUCCESS); }

// Flushes a file's data to the disk; the test seam can make it fail. Returns errno or 0.
int FlushToDisk(std::FILE* file) {
  if (WriteFaults.Active && WriteFaults.FlushError != 0) [[unlikely]] return WriteFaults.FlushError;
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) return ErrnoOf(GetLastError());
  return 0;
}

// The complete temporary file put in the target's place in one step, written through to
// the disk before it returns. Returns the system's error or 0.
DWORD ReplaceWith(const std::string& temporary, const std::string& target) {
  if (MoveFileExW(ToPath(temporary).c_str(), ToPath(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return GetLastError();
}
#else
std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }
int WriteError(const std::string&, std::size_t) { return errno; }
void BeforeWrite() {}
#endif

// The temporary files being written (and temporary folders), kept where an interrupted
// program can remove them: a signal handler (or the console's handler thread on Windows)
// may only read memory that is there already, so the absolute paths are kept in slots
// allocated once. A slot is taken (Filling), its path copied, then it is Pending; the
// handler removes only what Pending slots name. More files at once than slots are written
// all the same, without this care.
#if defined(_WIN32)
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
enum SlotState : int { Free, Filling, Pending };
struct PendingFile {
  std::atomic<int> State{Free};
  bool Folder = false;  // an empty folder, removed after the files
  NativeChar Path[4096];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' states without a lock");
PendingFile PendingFiles[16];

// Takes a slot for a temporary file (or folder) just made; -1 when none is free or the
// path is too long.
int KeepPending(const std::string& temporary, bool folder = false) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(ToPath(temporary), error);
  if (error) return -1;
  const std::basic_string<NativeChar> native = absolute.native();
  for (int slot = 0; slot < static_cast<int>(std::size(PendingFiles)); ++slot) {
    PendingFile& file = PendingFiles[slot];
    if (native.size() >= std::size(file.Path)) return -1;
    int expected = Free;
    if (!file.State.compare_exchange_strong(expected, Filling)) continue;
    std::copy(native.begin(), native.end(), file.Path);
    file.Path[native.size()] = 0;
    file.Folder = folder;
    file.State.store(Pending);
    return slot;
  }
  return -1;
}

void ForgetPending(int& slot) {
  if (slot >= 0) PendingFiles[slot].State.store(Free);
  slot = -1;
}

#if defined(_WIN32)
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
#else
constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnInterruptSignal(int signal) {
  RemovePendingTemporaryFiles();
  // Ended by the signal as it would have been without the handler: the default action,
  // then the signal again (blocked while the handler runs, delivered when it returns).
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}
#endif

std::string RandomSuffix() {
  static std::mt19937_64 generator{std::random_device{}()};
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += digits[generator() % 36];
  return suffix;
}

#if !defined(_WIN32)
// The file that writing to `path` replaces: a symbolic link is followed, link by link (a
// relative one from its own folder), to the name it ends at, which need not exist yet, so
// the link itself stays. A chain of links that does not end is ELOOP, as opening it is.
std::string WhereLinksEnd(const std::string& path) {
  std::string current = path;
  for (int links = 0; links < 40; ++links) {
    struct stat status;
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::error_code error;
    std::string next = std::filesystem::read_symlink(ToPath(current), error).string();
    if (error) throw InOutError(InOutMessage(FileStep::Create, path, error.value()));
    if (next.empty()) throw InOutError(InOutMessage(FileStep::Create, path, ENOENT));
    if (next[0] != '/') {
      const std::string folder = FolderOf(current);
      if (!folder.empty()) next = (folder == "/" ? folder : folder + "/") + next;
    }
    current = next;
  }
  throw InOutError(InOutMessage(FileStep::Create, path, ELOOP));
}

// Flushes a file's data to the disk; the test seam can make it fail. Returns errno or 0.
int FlushToDisk(int descriptor) {
  if (WriteFaults.Active && WriteFaults.FlushError != 0) [[unlikely]] return WriteFaults.FlushError;
  while (::fsync(descriptor) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Flushes a folder, so that a rename into it is on the disk too. A file system that
// cannot flush folders (EINVAL) has nothing more to do. Returns errno or 0.
int FlushFolder(const std::string& file) {
  const std::string folder = FolderOf(file);
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  int error = FlushToDisk(descriptor);
  ::close(descriptor);
  if (error == EINVAL) error = 0;
  return error;
}
#endif

}  // namespace

WriteFaultInjection WriteFaults;
LargeWriteOptions LargeWrites;

void RemovePendingTemporaryFiles() noexcept {
  for (PendingFile& file : PendingFiles) {
    if (file.State.load() != Pending || file.Folder) continue;
#if defined(_WIN32)
    DeleteFileW(file.Path);  // opened with FILE_SHARE_DELETE: gone when its handle closes
#else
    unlink(file.Path);
#endif
  }
  for (PendingFile& file : PendingFiles) {
    if (file.State.load() != Pending || !file.Folder) continue;
#if defined(_WIN32)
    RemoveDirectoryW(file.Path);
#else
    rmdir(file.Path);
#endif
  }
}

RemovedWhenInterrupted::RemovedWhenInterrupted(const std::string& path, bool folder)
    : slot_(KeepPending(path, folder)) {}

RemovedWhenInterrupted::~RemovedWhenInterrupted() { ForgetPending(slot_); }

RemovedWhenInterrupted::RemovedWhenInterrupted(RemovedWhenInterrupted&& other) noexcept : slot_(other.slot_) {
  other.slot_ = -1;
}

void RemoveTemporaryFilesWhenInterrupted() {
#if defined(_WIN32)
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  for (const int signal : InterruptSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;  // ignored stays ignored (nohup)
    struct sigaction action {};
    action.sa_handler = OnInterruptSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
#endif
}

std::string FileStamp(const std::string& path) {
#if defined(_WIN32)
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(PathOf(path).c_str(), GetFileExInfoStandard, &data)) return {};
  const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  const std::uint64_t changed =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return std::to_string(size) + "/" + std::to_string(changed);
#else
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return {};
  return std::to_string(status.st_size) + "/" + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec) + "/" + std::to_string(status.st_ino);
#endif
}

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string InOutMessage(FileStep step, const std::string& path, const std::string& reason) {
  const std::string* pattern = nullptr;
  switch (step) {
    case FileStep::Open: pattern = &Texts.MsgCannotOpenFile; break;
    case FileStep::Read: pattern = &Texts.MsgCannotReadFile; break;
    case FileStep::Create: pattern = &Texts.MsgCannotCreateFile; break;
    case FileStep::Write: pattern = &Texts.MsgCannotWriteFile; break;
    case FileStep::CreateFolder: pattern = &Texts.MsgCannotCreateFolder; break;
    case FileStep::OpenFolder: pattern = &Texts.MsgCannotOpenFolder; break;
  }
  // Messages are texts: the path (UTF-8) is converted.
  const std::string message = FormatText(*pattern, {Cp1250FromUtf8(path)});
  return reason.empty() ? message : message + " " + reason;
}

std::string InOutMessage(FileStep step, const std::string& path, int error) {
  // A full disk is said in the window's own words; the system's reason would only repeat it.
  if (error == ENOSPC && step == FileStep::Write) return FormatText(Texts.MsgDiskFull, {Cp1250FromUtf8(path)});
  return InOutMessage(step, path, Cp1250FromUtf8(std::strerror(error)));
}

std::string ReadFileUntilFailure(const std::string& path, std::size_t count, int& readError) {
  std::FILE* file = OpenForReading(path);
#if defined(_WIN32)
  if (!file && IsFolder(path)) {
    readError = EISDIR;
    return {};
  }
#endif
  if (!file) throw InOutError(InOutMessage(FileStep::Open, path, errno));
  std::string content;
  char buffer[65536];
  std::size_t got;
  while (content.size() < count &&
         (got = std::fread(buffer, 1, std::min(sizeof buffer, count - content.size()), file)) > 0) {
    content.append(buffer, got);
  }
  const bool failed = std::ferror(file);
  readError = failed ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(file);
  return content;
}

std::string ReadWholeFile(const std::string& path) {
  int error = 0;
  std::string content = ReadFileUntilFailure(path, SIZE_MAX, error);
  if (error != 0) throw InOutError(InOutMessage(FileStep::Read, path, error));
  return content;
}

std::vector<std::string> SplitTextLines(std::string_view content) {
  const std::size_t end = content.find('\x1A');
  if (end != std::string_view::npos) content = content.substr(0, end);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(content.substr(start, i - start));
    if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < content.size()) lines.emplace_back(content.substr(start));
  return lines;
}

std::string ReadFileStart(const std::string& path, std::size_t count) {
  int error = 0;
  std::string content = ReadFileUntilFailure(path, count, error);
  if (error != 0) throw InOutError(InOutMessage(FileStep::Read, path, error));
  return content;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(ToPath(path), error);
}

bool IsPathSeparator(char c) {
#if defined(_WIN32)
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

std::string FileNameOf(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return path.substr(i);
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return path.substr(0, i == 1 ? 1 : i - 1);
  }
  return {};
}

#if defined(_WIN32)
// Without reads at an offset of their own, the reads of several threads take turns at
// the one position of a stdio file.
struct ReadOnlyFile::Handle {
  std::FILE* File = nullptr;
  std::mutex Turn;
};

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)), handle_(std::make_unique<Handle>()) {
  handle_->File = OpenForReading(path_);
  if (!handle_->File && !IsFolder(path_)) throw InOutError(InOutMessage(FileStep::Open, path_, errno));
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
#else
struct ReadOnlyFile::Handle {
  int Descriptor = -1;
};

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)), handle_(std::make_unique<Handle>()) {
  handle_->Descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle_->Descriptor < 0) throw InOutError(InOutMessage(FileStep::Open, path_, errno));
}

ReadOnlyFile::~ReadOnlyFile() { ::close(handle_->Descriptor); }

std::size_t ReadOnlyFile::ReadAt(std::uint64_t offset, void* target, std::size_t count) const {
  auto* bytes = static_cast<char*>(target);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(handle_->Descriptor, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (got == 0) break;  // the end of the file
    if (got < 0) {
      if (errno == EINTR) continue;
      throw InOutError(InOutMessage(FileStep::Read, path_, errno));
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::uint64_t ReadOnlyFile::Size() const {
  struct stat status;
  if (::fstat(handle_->Descriptor, &status) != 0) throw InOutError(InOutMessage(FileStep::Read, path_, errno));
  return static_cast<std::uint64_t>(status.st_size);
}
#endif

ReadOnlyFileBuffer::ReadOnlyFileBuffer(const ReadOnlyFile& file, std::size_t size)
    : file_(file), buffer_(new char[std::max<std::size_t>(size, 1)]), size_(std::max<std::size_t>(size, 1)) {
  setg(buffer_.get(), buffer_.get(), buffer_.get());
}

ReadOnlyFileBuffer::int_type ReadOnlyFileBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  bufferStart_ += static_cast<std::uint64_t>(egptr() - eback());
  setg(buffer_.get(), buffer_.get(), buffer_.get());
  const std::size_t got = file_.ReadAt(bufferStart_, buffer_.get(), size_);
  if (got == 0) return traits_type::eof();
  setg(buffer_.get(), buffer_.get(), buffer_.get() + got);
  return traits_type::to_int_type(*gptr());
}

ReadOnlyFileBuffer::pos_type ReadOnlyFileBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                         std::ios_base::openmode which) {
  const pos_type failed(off_type(-1));
  if (!(which & std::ios_base::in)) return failed;
  std::int64_t base;
  switch (direction) {
    case std::ios_base::beg: base = 0; break;
    case std::ios_base::cur: base = static_cast<std::int64_t>(bufferStart_) + (gptr() - eback()); break;
    default:
      try {
        base = static_cast<std::int64_t>(file_.Size());
      } catch (const InOutError&) {
        return failed;
      }
  }
  const std::int64_t target = base + static_cast<std::int64_t>(offset);
  if (target < 0) return failed;
  const auto position = static_cast<std::uint64_t>(target);
  if (position >= bufferStart_ && position <= bufferStart_ + static_cast<std::uint64_t>(egptr() - eback())) {
    // Inside the bytes read already.
    setg(eback(), eback() + (position - bufferStart_), egptr());
  } else {
    bufferStart_ = position;
    setg(buffer_.get(), buffer_.get(), buffer_.get());
  }
  return pos_type(off_type(target));
}

ReadOnlyFileBuffer::pos_type ReadOnlyFileBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

AtomicFile::AtomicFile(std::string target, FileFlush flush) : target_(std::move(target)), flush_(flush) {
#if defined(_WIN32)
  destination_ = target_;
#else
  destination_ = WhereLinksEnd(target_);
#endif
  // A folder of that name would only refuse the rename after the whole file is written.
  std::error_code ignored;
  if (std::filesystem::is_directory(ToPath(destination_), ignored)) {
    throw InOutError(InOutMessage(FileStep::Create, target_, EISDIR));
  }
#if defined(_WIN32)
  CheckReplaceable(destination_, target_);
#endif
  // Beside the file replaced, so that the rename stays on one file system.
  const std::string folder = FolderOf(destination_);
  const std::string prefix =
      (folder.empty() ? std::string() : folder == "/" ? folder : folder + "/") + "." + FileNameOf(destination_) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = prefix + RandomSuffix() + ".tmp";
    // Kept for an interruption before the file is made, so that a signal that comes just
    // after its making finds it; a name that was taken already is let go at once.
    pendingSlot_ = KeepPending(temporary_);
    // "x": fails when the name exists, so no other file is ever overwritten.
#if defined(_WIN32)
    file_ = CreateNewFile(temporary_);
#else
    file_ = std::fopen(temporary_.c_str(), "wbx");
#endif
    if (file_) break;
    const int error = errno;
    ForgetPending(pendingSlot_);
    errno = error;
    if (errno != EEXIST) break;
  }
  if (!file_) {
    const int error = errno;
    temporary_.clear();
    throw InOutError(InOutMessage(FileStep::Create, target_, error));
  }
#if !defined(_WIN32)
  // The old file's permission bits, before anything is written: a file kept private stays
  // private. A file system without permissions (FAT) refuses them, and has none to keep.
  struct stat old;
  if (::stat(destination_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    (void)::fchmod(fileno(file_), old.st_mode & 07777);
  }
#endif
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Fail(FileStep what, int error) {
  Discard();
  throw InOutError(InOutMessage(what, target_, error));
}

void AtomicFile::Write(std::string_view bytes) {
  if (!file_) throw InOutError(InOutMessage(FileStep::Write, target_, EBADF));
  if (WriteFaults.Active) [[unlikely]] {
    // The test seam: write what the budget allows, then fail as a full disk does.
    if (bytes.size() > WriteFaults.FailAfterBytes) {
      const std::size_t fits = static_cast<std::size_t>(WriteFaults.FailAfterBytes);
      WriteFaults.FailAfterBytes = 0;
      if (fits > 0) std::fwrite(bytes.data(), 1, fits, file_);
#if defined(_WIN32)
      if (WriteFaults.SystemError != 0) {
        // What the C runtime leaves after the system refused the write.
        SetLastError(WriteFaults.SystemError);
        errno = EINVAL;
        Fail(FileStep::Write, WriteError(temporary_, bytes.size()));
      }
#endif
      Fail(FileStep::Write, WriteFaults.Error);
    }
    WriteFaults.FailAfterBytes -= bytes.size();
  }
  BeforeWrite();
  appended_ += bytes.size();
#if !defined(_WIN32)
  if (appended_ > LargeWrites.PiecesAfter && bytes.size() >= LargeWrites.Least) {
    // Past the stream's buffer, in pieces of 256 KiB (LargeWrites). The kernel gives
    // the page cache of a write() in pieces of memory as large as the write allows (up
    // to 2 MiB); on a virtual machine whose host takes back free memory, once a run had
    // written a GiB or so such large pieces were often memory that the host had to give
    // again, page by page: a run that writes 2.4 GB in writes of 0.6 to 1.25 MiB took
    // 0.45 s or 1 to 2 s by turns, in pieces of 256 KiB after its first GiB 0.47 to
    // 0.56 s. Smaller pieces from the start cost a run of 0.6 GB a tenth more time.
    if (std::fflush(file_) != 0) Fail(FileStep::Write, WriteError(temporary_, bytes.size()));
    const int descriptor = fileno(file_);
    const std::size_t piece = std::max<std::size_t>(LargeWrites.Piece, 1);
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor, bytes.data(), std::min(bytes.size(), piece));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) Fail(FileStep::Write, written < 0 ? WriteError(temporary_, bytes.size()) : EIO);
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return;
  }
#endif
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    Fail(FileStep::Write, WriteError(temporary_, bytes.size()));
  }
}

void AtomicFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (!file_) throw InOutError(InOutMessage(FileStep::Write, target_, EBADF));
#if defined(_WIN32)
  const int sought = _fseeki64(file_, static_cast<__int64>(offset), SEEK_SET);
#else
  const int sought = fseeko(file_, static_cast<off_t>(offset), SEEK_SET);
#endif
  if (sought != 0) Fail(FileStep::Write, errno);
  Write(bytes);
}

void AtomicFile::Commit() {
  if (!file_) throw InOutError(InOutMessage(FileStep::Write, target_, EBADF));
  BeforeWrite();
  if (std::fflush(file_) != 0) Fail(FileStep::Write, WriteError(temporary_, 0));
  if (flush_ == FileFlush::ToDisk) {
#if defined(_WIN32)
    if (const int error = FlushToDisk(file_); error != 0) Fail(FileStep::Write, error);
#else
    if (const int error = FlushToDisk(fileno(file_)); error != 0) Fail(FileStep::Write, error);
#endif
  }
  std::FILE* file = file_;
  file_ = nullptr;
  BeforeWrite();
  if (std::fclose(file) != 0) Fail(FileStep::Write, WriteError(temporary_, 0));
#if defined(_WIN32)
  // Written through: the move is on the disk when it returns, the folder with it.
  if (const DWORD error = ReplaceWith(temporary_, destination_); error != 0) {
    Discard();
    throw InOutError(RefusalMessage(RefusalOf(error, destination_), target_, error));
  }
  temporary_.clear();
  ForgetPending(pendingSlot_);
#else
  std::error_code error;
  std::filesystem::rename(ToPath(temporary_), ToPath(destination_), error);
  if (error) {
    Discard();
    throw InOutError(InOutMessage(FileStep::Create, target_, Cp1250FromUtf8(error.message())));
  }
  temporary_.clear();
  ForgetPending(pendingSlot_);
  // The new file is in place; until its folder is on the disk too, a power cut may
  // still bring back the old one.
  if (flush_ == FileFlush::ToDisk) {
    if (const int failed = FlushFolder(destination_); failed != 0) {
      throw InOutError(InOutMessage(FileStep::Write, target_, failed));
    }
  }
#endif
}

void AtomicFile::Discard() noexcept {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
#if defined(_WIN32)
    _wremove(ToPath(temporary_).c_str());
#else
    std::remove(temporary_.c_str());
#endif
    temporary_.clear();
  }
  ForgetPending(pendingSlot_);
}

void WriteWholeFile(const std::string& path, std::string_view bytes, FileFlush flush) {
  AtomicFile file(path, flush);
  file.Write(bytes);
  file.Commit();
}

}  // namespace pelk
