// Runs the real velpanel binary in a scratch directory with redirected streams.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// A fresh directory in the temporary directory, removed with everything in it at the end of the test.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
/// Names of the entries of a directory, sorted.
std::vector<std::string> list_dir(const std::string& path);

struct RunResult {
    int status = -1;     ///< exit status, or 128 + signal
    std::string output;  ///< everything written to standard output
    bool timed_out = false;
};

/// Runs velpanel with the arguments in `dir`, standard input fed from `input`, standard output
/// captured, standard error discarded; killed after `timeout_seconds`. `prefix` is a command
/// that runs the program (such as one that changes the user). The environment variable
/// VELPANEL_WRAPPER, when set, is a further command in front (valgrind, for one).
RunResult run_velpanel(const std::string& dir, const std::vector<std::string>& args,
                       const std::string& input = "", int timeout_seconds = 30,
                       const std::vector<std::string>& prefix = {});

/// Lines joined with CR LF after each.
std::string crlf_lines(const std::vector<std::string>& lines);

}  // namespace testing_support
