#pragma once

#include <memory>
#include <string>

#include "engine/AIServiceManager.h"
#include "runtime/Signal.h"

namespace vexaquz {

// Developer test bot: plays the current position by engine moves, one move per press of the space
// key, through the player's own tap path. Debug builds put it in the game screen; it does nothing
// while disabled, and answers that arrive while disabled are dropped.
class AIBotManager {
public:
    static constexpr int DEPTH = 5;

    // What the bot needs from the game screen; the board controller implements it when wired.
    class Host {
    public:
        virtual ~Host() = default;
        virtual std::string GetFENFromBoard() = 0;
        // Plays a coordinate move ("h2e2") by tapping its source and, shortly after, its target.
        virtual void BotMoveChess(const std::string& move) = 0;
        // The shared message popup, with its close button.
        virtual void OpenPopup(const std::string& title, const std::string& content) = 0;
    };

    AIBotManager(vx::HttpClient& http, AIServiceSettings settings, Host& host);

    // Call when the space key goes down.
    void OnSpaceKeyDown();
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }

    AIServiceManager& Client() { return client_; }

private:
    void OnAIServiceCallback(const std::string& code, int status, const std::string& data);

    Host& host_;
    AIServiceManager client_;
    vx::Connection listening_;
    bool enabled_ = true;
};

}  // namespace vexaquz
