#pragma once

#include <string_view>

namespace vx {

// Plays the game's sound effects and music by name ("capture", "move_slide", ...). The audio
// module implements it over the mixer; code that only wants to be heard (the board, the kit)
// calls it and never waits for it. Unknown names and a switched-off setting play nothing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void PlaySound(std::string_view name) = 0;
    // Switches the background music to the named track.
    virtual void PlayMusic(std::string_view name) = 0;
};

}  // namespace vx
