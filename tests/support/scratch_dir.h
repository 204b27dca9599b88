// A fresh directory under TMPDIR (else /tmp), removed with everything in it when it goes.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/files.h"
#include "textio/dos_host.h"

namespace test_support {

class ScratchDir {
  public:
    explicit ScratchDir(
        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / "velpanel-XXXXXX").string();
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

    /// Makes the directory the working directory until it goes.
    void enter() {
        if (!previous_) previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        write_file(file(name), bytes);
    }
    std::string read(const std::string& name) const { return read_file(file(name)); }
    bool exists(const std::string& name) const { return file_exists(file(name)); }

    /// The canonical DOS name of the directory, C:\ and each component by the library's own
    /// name rules, so that it holds wherever TMPDIR points.
    std::string dos_name() const {
        std::string name = "C:";
        for (const auto& part : std::filesystem::path(path_).relative_path()) {
            std::optional<std::string> shaped = textio::canonical_entry_name(part.string());
            if (!shaped) throw std::runtime_error("no DOS name for " + path_);
            name += "\\" + *shaped;
        }
        return name;
    }

  private:
    std::string path_;
    std::optional<std::filesystem::path> previous_;
};

}  // namespace test_support
