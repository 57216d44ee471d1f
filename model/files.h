#pragma once
// File access shared by every reader and writer: whole-file reads, text lines, and files
// that are written whole or not at all.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace pelk {

/// What was done to a file when it failed.
enum class FileStep { Open, Read, Create, Write, CreateFolder, OpenFolder };

/// Reads a whole file, opened for reading only. Throws InOutError naming the file.
std::string ReadWholeFile(const std::string& path);

/// Reads at most the first `count` bytes of a file, opened for reading only.
std::string ReadFileStart(const std::string& path, std::size_t count);

/// Reads at most `count` bytes of a file, opened for reading only, and gives what was read
/// before a read failure too: `readError` is then the failure's errno, otherwise 0. Throws
/// InOutError naming the file when it cannot be opened.
std::string ReadFileUntilFailure(const std::string& path, std::size_t count, int& readError);

/// Splits text file content into lines: a line ends at CR, CR LF or a lone LF; a byte
/// 0x1A ends the file; no blanks are trimmed. A last line without its end counts when
/// it is not empty.
std::vector<std::string> SplitTextLines(std::string_view content);

/// The path named by a UTF-8 text, and the UTF-8 text of a path: the program's paths are
/// UTF-8 texts on every platform (on Windows the file functions take them as wide strings).
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

/// True when a file (or anything else) of that name exists.
bool FileExists(const std::string& path);

/// What tells one content of a file from another without reading it: its size and the
/// time of its last change, to the system's resolution, as one text; empty when the file
/// cannot be looked at. (std::filesystem's times are unusable on MinGW.)
std::string FileStamp(const std::string& path);

/// A folder separator of the platform's paths: "/" (and "\\" on Windows).
bool IsPathSeparator(char c);

/// The part of a path after its last folder separator; the whole path when it has none.
std::string FileNameOf(const std::string& path);

/// The folder part of a path (without its last separator); empty when it has none.
std::string FolderOf(const std::string& path);

/// A file opened for reading only, read at any offset. Several threads may read it at
/// once: a read names its own offset and moves no shared position.
class ReadOnlyFile {
 public:
  /// Opens the file; throws InOutError ("Cannot open file") naming it when it cannot.
  explicit ReadOnlyFile(std::string path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  /// Reads `count` bytes from `offset` into `target`, fewer only where the file ends, and
  /// returns how many it read. Throws InOutError ("Cannot read file") when a read fails.
  std::size_t ReadAt(std::uint64_t offset, void* target, std::size_t count) const;
  /// The size of the file now; throws InOutError when it cannot be found out.
  std::uint64_t Size() const;
  const std::string& Path() const { return path_; }

 private:
  struct Handle;
  std::string path_;
  std::unique_ptr<Handle> handle_;
};

/// A read buffer over a ReadOnlyFile, for reading it as a stream (std::istream) with
/// seeking. A failed read is thrown from the buffer, which a stream turns into badbit.
class ReadOnlyFileBuffer : public std::streambuf {
 public:
  explicit ReadOnlyFileBuffer(const ReadOnlyFile& file, std::size_t size = 1 << 16);

 protected:
  int_type underflow() override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

 private:
  const ReadOnlyFile& file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
  std::uint64_t bufferStart_ = 0;  // the file offset of the buffer's first byte
};

/// Whether a file written whole is on the disk before it replaces the old one.
enum class FileFlush {
  ToDisk,  // flushed (the file, then its folder): a power cut leaves the old or the new file
  Cache,   // left to the system's cache, for files too large to wait for (programs)
};

/// A file written to a temporary file beside its target and renamed over the target
/// when complete. Until Commit() succeeds the target is untouched; a file that is never
/// committed (an error, an exception) is removed. Written over an existing file, the new
/// one keeps the old one's permission bits; a target that is a symbolic link stays a
/// link, and the file it points to is the one replaced.
class AtomicFile {
 public:
  /// Creates the temporary file; throws InOutError when the folder cannot take it.
  explicit AtomicFile(std::string target, FileFlush flush = FileFlush::ToDisk);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  /// Appends bytes; throws InOutError when the write fails.
  void Write(std::string_view bytes);
  /// Writes bytes from `offset` of the file (which may lie beyond what is written so far)
  /// and goes on from their end; throws InOutError when the seek or the write fails.
  void WriteAt(std::uint64_t offset, std::string_view bytes);
  /// Writes what is buffered, closes the file and renames it over the target.
  void Commit();
  /// Removes the temporary file; the target stays as it was.
  void Discard() noexcept;

  const std::string& Target() const { return target_; }

 private:
  [[noreturn]] void Fail(FileStep what, int error);

  std::string target_;
  std::string destination_;  // the file replaced: the target, or where its links end
  std::string temporary_;
  std::FILE* file_ = nullptr;
  FileFlush flush_;
  std::uint64_t appended_ = 0;  // bytes given to Write so far
  int pendingSlot_ = -1;  // where an interrupted program finds the temporary file
};

/// Makes an interrupted program remove the temporary files of its AtomicFiles before it
/// ends: on Linux SIGINT, SIGTERM and SIGHUP (one that is ignored stays ignored), after
/// which the signal ends the program as it would have; on Windows Ctrl+C, Ctrl+Break and
/// the console's closing. For programs: call once at the start.
void RemoveTemporaryFilesWhenInterrupted();

/// Removes the temporary file of every AtomicFile not yet committed and what every
/// RemovedWhenInterrupted names, as an interrupted program does; safe in a signal handler.
/// Their objects are not told: for a program about to end.
void RemovePendingTemporaryFiles() noexcept;

/// A file, or a folder that is empty once such files are gone, that an interrupted program
/// removes (RemoveTemporaryFilesWhenInterrupted) while this object lives: the files of a
/// temporary folder and the folder. At most 16 such paths and AtomicFiles are kept at once;
/// further ones are not removed then.
class RemovedWhenInterrupted {
 public:
  RemovedWhenInterrupted(const std::string& path, bool folder);
  ~RemovedWhenInterrupted();
  RemovedWhenInterrupted(RemovedWhenInterrupted&& other) noexcept;
  RemovedWhenInterrupted(const RemovedWhenInterrupted&) = delete;
  RemovedWhenInterrupted& operator=(const RemovedWhenInterrupted&) = delete;
  RemovedWhenInterrupted& operator=(RemovedWhenInterrupted&&) = delete;

 private:
  int slot_;
};

/// A seam for tests: while Active, the writes of every AtomicFile together may put out
/// only FailAfterBytes more bytes; the write that would go beyond them writes what still
/// fits and then fails with `Error`, as a full disk does. Tests set it (and reset it with
/// `WriteFaults = {}`); the program never does, so its writes only test one flag.
struct WriteFaultInjection {
  bool Active = false;
  std::uint64_t FailAfterBytes = 0;  // what is left of the budget while Active
  int Error = ENOSPC;                // "No space left on device"
  int FlushError = 0;                // when not 0: every flush to the disk fails with it
  unsigned long SystemError = 0;     // Windows: when not 0, the write fails as the system
                                     // refused it with this error (ERROR_DISK_FULL, ...)
};
extern WriteFaultInjection WriteFaults;

/// How AtomicFile writes a large file on Linux: once it was given more than PiecesAfter
/// bytes, a write of at least Least bytes goes past the stream's buffer to the system in
/// pieces of at most Piece bytes (see AtomicFile::Write). A seam for tests, which see the
/// pieces on small files; the program keeps the defaults.
struct LargeWriteOptions {
  std::uint64_t PiecesAfter = std::uint64_t{1} << 30;
  std::size_t Least = std::size_t{64} << 10;
  std::size_t Piece = std::size_t{256} << 10;
};
extern LargeWriteOptions LargeWrites;

/// Writes a whole file through an AtomicFile, by default flushed to the disk before it
/// replaces the old one.
void WriteWholeFile(const std::string& path, std::string_view bytes, FileFlush flush = FileFlush::ToDisk);

/// The text of an I/O failure: what went wrong with which file (the text in use of
/// MsgCannotOpenFile and its kin), then the reason when there is one.
std::string InOutMessage(FileStep step, const std::string& path, const std::string& reason);
/// The same with the system's reason for `error`; a write that failed because the disk is
/// full gives MsgDiskFull.
std::string InOutMessage(FileStep step, const std::string& path, int error);

}  // namespace pelk
