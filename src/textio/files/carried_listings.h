// Listings made before a run holds its directories, kept for the run's own lookups once it does
// (dos_host.cpp says when they may serve).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "textio/files/host_files.h"
#include "textio/files/name_list.h"

namespace textio {

/// A directory's listing by its canonical path, the answers of the lookups made in it, and the
/// directory's state taken just before it was listed.
struct CarriedListing {
    std::string key;
    host::DirectoryState state;
    NameList names;
    std::map<std::string, std::optional<std::string>> answers;
};

class CarriedListings {
  public:
    /// Keeps a listing in place of one kept before for the same directory.
    void keep(CarriedListing listing);
    /// The listing kept for `key`, given up here, where the directory open as `fd` stands as it
    /// stood when listed; nothing otherwise, or when none is kept.
    std::optional<CarriedListing> take(const std::string& key, int fd);
    void clear() { listings_.clear(); }

  private:
    std::vector<CarriedListing> listings_;
};

}  // namespace textio
