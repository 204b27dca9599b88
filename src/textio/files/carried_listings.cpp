/*
 * Holds at most one listing per directory key and hands each out once, by moving it to the caller.
 */
#include "textio/files/carried_listings.h"

#include <algorithm>
#include <utility>

namespace textio {

void CarriedListings::keep(CarriedListing listing) {
    std::erase_if(listings_, [&](const CarriedListing& c) { return c.key == listing.key; });
    listings_.push_back(std::move(listing));
}

std::optional<CarriedListing> CarriedListings::take(const std::string& key, int fd) {
    auto kept = std::find_if(listings_.begin(), listings_.end(),
                             [&](const CarriedListing& c) { return c.key == key; });
    if (kept == listings_.end()) return std::nullopt;
    std::optional<CarriedListing> taken;
    if (host::directory_state(fd) == kept->state) taken = std::move(*kept);
    // Dropped even when the state differs: a stale listing is never offered again, and a second
    // take finds nothing.
    listings_.erase(kept);
    return taken;
}

}  // namespace textio
