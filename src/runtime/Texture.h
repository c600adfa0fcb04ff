#pragma once

#include <string>

namespace vx {

// A picture the renderer can draw, made by a Renderer. Shared by the nodes that show it
// (std::shared_ptr); freed with the last one. A texture that stands in for a file that could not
// be loaded is marked as a fallback and names what it replaces.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool IsFallback() const { return !missing_.empty(); }
    const std::string& Missing() const { return missing_; }

protected:
    void MarkFallback(std::string whatIsMissing) { missing_ = std::move(whatIsMissing); }

private:
    std::string missing_;
};

}  // namespace vx
