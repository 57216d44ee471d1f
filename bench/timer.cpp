// pelk-timer: runs a program and records its wall time, from just before it is started
// to its exit, and its peak resident memory, as the kernel counts them for that process
// alone. bench/run times pelk-gen and pelk-ceiling with it: a timer that is a program of
// its own (as /usr/bin/time is) would add its own start and end to every figure.

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

extern char** environ;

namespace {

constexpr const char* Usage =
    "Usage: pelk-timer RESULT PROGRAM [ARGUMENT...]\n"
    "Runs PROGRAM (found on PATH like a shell finds it) with the arguments and the same\n"
    "standard input, output and error, then writes to the file RESULT one line: the wall\n"
    "seconds from just before the program was started to its exit, and its peak resident\n"
    "memory in KiB. Exits with the program's status (128 + the signal when a signal ended\n"
    "it, 127 when it could not be started).\n";

double Seconds(const timespec& from, const timespec& to) {
  return static_cast<double>(to.tv_sec - from.tv_sec) + static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Usage, argc < 3 ? stderr : stdout);
    return argc < 3 ? 2 : 0;
  }
  timespec start{}, end{};
  pid_t child = 0;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const int error = posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ);
  if (error != 0) {
    std::fprintf(stderr, "pelk-timer: cannot start %s: %s\n", argv[2], std::strerror(error));
    return 127;
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "pelk-timer: cannot wait for %s: %s\n", argv[2], std::strerror(errno));
      return 127;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);

  std::FILE* result = std::fopen(argv[1], "w");
  if (!result) {
    std::fprintf(stderr, "pelk-timer: cannot write %s: %s\n", argv[1], std::strerror(errno));
    return 127;
  }
  std::fprintf(result, "%.6f %ld\n", Seconds(start, end), usage.ru_maxrss);
  if (std::fclose(result) != 0) {
    std::fprintf(stderr, "pelk-timer: cannot write %s: %s\n", argv[1], std::strerror(errno));
    return 127;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 127;
}
