#pragma once

#include <optional>
#include <string>

#include "runtime/Image.h"

namespace vx {

// Decodes a PNG or JPEG file (SDL2_image) into straight RGBA; nullopt with the reason in `error`.
std::optional<Image> LoadImageFile(const std::string& path, std::string* error);

// Writes an image as PNG, atomically (a temporary file renamed into place). False with a
// logged reason on failure.
bool SavePng(const Image& image, const std::string& path);

}  // namespace vx
