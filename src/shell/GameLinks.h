#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexaquz {

struct SGameConfig;

// What a link into the game asks for: an AutoActionType and its parameter (a puzzle id, ...).
struct GameAction {
    std::int32_t action = -1;
    std::string param;
};

// Links the game hands out or fetches: action links into the game (shared by the share screen),
// links to stored files (event pictures), and the test for names the backend generated.
class GameLinks {
public:
    GameLinks() = delete;

    // The website link alone for actionType -1 (NONE) and 1 (NORMAL); otherwise the website link,
    // "?data=", the action type, "+" and `param` percent-encoded (so a "&" or "+" in it stays
    // part of the parameter).
    static std::string GetActionLink(std::string_view param, std::int32_t actionType,
                                     const SGameConfig& config);
    // Over the store's game configuration (the website link is empty without a store).
    static std::string GetActionLink(std::string_view param, std::int32_t actionType);

    // The action of a link made by GetActionLink: the "data" query value, percent-decoded, split at
    // its first "+" (or space) into the action type and the parameter. Nothing when the link has
    // no "data" or its type is not a whole number.
    static std::optional<GameAction> ParseActionLink(std::string_view link);

    // storageLink, folderName, the language code for links and filename joined with exactly one
    // "/" between non-empty pieces. Each path segment of folderName and filename is
    // percent-encoded and "." / ".." segments are dropped, so a name from the backend cannot
    // add a query or climb out of its folder.
    static std::string GetStorageLink(std::string_view folderName, std::string_view filename,
                                      std::string_view storageLink, std::string_view languageCode);
    // Over the store's configuration and the current language.
    static std::string GetStorageLink(std::string_view folderName, std::string_view filename);

    // True for a name the backend generated ("guest_", "fb_", "apple_", "plus_", "ol_" ...),
    // which the player is asked to replace.
    static bool AllowRename(std::string_view curName);
};

}  // namespace vexaquz
