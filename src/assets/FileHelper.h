#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/NxPicture.h"

namespace vx {
class Renderer;
}

namespace NxSdk {

// The small file layer under the app's private data folder: downloaded pictures (named by the
// last part of their URL) and a few documents. Every fileName is relative to the folder set with
// SetDataDirectory and must be a plain relative name (no "..", no leading "/"): a name that is
// not is refused like a missing file, so a name taken from a URL can never leave the folder.
// Reads give nullopt on any failure; text and byte writes throw std::runtime_error on failure;
// picture saves and the absolute-path write log and go on. Writes are atomic.
class FileHelper {
public:
    FileHelper() = delete;

    // Process-wide, set once at start-up (tests point it at a temp folder).
    static void SetDataDirectory(std::filesystem::path root);
    static const std::filesystem::path& DataDirectory();

    static std::string GetPath(std::string_view fileName);
    static std::optional<std::string> LoadTextFromFile(std::string_view fileName);
    static std::optional<std::string> LoadBinaryFromFile(std::string_view fileName);
    static void WriteTextToFile(std::string_view fileName, std::string_view newData);
    static void WriteBinaryToFile(std::string_view fileName, std::string_view newData);
    static bool WriteBinaryToPath(const std::filesystem::path& path, std::string_view newData);
    static bool DeleteFile(std::string_view fileName);
    static bool CheckFileExists(std::string_view fileName);
    // The directory part of path.
    static bool CheckDirectionExists(const std::filesystem::path& path);
    static bool CheckAndCreateDirection(const std::filesystem::path& path);
    static bool DeleteDirection(const std::filesystem::path& path);

    // PNG when filename contains ".png", else JPEG at the encoder's default quality.
    static bool SaveTextureToFile(const NxTexture2D& texture, std::string_view filename);
    // Empty when the file does not exist or does not decode. Pictures keep their own size
    // (isResize is accepted for the callers' shape).
    static NxTexture2D LoadTexture(vx::Renderer& renderer, std::string_view filename, bool isResize = false);

    // A file name a picture cache may use: the last "/" part of a URL, refused when empty or unsafe.
    static bool IsSafeName(std::string_view fileName);
};

}  // namespace NxSdk
