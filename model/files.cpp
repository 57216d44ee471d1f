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

#include "model/errors.h"
#include "model/files_system.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"

namespace pelk {
namespace {

namespace os = files_system;
using os::NativeChar;

std::filesystem::path ToPath(const std::string& path) { return PathOf(path); }

// The message of a file that cannot be replaced: its cause named when it is one the user
// can mend (a read-only file, a file another program holds open), else the system's.
std::string RefusalMessage(const os::Refusal& refusal, const std::string& target) {
  switch (refusal.Why) {
    case os::Refusal::ReadOnly: return InOutMessage(FileStep::Create, target, Texts.ReasonReadOnly);
    case os::Refusal::InUse: return InOutMessage(FileStep::Create, target, Texts.ReasonInUse);
    default: return InOutMessage(FileStep::Create, target, refusal.Error);
  }
}

// Flushes a file's data to the disk; the test seam can make it fail. Returns errno or 0.
int FlushToDisk(std::FILE* file) {
  if (WriteFaults.Active && WriteFaults.FlushError != 0) [[unlikely]] return WriteFaults.FlushError;
  return os::FlushToDisk(file);
}

// The temporary files being written (and temporary folders), kept where an interrupted
// program can remove them: a signal handler (or the console's handler thread on Windows)
// may only read memory that is there already, so the absolute paths are kept in slots
// allocated once. A slot is taken (Filling), its path copied, then it is Pending; the
// handler removes only what Pending slots name. More files at once than slots are written
// all the same, without this care.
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

std::string RandomSuffix() {
  static std::mt19937_64 generator{std::random_device{}()};
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += digits[generator() % 36];
  return suffix;
}

}  // namespace

WriteFaultInjection WriteFaults;
LargeWriteOptions LargeWrites;

void RemovePendingTemporaryFiles() noexcept {
  for (PendingFile& file : PendingFiles) {
    if (file.State.load() != Pending || file.Folder) continue;
    os::RemoveFile(file.Path);
  }
  for (PendingFile& file : PendingFiles) {
    if (file.State.load() != Pending || !file.Folder) continue;
    os::RemoveFolder(file.Path);
  }
}

RemovedWhenInterrupted::RemovedWhenInterrupted(const std::string& path, bool folder)
    : slot_(KeepPending(path, folder)) {}

RemovedWhenInterrupted::~RemovedWhenInterrupted() { ForgetPending(slot_); }

RemovedWhenInterrupted::RemovedWhenInterrupted(RemovedWhenInterrupted&& other) noexcept : slot_(other.slot_) {
  other.slot_ = -1;
}

void RemoveTemporaryFilesWhenInterrupted() { os::RemoveWhenInterrupted(); }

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
  std::FILE* file = os::OpenForReading(path);
  if (!file && os::FolderDidNotOpen(path)) {
    readError = EISDIR;
    return {};
  }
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
  destination_ = os::ReplacedFile(target_);
  // A folder of that name would only refuse the rename after the whole file is written.
  std::error_code ignored;
  if (std::filesystem::is_directory(ToPath(destination_), ignored)) {
    throw InOutError(InOutMessage(FileStep::Create, target_, EISDIR));
  }
  if (const os::Refusal refusal = os::CheckReplaceable(destination_); refusal.Why != os::Refusal::None) {
    throw InOutError(RefusalMessage(refusal, target_));
  }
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
    file_ = os::CreateNewFile(temporary_);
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
  os::KeepPermissions(destination_, file_);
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
      if (WriteFaults.SystemError != 0) {
        if (const int error = os::RefusedWriteError(WriteFaults.SystemError, temporary_, bytes.size()); error != 0) {
          Fail(FileStep::Write, error);
        }
      }
      Fail(FileStep::Write, WriteFaults.Error);
    }
    WriteFaults.FailAfterBytes -= bytes.size();
  }
  os::BeforeWrite();
  appended_ += bytes.size();
  if (appended_ > LargeWrites.PiecesAfter && bytes.size() >= LargeWrites.Least) {
    // In pieces (of 256 KiB, LargeWrites) past the stream's buffer. Linux gives the page
    // cache of a write() in pieces of memory as large as the write allows (up to 2 MiB);
    // on a virtual machine whose host takes back free memory, once a run had written a
    // GiB or so such large pieces were often memory that the host had to give again, page
    // by page: a run that writes 2.4 GB in writes of 0.6 to 1.25 MiB took 0.45 s or 1 to
    // 2 s by turns, in pieces of 256 KiB after its first GiB 0.47 to 0.56 s. Smaller
    // pieces from the start cost a run of 0.6 GB a tenth more time.
    const int error = os::WriteInPieces(file_, bytes, std::max<std::size_t>(LargeWrites.Piece, 1), temporary_);
    if (error != 0) Fail(FileStep::Write, error);
    return;
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    Fail(FileStep::Write, os::WriteError(temporary_, bytes.size()));
  }
}

void AtomicFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (!file_) throw InOutError(InOutMessage(FileStep::Write, target_, EBADF));
  if (os::SeekTo(file_, offset) != 0) Fail(FileStep::Write, errno);
  Write(bytes);
}

void AtomicFile::Commit() {
  if (!file_) throw InOutError(InOutMessage(FileStep::Write, target_, EBADF));
  os::BeforeWrite();
  if (std::fflush(file_) != 0) Fail(FileStep::Write, os::WriteError(temporary_, 0));
  if (flush_ == FileFlush::ToDisk) {
    if (const int error = FlushToDisk(file_); error != 0) Fail(FileStep::Write, error);
  }
  std::FILE* file = file_;
  file_ = nullptr;
  os::BeforeWrite();
  if (std::fclose(file) != 0) Fail(FileStep::Write, os::WriteError(temporary_, 0));
  if (const os::Refusal refusal = os::ReplaceWith(temporary_, destination_); refusal.Why != os::Refusal::None) {
    Discard();
    throw InOutError(RefusalMessage(refusal, target_));
  }
  temporary_.clear();
  ForgetPending(pendingSlot_);
  // The new file is in place; until its folder is on the disk too, a power cut may
  // still bring back the old one.
  if (flush_ == FileFlush::ToDisk) {
    if (const int failed = os::FlushFolderOf(destination_); failed != 0) {
      throw InOutError(InOutMessage(FileStep::Write, target_, failed));
    }
  }
}

void AtomicFile::Discard() noexcept {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    os::RemoveFile(ToPath(temporary_).c_str());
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
