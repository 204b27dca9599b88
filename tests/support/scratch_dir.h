// A fresh directory under TMPDIR (else /tmp), removed with everything in it when it goes.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/files.h"
#include "textio/files/dos_host.h"

namespace test_support {

class ScratchDir {
  public:
    explicit ScratchDir(
        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        // Eight characters are a DOS name as they stand: it does not depend on what else the
        // directory above holds.
        std::string pattern = (base / "vpXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        // The name the system reports as the working directory: no link on the way.
        path_ = std::filesystem::canonical(pattern).string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (previous_) std::filesystem::current_path(*previous_, ignored);
        // Files and directories made read-only by a test must not keep the directory alive.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    /// Makes the directory the working directory, and the library's, until it goes.
    void enter() {
        if (!previous_) previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        textio::take_working_directory();
    }

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        write_file(file(name), bytes);
    }
    std::string read(const std::string& name) const { return read_file(file(name)); }
    bool exists(const std::string& name) const { return file_exists(file(name)); }

    /// The canonical DOS name of the directory by the library's own name rules, so that it
    /// holds wherever TMPDIR points.
    std::string dos_name() const {
        std::optional<std::string> name = textio::dos_name_of_host_path(path_);
        if (!name) throw std::runtime_error("no DOS name for " + path_);
        return *name;
    }

  private:
    std::string path_;
    std::optional<std::filesystem::path> previous_;
};

/// A fuzz target's scratch directory: made under `base` and entered at the first call, removed
/// at the process's exit. Entered once: taking the working directory costs a listing of every
/// directory above it.
inline ScratchDir& fuzz_scratch_dir(
    const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    static ScratchDir dir(base);
    static const bool entered = (dir.enter(), true);
    (void)entered;
    return dir;
}

/// The same, in memory where the machine has it and TMPDIR does not say otherwise: for targets
/// that write a file for every input.
inline ScratchDir& fuzz_memory_scratch_dir() {
    bool in_memory = std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0;
    return fuzz_scratch_dir(in_memory ? std::filesystem::path("/dev/shm")
                                      : std::filesystem::temp_directory_path());
}

}  // namespace test_support
