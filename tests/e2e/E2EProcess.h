#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A child program of an end-to-end test: started with an argument vector (no shell),
// its output sent to files, ended when the test ends.
class E2EProcess {
  public:
    E2EProcess() = default;
    ~E2EProcess();
    E2EProcess(const E2EProcess&) = delete;
    E2EProcess& operator=(const E2EProcess&) = delete;

    // False when the program cannot be started.
    bool Start(const std::vector<std::string>& argv, const std::string& stdoutFile,
               const std::string& stderrFile, const std::vector<std::string>& extraEnvironment = {});
    // Waits up to `seconds` for the program to exit; its exit code, or -1 on a timeout.
    int Wait(double seconds);
    void Stop();

    // A loopback port that nothing listens on right now.
    static int FreeLoopbackPort();
    // Whether something accepts connections on the loopback port within `seconds`.
    static bool WaitForPort(int port, double seconds);
    static std::string ReadFile(const std::string& path);

  private:
    pid_t pid_ = -1;
};
