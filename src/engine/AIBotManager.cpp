/*
 * Turns a press of the space key into one engine query and the engine's answer into one board
 * move: OnSpaceKeyDown sends the position, and OnAIServiceCallback checks the reply before the
 * host gets a move or an error popup.
 */
#include "engine/AIBotManager.h"

#include "engine/BOTServiceCode.h"
#include "engine/DAIBestMove.h"
#include "runtime/Log.h"

namespace vexaquz {

AIBotManager::AIBotManager(vx::HttpClient& http, AIServiceSettings settings, Host& host)
    : host_(host), client_(http, std::move(settings)) {
    listening_ = client_.AddListener([this](const std::string& code, int status, const std::string& data) {
        OnAIServiceCallback(code, status, data);
    });
}

void AIBotManager::OnSpaceKeyDown() {
    if (!enabled_) return;
    client_.AIQueryBestMove(BOTServiceCode::BOTMOVE, host_.GetFENFromBoard(), DEPTH);
}

void AIBotManager::OnAIServiceCallback(const std::string& code, int status, const std::string& data) {
    if (!enabled_) return;
    if (status != AIServiceManager::STATUS_OK) {
        host_.OpenPopup("ERROR", "ERROR");
        return;
    }
    // Client() lets other code send queries through the same client, so answers under other tags
    // are skipped.
    if (code != BOTServiceCode::BOTMOVE) return;
    vx::LogDebug("aibot", data);
    auto answer = DAIBestMove::Parse(data);
    if (!answer) {
        host_.OpenPopup("ERROR", "ERROR");
        return;
    }
    if (answer->StatusCode != 200) {
        host_.OpenPopup("ERROR", answer->Message);
        return;
    }
    // Without this test the word "checkmate" would reach the host as a move.
    if (answer->IsCheckmate()) return;
    host_.BotMoveChess(answer->GetBestMove());
}

}  // namespace vexaquz
