#pragma once

#include <memory>
#include <string>

namespace velmo {

// A loaded cell picture. The toolkit side derives from it to carry its image; the core only
// passes pictures from the loader to the grid cells, and remembers where each came from.
class Picture {
public:
    explicit Picture(std::string source) : source_(std::move(source)) {}
    virtual ~Picture() = default;
    const std::string& Source() const { return source_; }

private:
    std::string source_;
};

using PicturePtr = std::shared_ptr<const Picture>;

}  // namespace velmo
