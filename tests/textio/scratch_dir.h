// A fresh directory under /tmp for file tests, made the working directory while it lives.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "textio/dos_host.h"
#include "textio/errors.h"

namespace textio::testing {

class ScratchDir {
  public:
    ScratchDir() : previous_(std::filesystem::current_path()) {
        // Eight characters make an 8.3 name as they are, so the directory's DOS name is exact.
        char name[] = "/tmp/vpXXXXXX";
        if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = name;
        std::filesystem::current_path(path_);
        take_working_directory();
    }
    ~ScratchDir() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string at(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(at(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(at(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(at(name)); }

  private:
    std::filesystem::path previous_;
    std::string path_;
};

/// The number of the run-time error that `action` raises, or 0 when it raises none.
template <typename Action>
int error_of(Action&& action) {
    try {
        action();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return 0;
}

}  // namespace textio::testing
