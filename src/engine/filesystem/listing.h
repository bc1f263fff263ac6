// What all directory listings share: they can be walked once, by hand or with a range-based for.

#pragma once

#include <string>

namespace FS {

// Range provides `bool Finished() const` and `bool Advance()`. A range-based for throws std::system_error when the
// listing fails part-way.
template <typename Range>
class Listing {
public:
    struct End {};

    class Iterator {
    public:
        explicit Iterator(Range& range) : range(&range) {}
        const std::string& operator*() const { return range->Current(); }
        void operator++() { range->Advance(); }
        bool operator==(End) const { return range->Finished(); }

    private:
        Range* range;
    };

    Iterator begin() { return Iterator(static_cast<Range&>(*this)); }
    End end() const { return {}; }

    // The entry's path relative to the listed directory.
    const std::string& Current() const { return current; }

protected:
    std::string current;
};

} // namespace FS
