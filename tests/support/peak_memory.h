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
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    auto statusKb = [](const std::string& field) {
      std::ifstream status("/proc/self/status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
      }
      return 0L;
    };
    const long before = statusKb("VmRSS:");
    work();
    const long growth = (statusKb("VmHWM:") - before) / 1024;
    (void)!write(pipeEnds[1], &growth, sizeof growth);
    _exit(0);
  }
  close(pipeEnds[1]);
  long growth = -1;
  if (read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return growth;
}
