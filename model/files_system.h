#pragma once
// The system calls behind model/files.cpp: one implementation for each system
// (files_posix.cpp, files_windows.cpp; the build takes the one of its system). What both
// systems share, the messages and the order of the steps of a file written whole, stays
// in files.cpp; what is here answers with errno values, or with what refused a file, and
// words no message of its own (the few it throws are InOutMessage's).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelk::files_system {

/// The characters of a path as the system's file functions take them.
using NativeChar = std::filesystem::path::value_type;

/// Opens a file for reading only, binary; nullptr with errno set when it does not open.
std::FILE* OpenForReading(const std::string& path);

/// After OpenForReading failed: true when the path is a folder, which this system does not
/// open as a file. (Linux opens a folder and fails its reads instead: that failure is
/// reported as a failed read, so it reads the same everywhere.)
bool FolderDidNotOpen(const std::string& path);

/// A new file that did not exist before (nullptr with errno EEXIST when it did), for
/// writing, not inherited by programs started meanwhile. On Windows others may delete it
/// while it is open, so that an interrupted run can remove it.
std::FILE* CreateNewFile(const std::string& path);

/// The file that writing to `target` replaces: on Linux a symbolic link is followed to the
/// name it ends at, so the link itself stays. Throws InOutError naming `target` when the
/// links cannot be followed.
std::string ReplacedFile(const std::string& target);

/// Why an existing file cannot be replaced: a cause the user can mend (a read-only file,
/// a file another program holds open), or the errno of another failure.
struct Refusal {
  enum Cause { None, ReadOnly, InUse, Other };
  Cause Why = None;
  int Error = 0;  // errno, for Other
};

/// Whether an existing file may be replaced. Where the replacing would only be refused
/// after the whole new file is written (Windows: a read-only file, or one another program
/// holds open), it is refused here, before; None for a new file.
Refusal CheckReplaceable(const std::string& destination);

/// Gives the new file the permission bits of the file it replaces, before anything is
/// written: a file kept private stays private. Nothing where there are none to keep.
void KeepPermissions(const std::string& destination, std::FILE* file);

/// Called before a write, flush or close whose failure WriteError reads.
void BeforeWrite();

/// The errno of a failed write, flush or close of a stdio file, which wrote `bytes` (or
/// what it had buffered) into `file`.
int WriteError(const std::string& file, std::size_t bytes);

/// Writes `bytes` to a stdio file, after what it holds buffered, in writes of at most
/// `piece` bytes where the system has them (Linux; elsewhere as one fwrite); 0, or the
/// errno of the failure as WriteError gives it.
int WriteInPieces(std::FILE* file, std::string_view bytes, std::size_t piece, const std::string& name);

/// The errno a write gives after the system refused it with `systemError` (the test seam
/// of WriteFaultInjection), or 0 on a system whose writes have no such errors.
int RefusedWriteError(unsigned long systemError, const std::string& file, std::size_t bytes);

/// Moves a stdio file's position to `offset`; 0, or -1 with errno set.
int SeekTo(std::FILE* file, std::uint64_t offset);

/// Flushes a file's data to the disk; errno or 0.
int FlushToDisk(std::FILE* file);

/// Puts the complete temporary file in the destination's place in one step; None, or what
/// refused it.
Refusal ReplaceWith(const std::string& temporary, const std::string& destination);

/// Flushes the folder of a file just renamed into it, so that the rename is on the disk
/// too; errno or 0. Nothing to do where the rename was written through already.
int FlushFolderOf(const std::string& file);

/// Removes a file, or an empty folder; safe in a signal handler.
void RemoveFile(const NativeChar* path) noexcept;
void RemoveFolder(const NativeChar* path) noexcept;

/// Makes an interruption (signals, the console's events) call RemovePendingTemporaryFiles
/// and then end the program as it would have ended.
void RemoveWhenInterrupted();

}  // namespace pelk::files_system
