/*
 * Reads and writes files in one data folder shared by the whole process, and saves and loads
 * textures there. Methods that open, write, delete or look for a file by name first check it with
 * IsSafeName; those taking a path work outside that rule. Failures differ by method: loading gives
 * an empty result, WriteBinaryToFile throws, and the others report false.
 */
#include "assets/FileHelper.h"

#include <stdexcept>
#include <system_error>

#include "common/NxCommon.h"
#include "common/NxImageCodec.h"
#include "runtime/DataFolder.h"
#include "runtime/FileIo.h"
#include "runtime/Log.h"

namespace NxSdk {

namespace fs = std::filesystem;

namespace {
fs::path& Root() {
    // Set up on first use, so it is ready even for a call made during static initialization.
    static fs::path root = vx::DataFolder::DefaultRoot();
    return root;
}
}  // namespace

void FileHelper::SetDataDirectory(fs::path root) {
    Root() = std::move(root);
}

const fs::path& FileHelper::DataDirectory() {
    return Root();
}

bool FileHelper::IsSafeName(std::string_view fileName) {
    return vx::DataFolder::IsValidName(fileName);
}

std::string FileHelper::GetPath(std::string_view fileName) {
    return (Root() / std::string(fileName)).string();
}

// A refused name and an unreadable file give the same empty result.
std::optional<std::string> FileHelper::LoadBinaryFromFile(std::string_view fileName) {
    if (!IsSafeName(fileName)) return std::nullopt;
    vx::FileReadResult r = vx::ReadFile(Root() / std::string(fileName));
    if (!r) return std::nullopt;
    return std::move(*r.data);
}

std::optional<std::string> FileHelper::LoadTextFromFile(std::string_view fileName) {
    return LoadBinaryFromFile(fileName);
}

// Throws on a bad name or a failed write, so callers that cannot let that through need a catch, as
// SaveTextureToFile has. Mode 0600 keeps the file to its owner.
void FileHelper::WriteBinaryToFile(std::string_view fileName, std::string_view newData) {
    if (!IsSafeName(fileName))
        throw std::runtime_error("not a file name of the data folder: " + std::string(fileName));
    std::string error;
    if (!vx::WriteFileAtomic(Root() / std::string(fileName), newData, &error, {.mode = 0600}))
        throw std::runtime_error(error);
}

void FileHelper::WriteTextToFile(std::string_view fileName, std::string_view newData) {
    WriteBinaryToFile(fileName, newData);
}

bool FileHelper::WriteBinaryToPath(const fs::path& path, std::string_view newData) {
    std::string error;
    if (!path.is_absolute()) {
        error = "not an absolute path";
    } else if (vx::EnsureDirectory(path.parent_path(), &error, 0700) &&
               vx::WriteFileAtomic(path, newData, &error, {.mode = 0600})) {
        return true;
    }
    vx::LogWarning("FileHelper", "Failed To Save Data to: " + path.string());
    vx::LogWarning("FileHelper", "Error: " + error);
    return false;
}

bool FileHelper::DeleteFile(std::string_view fileName) {
    return IsSafeName(fileName) && vx::RemoveFile(Root() / std::string(fileName));
}

bool FileHelper::CheckFileExists(std::string_view fileName) {
    return IsSafeName(fileName) && vx::FileExists(Root() / std::string(fileName));
}

// Tests the folder that holds the path, not the path itself: for "a/b/c.txt" it asks about "a/b".
bool FileHelper::CheckDirectionExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path.parent_path(), ec);
}

bool FileHelper::CheckAndCreateDirection(const fs::path& path) {
    return vx::EnsureDirectory(path.parent_path(), nullptr, 0700);
}

// Removes the whole folder that holds the path: "a/b/c.txt" deletes "a/b" and everything in it. A
// folder that is already gone counts as success.
bool FileHelper::DeleteDirection(const fs::path& path) {
    std::error_code ec;
    const fs::path dir = path.parent_path();
    // A bare "c.txt" has an empty parent and "/c.txt" has the root; neither may reach remove_all.
    if (dir.empty() || dir == dir.root_path()) return false;
    fs::remove_all(dir, ec);
    return !ec;
}

bool FileHelper::SaveTextureToFile(const NxTexture2D& texture, std::string_view filename) {
    if (!texture.pixels) {
        vx::LogWarning("FileHelper", "no picture to save as " + std::string(filename));
        return false;
    }
    // The name picks the format, with case counting: "a.png" is written as PNG, "a.PNG" or
    // "a.webp" as JPEG. LoadTexture passes only the bytes to the decoder, not the name.
    const bool png = filename.find(".png") != std::string_view::npos;
    std::optional<std::string> bytes =
        png ? NxImageCodec::EncodePng(*texture.pixels) : NxImageCodec::EncodeJpg(*texture.pixels);
    if (!bytes) {
        vx::LogWarning("FileHelper", "cannot encode " + std::string(filename));
        return false;
    }
    try {
        WriteBinaryToFile(filename, *bytes);
    } catch (const std::exception& e) {
        vx::LogWarning("FileHelper", "cannot save " + std::string(filename) + ": " + e.what());
        return false;
    }
    return true;
}

// An unreadable file gives an empty texture; AssetManager takes that as a damaged file and
// downloads it again.
NxTexture2D FileHelper::LoadTexture(vx::Renderer& renderer, std::string_view filename, bool /*isResize*/) {
    std::optional<std::string> bytes = LoadBinaryFromFile(filename);
    if (!bytes) return {};
    return NxCommon::DecodeTexture2D(renderer, *bytes);
}

}  // namespace NxSdk
