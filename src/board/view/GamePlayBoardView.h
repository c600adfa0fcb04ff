#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/BoardHooks.h"
#include "board/GamePlayManager.h"
#include "board/view/BoardLayout.h"
#include "board/view/BoardTextures.h"
#include "board/view/ChessStyle.h"
#include "runtime/ImageNode.h"
#include "runtime/Node.h"
#include "ui_kit/NxObjectPoolManager.h"

namespace vx {
class Renderer;
class Scheduler;
class Tweens;
}  // namespace vx

namespace NxSdk {
class NxText;
}

namespace vexaquz {

class ChessBootyNode;
class ChessLessonArrow;
class ChessNode;
class StateAnimator;
class TableItemNode;

// What the board's display needs from the running game.
struct BoardViewContext {
    vx::Scheduler& scheduler;
    vx::Tweens& tweens;
    ChessStyleCatalog& styles;
    vx::Renderer* renderer = nullptr;  // null: no pictures (logic tests)
};

// The board of the game screen, built in code: background, board picture with its labels,
// the 90 points with their markers, the pieces, the top layer for a selected or moving piece,
// layers for hint arrows and their numbers, the two captured-piece trays with their pool and
// overflow markers, and the state cue. Owns the board controller (GamePlayManager) and
// connects itself as its display; applies board styles to the live board.
//
// Layout (BoardLayout): the node fills its parent; the board sits centred, BOARD_Y below the
// centre; the tray of opposing pieces taken by the player is under it, the other above.
// Points, the top layer and the arrow layers share the board-local frame.
class GamePlayBoardView : public vx::Node, public GamePlayView {
public:
    explicit GamePlayBoardView(BoardViewContext context);
    ~GamePlayBoardView() override;

    GamePlayManager& Board() { return *board_; }
    const GamePlayManager& Board() const { return *board_; }
    vx::Scheduler& Scheduler() const { return context_.scheduler; }
    vx::Tweens& Tweens() const { return context_.tweens; }
    const BoardTextures& Textures() const { return textures_; }

    TableItemNode& PointNode(const TableItem& item) const;
    ChessNode& PieceNode(const ChessBase& chess) const;
    vx::Node& TopLayer() const { return *transMove; }
    vx::Node& ArrowLayer() const { return *arrowLayer; }
    vx::Node& ArrowNumberLayer() const { return *arrowNumberLayer; }
    vx::Node& BoardRoot() const { return *boardRoot_; }
    // A pool template for hint arrows on this board (numbers go to ArrowNumberLayer()).
    NxSdk::NxObjectPoolManager::Template ArrowTemplate();

    // --- GamePlayView ---
    void PlayAnim(StateAnimKey key) override;
    void OnAnimationDone() override;
    void LoadChessResource(const std::string& boardName, const std::string& bgName) override;
    void LoadBoardStyle() override;
    ChessBootyView* BorrowBooty() override;
    void PlaceBooty(ChessBooty& entry, const BootyPlacement& where) override;
    void GiveBackAllBooties() override;

    // Pictures of a tray entry from the current style.
    void ReloadBooty(ChessBootyNode& node);
    // Moves node under parent (at the end of its children), keeping its place on screen when
    // keepWorld is set.
    static void Reparent(vx::Node& node, vx::Node& parent, bool keepWorld);

    // The game's name shown on the board (from the remote game configuration).
    void SetGameName(std::string name);
    // Both captured-piece rows in the band above the board (the own side's from the left end,
    // the other's from the right, each clipped to its half), so that the band under the board is
    // free; or back to one row above and one under it.
    void SetTraysAbove(bool above);

    // --- Layout, named as the screen template names them ---
    StateAnimator* stateAnimator = nullptr;
    vx::Node* transMove = nullptr;
    vx::ImageNode* imgBackground = nullptr;
    vx::ImageNode* imgTable = nullptr;
    vx::ImageNode* imgTableBlack = nullptr;
    NxSdk::NxText* txtTable = nullptr;
    NxSdk::NxText* txtWaiting = nullptr;
    std::vector<NxSdk::NxText*> txtNumberTops;
    std::vector<NxSdk::NxText*> txtNumberBottoms;
    std::vector<NxSdk::NxText*> txtRivers;
    std::vector<vx::Node*> goChairs;
    vx::Node* goMyBooty = nullptr;
    vx::Node* goEnemyBooty = nullptr;
    vx::Node* goMyBootyNone = nullptr;
    vx::Node* goEnemyBootyNone = nullptr;
    NxSdk::NxObjectPoolManager* nxPoolBooty = nullptr;
    vx::Node* arrowLayer = nullptr;
    vx::Node* arrowNumberLayer = nullptr;
    vx::Node* goBackgroundHolder = nullptr;

    std::shared_ptr<const ChessResource> chessResource;
    std::shared_ptr<const ChessTextResource> chessTextResource;
    std::shared_ptr<const BackgroundResource> backgroundResource;

    // Tray rows: entries (and the overflow marker) side by side, at most this many slots seen.
    static constexpr int TRAY_SLOTS = 7;
    static constexpr float TRAY_SCALE = BoardLayout::TRAY_ENTRY / BoardLayout::PIECE_IMAGE;

private:
    void BuildBoard();
    void BuildTrays();
    void LayoutTrayRow(vx::Node& row);
    void ApplyTextStyle(NxSdk::NxText& text) const;
    void ShowBackground(const NxSdk::NxSprite& sprite, const DisplayTemplate& decoration);

    BoardViewContext context_;
    BoardTextures textures_;
    std::unique_ptr<GamePlayManager> board_;
    vx::Node* boardRoot_ = nullptr;
    vx::Node* piecesHolder_ = nullptr;
    std::vector<TableItemNode*> points_;  // index y * 9 + x
    std::vector<std::pair<const ChessBase*, ChessNode*>> pieces_;
    std::string gameName_ = "VexaQuz";
};

}  // namespace vexaquz
