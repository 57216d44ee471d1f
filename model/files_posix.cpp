// The file system calls of Linux (and other POSIX systems) behind model/files.cpp.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "model/errors.h"
#include "model/files.h"
#include "model/files_system.h"

namespace pelk {
namespace files_system {
namespace {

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

// Flushes what a descriptor wrote to the disk, again when a signal interrupts it.
int Sync(int descriptor) {
  while (::fsync(descriptor) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

bool FolderDidNotOpen(const std::string&) { return false; }

std::FILE* CreateNewFile(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

// A symbolic link is followed, link by link (a relative one from its own folder), to the
// name it ends at, which need not exist yet. A chain of links that does not end is ELOOP,
// as opening it is.
std::string ReplacedFile(const std::string& target) {
  std::string current = target;
  for (int links = 0; links < 40; ++links) {
    struct stat status;
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::error_code error;
    std::string next = std::filesystem::read_symlink(PathOf(current), error).string();
    if (error) throw InOutError(InOutMessage(FileStep::Create, target, error.value()));
    if (next.empty()) throw InOutError(InOutMessage(FileStep::Create, target, ENOENT));
    if (next[0] != '/') {
      const std::string folder = FolderOf(current);
      if (!folder.empty()) next = (folder == "/" ? folder : folder + "/") + next;
    }
    current = next;
  }
  throw InOutError(InOutMessage(FileStep::Create, target, ELOOP));
}

// A read-only file or one open elsewhere is replaced by the rename all the same.
Refusal CheckReplaceable(const std::string&) { return {}; }

void KeepPermissions(const std::string& destination, std::FILE* file) {
  // A file system without permissions (FAT) refuses them, and has none to keep.
  struct stat old;
  if (::stat(destination.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    (void)::fchmod(fileno(file), old.st_mode & 07777);
  }
}

void BeforeWrite() {}

int WriteError(const std::string&, std::size_t) { return errno; }

int WriteInPieces(std::FILE* file, std::string_view bytes, std::size_t piece, const std::string& name) {
  if (std::fflush(file) != 0) return WriteError(name, bytes.size());
  const int descriptor = fileno(file);
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), std::min(bytes.size(), piece));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return WriteError(name, bytes.size());
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int RefusedWriteError(unsigned long, const std::string&, std::size_t) { return 0; }

int SeekTo(std::FILE* file, std::uint64_t offset) { return fseeko(file, static_cast<off_t>(offset), SEEK_SET); }

int FlushToDisk(std::FILE* file) { return Sync(fileno(file)); }

Refusal ReplaceWith(const std::string& temporary, const std::string& destination) {
  std::error_code error;
  std::filesystem::rename(PathOf(temporary), PathOf(destination), error);
  if (error) return {Refusal::Other, error.value()};
  return {};
}

// A file system that cannot flush folders (EINVAL) has nothing more to do.
int FlushFolderOf(const std::string& file) {
  const std::string folder = FolderOf(file);
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  int error = Sync(descriptor);
  ::close(descriptor);
  if (error == EINVAL) error = 0;
  return error;
}

void RemoveFile(const NativeChar* path) noexcept { unlink(path); }

void RemoveFolder(const NativeChar* path) noexcept { rmdir(path); }

void RemoveWhenInterrupted() {
  for (const int signal : InterruptSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;  // ignored stays ignored (nohup)
    struct sigaction action {};
    action.sa_handler = OnInterruptSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace files_system

bool IsPathSeparator(char c) { return c == '/'; }

std::string FileStamp(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return {};
  return std::to_string(status.st_size) + "/" + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec) + "/" + std::to_string(status.st_ino);
}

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

}  // namespace pelk
