#include "settings/start_dir.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#if defined(_WIN32)
#include <windows.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include "model/errors.h"
#include "model/files.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
// The folder of the user's roaming application data: %APPDATA% as Windows sets it, or,
// when the variable is missing or not an absolute path, the one the system knows. Wide
// strings throughout: a user name may hold letters outside the ANSI code page.
fs::path ApplicationDataFolder() {
  if (const wchar_t* value = _wgetenv(L"APPDATA")) {
    const fs::path configured(value);
    if (configured.is_absolute()) return configured;
  }
  fs::path folder;
  PWSTR known = nullptr;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known))) folder = known;
  ::CoTaskMemFree(known);
  return folder;
}
#else
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) home = user->pw_dir;
  }
  return home;
}
#endif

// Creates a folder and the missing folders above it, each for the user alone.
void CreateFolders(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return;
  if (folder.has_parent_path() && folder.parent_path() != folder) CreateFolders(folder.parent_path());
  if (!fs::create_directory(folder, error) && error) {
    throw InOutError(InOutMessage(FileStep::CreateFolder, Utf8Of(folder), error.value()));
  }
  fs::permissions(folder, fs::perms::owner_all, error);
}

}  // namespace

std::filesystem::path TakeStartDir() {
  // A current folder that no longer exists gives none: the program still starts.
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) folder.clear();
  return folder;
}

std::filesystem::path UserFolder() {
#if defined(_WIN32)
  const fs::path applicationData = ApplicationDataFolder();
  if (applicationData.empty()) {
    throw InOutError("Cannot find the folder of the user's application data: APPDATA is not set");
  }
  return applicationData / "Pelk";
#else
  // Relative values are to be ignored, as the XDG base directories say.
  const fs::path configured = Environment("XDG_CONFIG_HOME");
  if (configured.is_absolute()) return configured / "pelk";
  const fs::path home = HomeFolder();
  if (home.empty()) throw InOutError("Cannot find the home folder: neither XDG_CONFIG_HOME nor HOME is set");
  return home / ".config" / "pelk";
#endif
}

void EnterUserFolder() {
  const fs::path folder = UserFolder();
  CreateFolders(folder);
  std::error_code error;
  fs::current_path(folder, error);
  if (error) throw InOutError(InOutMessage(FileStep::OpenFolder, Utf8Of(folder), error.value()));
}

}  // namespace pelk
