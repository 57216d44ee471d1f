# Shared by the set-up scripts: installs Debian packages that are missing.

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages NAME...: installs those of the packages that are not installed yet.
install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The packages that building the batch program needs (with the picture libraries).
BUILD_PACKAGES=(g++ make cmake pkg-config zlib1g-dev libspng-dev libjpeg62-turbo-dev libgif-dev libtiff-dev libwebp-dev)
# What the window program needs: Qt 6 Widgets, Qt's own translations (its dialogs and
# buttons in Hungarian), and a virtual X display for its screenshot.
GUI_PACKAGES=(qt6-base-dev qt6-translations-l10n xvfb xauth)
# What the tests need besides: GoogleTest, Google Benchmark (the benchmarks are built with
# the tests) and a real G-code interpreter that checks the programs.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev linuxcnc-uspace)

# What scripts/depth-drawing needs besides: Python, which draws its picture and joins the
# two drawings.
DRAWING_PACKAGES=(python3)
# What scripts/try-window-run needs besides: a window manager, keys and clicks typed into
# the virtual display, and the accessibility bus with a client that walks the window.
TRY_PACKAGES=(openbox xdotool dbus at-spi2-core python3-gi gir1.2-atspi-2.0)

# What making and checking the Debian package needs besides (scripts/package).
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream groff-base gzip)

# What the Windows build needs: MinGW-w64 with posix threads, Wine to run the tests,
# GoogleTest's sources (built for MinGW by scripts/windows), zip for the package, wixl for
# the installer and binutils' strings to read its shortcut (scripts/windows-installer),
# Xvfb for the window's tests and ImageMagick for the window's icon.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 googletest zip wixl binutils xvfb
                  imagemagick)
# What building the picture libraries for Windows from Debian's sources needs besides
# (scripts/windows-libraries): apt's source tools, the unpackers of the tarballs, Ninja, and
# NASM for libjpeg-turbo's processor-specific code.
WINDOWS_LIBRARY_PACKAGES=(dpkg-dev debian-archive-keyring xz-utils bzip2 ninja-build nasm)
# What the check of the installed window needs besides (scripts/windows-user-check, run by
# scripts/windows): a window manager, as a desktop has, and xdotool for the keys and clicks.
WINDOWS_USER_CHECK_PACKAGES=(openbox xdotool)

# Parallel build jobs: the machine's cores.
jobs() { nproc 2>/dev/null || echo 2; }
