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
# What the window program needs: Qt 6 Widgets, and a virtual X display for its screenshot.
GUI_PACKAGES=(qt6-base-dev xvfb xauth)
# What the tests need besides: GoogleTest, Google Benchmark (the benchmarks are built with
# the tests) and a real G-code interpreter that checks the programs.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev linuxcnc-uspace)

# What scripts/try-window-run needs besides: a window manager, keys and clicks typed into
# the virtual display, and the accessibility bus with a client that walks the window.
TRY_PACKAGES=(openbox xdotool dbus at-spi2-core python3-gi gir1.2-atspi-2.0)

# What making and checking the Debian package needs besides (scripts/package).
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream groff-base gzip)

# What the Windows build needs: MinGW-w64 with posix threads, Wine to run the tests,
# GoogleTest's sources (built for MinGW by scripts/windows) and zip for the package.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 googletest zip)

# Parallel build jobs: the machine's cores.
jobs() { nproc 2>/dev/null || echo 2; }
