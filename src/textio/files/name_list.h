// The entry names of one directory listing, stored end to end: a large directory's names take
// one allocation between them, not one each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace textio {

class NameList {
  public:
    class iterator {
      public:
        iterator(const NameList& list, std::size_t at) : list_(&list), at_(at) {}
        std::string_view operator*() const { return (*list_)[at_]; }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

      private:
        const NameList* list_;
        std::size_t at_;
    };

    void add(std::string_view name) {
        entries_.push_back(Entry{bytes_.size(), name.size()});
        bytes_.append(name);
    }
    /// Room for about `count` more names of a short length.
    void reserve_more(std::size_t count) {
        std::size_t needed = entries_.size() + count;
        if (entries_.capacity() < needed)
            entries_.reserve(std::max(needed, 2 * entries_.capacity()));
        std::size_t bytes = bytes_.size() + 16 * count;
        if (bytes_.capacity() < bytes) bytes_.reserve(std::max(bytes, 2 * bytes_.capacity()));
    }
    /// Every entry of this name; their bytes stay unused until the list goes.
    void remove(std::string_view name) {
        std::erase_if(entries_, [&](const Entry& e) { return view(e) == name; });
    }

    std::size_t size() const { return entries_.size(); }
    std::string_view operator[](std::size_t at) const { return view(entries_[at]); }
    iterator begin() const { return iterator(*this, 0); }
    iterator end() const { return iterator(*this, entries_.size()); }
    std::vector<std::string> strings() const {
        std::vector<std::string> all;
        all.reserve(entries_.size());
        for (std::string_view name : *this) all.emplace_back(name);
        return all;
    }

  private:
    struct Entry {
        std::size_t start;
        std::size_t length;
    };
    std::string_view view(const Entry& e) const {
        return std::string_view(bytes_.data() + e.start, e.length);
    }

    std::string bytes_;
    std::vector<Entry> entries_;
};

}  // namespace textio
