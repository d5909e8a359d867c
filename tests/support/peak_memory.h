#pragma once
// Peak memory of a piece of work, measured in a child process.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

// How much the resident memory rose above its level before `work` ran, in
// megabytes: `work` runs in a child process, whose high-water mark starts at
// the memory it shares with this one.
inline long PeakGrowthMegabytes(const std::function<void()>& work) {
  auto statusKb = [](const std::string& field) {  // a field of /proc/self/status; 0 when absent
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with(field)) return std::stol(line.substr(field.size()));
    }
    return 0L;
  };
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const long before = statusKb("VmRSS:");
    work();
    const long growth = (statusKb("VmHWM:") - before) / 1024;
    _exit(write(pipeEnds[1], &growth, sizeof growth) == sizeof growth ? 0 : 1);
  }
  close(pipeEnds[1]);
  long growth = -1;
  if (read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return growth;
}
