/*
 * Builds the display of a whole board and keeps it in step with the controller it owns. The
 * constructor makes the nodes, links them to the controller's points and pieces through their view
 * pointers, and only then initializes the controller; the destructor cuts those links first. A
 * loaded style is painted over all nodes made so far, and a background then fills in what the
 * style lacks. Tray entries come from a pool, are placed in one of two rows, and the row is laid
 * out again after each change.
 */
#include "board/view/GamePlayBoardView.h"

#include <algorithm>
#include <array>

#include "board/view/BoardLayout.h"
#include "board/view/ChessBootyNode.h"
#include "board/view/ChessLessonArrow.h"
#include "board/view/ChessNode.h"
#include "board/view/StateAnimator.h"
#include "board/view/TableItemNode.h"
#include "common/NxCommon.h"
#include "runtime/Log.h"
#include "runtime/SoundPlayer.h"
#include "ui_kit/NxText.h"

namespace vexaquz {

namespace {

constexpr const char* LOG_TAG = "board";
// Width of one tray place: the piece's picture plus a gap of 6 units.
constexpr float TRAY_SLOT = BoardLayout::PIECE_IMAGE + 6;
constexpr const char* GLYPH_FONT = "board-glyph";

// Files as each side counts them from its own right: Black's 1..9 along the top, Red's
// 九..一 along the bottom.
constexpr std::array<const char*, 9> TOP_NUMBERS = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::array<const char*, 9> BOTTOM_NUMBERS = {"九", "八", "七", "六", "五", "四", "三", "二", "一"};

// An empty sprite clears the picture but leaves the node at the size it had, so the layout does
// not collapse.
void ShowSprite(vx::ImageNode& image, const NxSdk::NxSprite& sprite) {
    image.SetTexture(sprite.texture);
    image.SetSource(sprite.source);
    if (sprite.texture) image.SetNativeSize();
}

NxSdk::NxText& AddLabel(vx::Node& parent, const char* name, vx::Vec2 position, vx::Vec2 size, float fontSize,
                        const char* font) {
    // White until the board style gives the labels its colour.
    auto& label = NxSdk::NxText::AddCentered(parent, name, fontSize, vx::Color::White(), false);
    label.SetPosition(position);
    label.SetSize(size);
    label.SetFont(font);
    return label;
}

}  // namespace

// Moves a node, with its ownership, to another parent. Nothing happens when it is already there,
// so its place among its siblings is kept as well.
void GamePlayBoardView::Reparent(vx::Node& node, vx::Node& parent, bool keepWorld) {
    if (node.Parent() == &parent) return;
    // Read before detaching, because the node's position is relative to its parent and the old
    // parent is lost afterwards.
    const vx::Vec2 world = node.WorldPosition();
    std::unique_ptr<vx::Node> owned = node.Detach();
    // Without an owner to take the node from there is nothing to hand on, and it stays where it
    // was.
    if (!owned) return;
    vx::Node& moved = parent.AddChild(std::move(owned));
    if (keepWorld) moved.SetWorldPosition(world);
}

// Order matters here: the controller exists before BuildBoard, which walks its points, and the
// points exist before they are linked as views below.
GamePlayBoardView::GamePlayBoardView(BoardViewContext context)
    : vx::Node("GamePlayManager"),
      context_(context),
      textures_(BoardTextures::Make(context.renderer)),
      board_(std::make_unique<GamePlayManager>()) {
    SetStretch(true);
    imgBackground = &Add<vx::ImageNode>("imgBackground");
    imgBackground->SetStretch(true);
    imgBackground->SetTint({58, 20, 16, 255});
    goBackgroundHolder = &Add<vx::Node>("goBackground");
    goBackgroundHolder->SetStretch(true);

    boardRoot_ = &Add<vx::Node>("board");
    boardRoot_->SetPosition({0, BoardLayout::BOARD_Y});
    boardRoot_->SetSize({BoardLayout::TABLE_W, BoardLayout::TABLE_H});
    BuildBoard();
    BuildTrays();

    // Pieces are made once, out of play, in a hidden holder (their real parent).
    piecesHolder_ = &Add<vx::Node>("pieces");
    piecesHolder_->SetActive(false);
    for (auto* pool : {&board_->chesses, &board_->chessUps}) {
        for (auto& chess : *pool) {
            // Both pools get nodes: the pieces and the chessUps, which stand for face-down ones.
            // The node is given to the piece as its view and recorded in pieces_ for lookups and
            // restyling.
            auto& node = piecesHolder_->Add<ChessNode>(*chess, *this);
            node.RememberRealParent();
            chess->view = &node;
            pieces_.emplace_back(chess.get(), &node);
        }
    }
    stateAnimator = &boardRoot_->Add<StateAnimator>(context_.scheduler, context_.tweens, textures_);

    // All views are linked before Initialize, so the controller can already reach its displays
    // while it sets up. The instance is published last, when the board is complete.
    board_->view = this;
    for (auto& item : board_->tableItems)
        item->view = points_[static_cast<size_t>(item->y * GamePlayManager::colMax + item->x)];
    board_->Initialize();
    GamePlayManager::SetInstance(board_.get());
}

GamePlayBoardView::~GamePlayBoardView() {
    // The displays go with this node; the controller must not reach them any more.
    board_->view = nullptr;
    // The controller is a member and still exists while this body runs; the child nodes are
    // destroyed later, by the base class.
    for (auto& item : board_->tableItems)
        item->view = nullptr;
    // pieces_ holds pointers to const, but the pieces themselves are not const, as the
    // constructor's write to the same field shows, so the cast is valid.
    for (auto& [chess, node] : pieces_)
        const_cast<ChessBase*>(chess)->view = nullptr;
    for (auto& entry : board_->chessBooties)
        entry->view = nullptr;
}

// Makes the table, its labels, one node per point, and then the layers for moving pieces and
// arrows as later siblings of the points.
void GamePlayBoardView::BuildBoard() {
    vx::Node& root = *boardRoot_;
    imgTable = &root.Add<vx::ImageNode>("imgTable");
    imgTable->SetSize({BoardLayout::TABLE_W, BoardLayout::TABLE_H});
    imgTable->SetTint({214, 170, 110, 255});

    // The file numbers have their centres 35 units inside the table's top and bottom edges.
    const float edge = BoardLayout::TABLE_H / 2 - 35;
    for (int x = 0; x < GamePlayManager::colMax; ++x) {
        // Row 0 is used just to get the file's horizontal position, which both labels share.
        const float px = BoardLayout::Point(x, 0).x;
        txtNumberTops.push_back(&AddLabel(root, "top", {px, -edge}, {44, 36}, 24, GLYPH_FONT));
        txtNumberTops.back()->SetText(TOP_NUMBERS[static_cast<size_t>(x)]);
        txtNumberBottoms.push_back(&AddLabel(root, "bottom", {px, edge}, {44, 36}, 24, GLYPH_FONT));
        txtNumberBottoms.back()->SetText(BOTTOM_NUMBERS[static_cast<size_t>(x)]);
    }
    const float s = BoardLayout::SPACING;
    // The two river texts sit on the board's middle line, 2.2 point spacings to either side of the
    // centre.
    txtRivers.push_back(&AddLabel(root, "river1", {-2.2F * s, 0}, {220, 64}, 42, GLYPH_FONT));
    txtRivers.back()->SetText("楚　河");
    txtRivers.push_back(&AddLabel(root, "river2", {2.2F * s, 0}, {220, 64}, 42, GLYPH_FONT));
    txtRivers.back()->SetText("漢　界");
    txtTable = &AddLabel(root, "txtTable", {0, 0}, {150, 40}, 17, "default");
    txtTable->SetText(gameName_);

    auto& pointsLayer = root.Add<vx::Node>("points");
    // Slots are addressed by row * colMax + file, so the order of tableItems does not matter: with
    // nine files, file 4 of row 2 is slot 22. Each slot has to be filled by the loop, since later
    // code uses the entries without a null check.
    points_.resize(static_cast<size_t>(GamePlayManager::colMax * GamePlayManager::rowMax), nullptr);
    for (auto& item : board_->tableItems) {
        auto& node = pointsLayer.Add<TableItemNode>(*item, textures_);
        node.SetPosition(BoardLayout::Point(item->x, item->y));
        points_[static_cast<size_t>(item->y * GamePlayManager::colMax + item->x)] = &node;
    }
    transMove = &root.Add<vx::Node>("transMove");
    arrowLayer = &root.Add<vx::Node>("arrows");
    arrowNumberLayer = &root.Add<vx::Node>("arrowNumbers");
}

void GamePlayBoardView::BuildTrays() {
    const float rowY = BoardLayout::TABLE_H / 2 + BoardLayout::TRAY_OFFSET;
    // The own side's row under the board from its left end, the other side's above it from
    // its right end, as if seen from across the table.
    const auto makeRow = [&](const char* name, const char* markerName, float y, bool fromRight,
                             vx::Node*& marker) {
        auto& row = Add<vx::Node>(name);
        // The pivot lies at the row's own end, so scaling or resizing moves the far end and leaves
        // this one in place. SetTraysAbove relies on that.
        row.SetPivot({fromRight ? 1.0F : 0.0F, 0.5F});
        row.SetSize({TRAY_SLOTS * TRAY_SLOT, 110});
        row.SetScale(TRAY_SCALE);
        const float edge = BoardLayout::TABLE_W / 2 - 14;
        row.SetPosition({fromRight ? edge : -edge, BoardLayout::BOARD_Y + y});
        row.SetClipChildren(true);
        // The overflow marker is an ordinary child of its row. While shown it takes a place like
        // an entry; while inactive LayoutTrayRow skips it.
        auto& none = row.Add<vx::ImageNode>(markerName);
        none.SetTexture(textures_.overflow);
        none.SetSize({44, 26});
        none.SetActive(false);
        marker = &none;
        return &row;
    };
    goEnemyBooty = makeRow("goEnemyBooty", "goEnemyBootyNone", -rowY, true, goEnemyBootyNone);
    goMyBooty = makeRow("goMyBooty", "goMyBootyNone", rowY, false, goMyBootyNone);
    // The pool calls this factory when it needs a new entry. It is a child of this view, so the
    // captured pointer does not outlive its target.
    nxPoolBooty = &Add<NxSdk::NxObjectPoolManager>("nxPoolBooty", "booty", [this](NxSdk::NxObjectPoolItem&) {
        return std::make_unique<ChessBootyNode>(*this, textures_);
    });
}

// Puts both rows above the board, or returns the own side's row below it. The other row is above
// in either case, so just its width changes. Entries are anchored to their row's own end and need
// no new layout.
void GamePlayBoardView::SetTraysAbove(bool above) {
    const float rowY = BoardLayout::TABLE_H / 2 + BoardLayout::TRAY_OFFSET;
    const float edge = BoardLayout::TABLE_W / 2 - 14;
    // Half the board's width each, less a gap between the two rows.
    const float width = above ? (edge - 8) / TRAY_SCALE : TRAY_SLOTS * TRAY_SLOT;
    // The width is divided by the scale because the row is scaled when drawn. With edge at 300 the
    // rows cover -300 to -8 and 8 to 300, which leaves 16 units between them.
    goMyBooty->SetPosition({-edge, BoardLayout::BOARD_Y + (above ? -rowY : rowY)});
    goMyBooty->SetSize({width, 110});
    goEnemyBooty->SetSize({width, 110});
}

// Uses the slot formula of BuildBoard without a range check, so the item has to be one of this
// board's points.
TableItemNode& GamePlayBoardView::PointNode(const TableItem& item) const {
    return *points_[static_cast<size_t>(item.y * GamePlayManager::colMax + item.x)];
}

// Compares addresses, not kinds or sides, so two equal pieces still find their own nodes.
ChessNode& GamePlayBoardView::PieceNode(const ChessBase& chess) const {
    for (const auto& [piece, node] : pieces_) {
        if (piece == &chess) return *node;
    }
    return *pieces_.front().second;  // every piece of the board has a node
}

// The arrow gets its number layer before it is handed over, so its number can be placed apart from
// the arrow itself.
NxSdk::NxObjectPoolManager::Template GamePlayBoardView::ArrowTemplate() {
    return [this](NxSdk::NxObjectPoolItem& marker) {
        auto arrow = std::make_unique<ChessLessonArrow>(*this, &marker);
        arrow->tranNumberParent = arrowNumberLayer;
        return arrow;
    };
}

// The name is stored as well as shown, because LoadBoardStyle writes the title again for each
// style.
void GamePlayBoardView::SetGameName(std::string name) {
    gameName_ = std::move(name);
    txtTable->SetText(gameName_);
}

void GamePlayBoardView::PlayAnim(StateAnimKey key) {
    stateAnimator->PlayAnim(key);
}

void GamePlayBoardView::OnAnimationDone() {
    stateAnimator->OnAnimationDone();
}

// A style may arrive twice (a default first, then the requested one): each arrival is
// applied in full, then its background is asked for.
void GamePlayBoardView::LoadChessResource(const std::string& boardName, const std::string& bgName) {
    // Either answer can arrive after this view is gone, so both callbacks test the watch before
    // touching any member.
    const vx::Lifetime::Weak alive = Life().Watch();
    context_.styles.LoadChessResource(
        boardName, [this, alive, bgName](std::shared_ptr<const ChessResource> style) {
            if (!alive.Alive() || !style) return;
            // The style is stored and applied before the background is requested, so the
            // background's callback has a style to compare itself with.
            chessResource = std::move(style);
            LoadBoardStyle();
            context_.styles.LoadBackgroundResource(
                bgName, [this, alive](std::shared_ptr<const BackgroundResource> bg) {
                    if (!alive.Alive() || !bg) return;
                    backgroundResource = std::move(bg);
                    vx::LogDebug(LOG_TAG, "LoadBG");
                    vx::LogDebug(LOG_TAG, "backgroundResource " + backgroundResource->name);
                    if (!imgBackground || !chessResource) return;
                    // The style's own scenery wins over the background's. Picture and decoration
                    // are decided separately: a style with a picture but no decoration keeps its
                    // picture and still takes the background's decoration.
                    if (backgroundResource->sprBackground && !chessResource->sprBackground)
                        ShowBackground(backgroundResource->sprBackground, nullptr);
                    if (backgroundResource->goBackground && !chessResource->goBackground)
                        ShowBackground({}, backgroundResource->goBackground);
                });
        });
}

// Replaces just the parts it is given; an empty sprite or an empty template leaves what is already
// on show.
void GamePlayBoardView::ShowBackground(const NxSdk::NxSprite& sprite, const DisplayTemplate& decoration) {
    if (sprite) {
        imgBackground->SetTexture(sprite.texture);
        imgBackground->SetSource(sprite.source);
        // The constructor's dark tint stands in for a missing picture and would discolour a real
        // one.
        imgBackground->SetTint(vx::Color::White());
    }
    if (decoration) {
        // The old scenery goes before the new is made, and stays gone if the template returns
        // null.
        goBackgroundHolder->DestroyChildren();
        if (std::unique_ptr<vx::Node> made = decoration()) goBackgroundHolder->AddChild(std::move(made));
    }
}

// Reads chessResource without a check, so a style has to be loaded first.
void GamePlayBoardView::ApplyTextStyle(NxSdk::NxText& text) const {
    const ChessResource& style = *chessResource;
    text.SetColor(style.cName);
    NxSdk::NxCommon::TextSetFace(text, style.faceSetting);
    NxSdk::NxCommon::TextSetOutline(text, style.outlineSetting);
    NxSdk::NxCommon::TextSetUnderlay(text, style.underlaySetting);
}

// Style roadmap: glyph set; board pictures; music; background and decoration; chairs; title
// and labels in the style's colours; every piece's pictures; every tray entry's; markers.
void GamePlayBoardView::LoadBoardStyle() {
    if (!chessResource) return;
    const ChessResource& style = *chessResource;
    // Fetched first because pieces and tray entries below take their glyphs from it. If it is null
    // they are drawn as bodies without glyphs.
    chessTextResource = context_.styles.GetChessTextName(style.chessTextName);

    ShowSprite(*imgTable, style.sprTable);
    // Without a table picture the plain colour from BuildBoard returns; with one, white shows the
    // picture in its own colours.
    imgTable->SetTint(style.sprTable ? vx::Color::White() : vx::Color{214, 170, 110, 255});
    if (imgTableBlack) ShowSprite(*imgTableBlack, style.sprTable);
    // A style that names no music leaves the current music alone.
    if (!style.musicBG.empty() && board_->audio) board_->audio->PlayMusic(style.musicBG);
    if (imgBackground) ShowBackground(style.sprBackground, style.goBackground);
    for (vx::Node* chair : goChairs)
        chair->SetActive(!style.hideChair);

    txtTable->SetText(gameName_);
    ApplyTextStyle(*txtTable);
    for (size_t i = 0; i < txtNumberTops.size(); ++i) {
        txtNumberTops[i]->SetColor(style.cName);
        if (i < txtNumberBottoms.size()) txtNumberBottoms[i]->SetColor(style.cName);
    }
    for (NxSdk::NxText* river : txtRivers)
        river->SetColor(style.cName);
    if (txtWaiting) txtWaiting->SetColor(style.cWaiting);

    for (auto& [chess, node] : pieces_) {
        // These pieces lie face down: NONE selects their side's face-down body, and neither kind
        // nor glyph is shown.
        if (chess->isUp) {
            node->LoadChessUp(style.GetSpriteChess(chess->player, ChessType::NONE));
            continue;
        }
        const NxSdk::NxSprite* glyph =
            chessTextResource ? chessTextResource->GetSpriteChessText(chess->player, chess->type) : nullptr;
        const vx::Color tint =
            chessTextResource ? chessTextResource->GetTint(chess->player) : vx::Color::White();
        node->LoadChess(style.GetSpriteChess(chess->player, chess->type), glyph, tint, style.posText);
    }
    // An entry without a display gives a null cast and is skipped; PlaceBooty does not restyle, so
    // displayed entries are refreshed here.
    for (auto& entry : board_->chessBooties) {
        if (auto* node = dynamic_cast<ChessBootyNode*>(entry->view)) ReloadBooty(*node);
    }
    for (TableItemNode* point : points_)
        point->LoadColor(style.cLastMove1, style.cLastMove2, style.cCanMove, style.cAttack);
}

// Clears the display when the node has no entry or no style has arrived yet, so a reused node does
// not keep its previous pictures.
void GamePlayBoardView::ReloadBooty(ChessBootyNode& node) {
    if (!node.entry || !chessResource) {
        node.ReloadBooty(nullptr, nullptr, vx::Color::White(), {});
        return;
    }
    const ChessBooty& entry = *node.entry;
    const NxSdk::NxSprite& body = chessResource->GetSpriteChess(entry.player, entry.type);
    const NxSdk::NxSprite* glyph =
        chessTextResource ? chessTextResource->GetSpriteChessText(entry.player, entry.type) : nullptr;
    const vx::Color tint = chessTextResource ? chessTextResource->GetTint(entry.player) : vx::Color::White();
    node.ReloadBooty(&body, glyph, tint, chessResource->posText);
}

ChessBootyView* GamePlayBoardView::BorrowBooty() {
    return nxPoolBooty->BorrowObject<ChessBootyNode>();
}

// Entry and view have to be linked before this call; an entry without a tray node is ignored.
void GamePlayBoardView::PlaceBooty(ChessBooty& entry, const BootyPlacement& where) {
    auto* node = dynamic_cast<ChessBootyNode*>(entry.view);
    if (!node) return;
    vx::Node& row = where.enemyRow ? *goEnemyBooty : *goMyBooty;
    vx::Node& marker = where.enemyRow ? *goEnemyBootyNone : *goMyBootyNone;
    // The old world position is not kept because LayoutTrayRow sets a new one below.
    Reparent(*node, row, false);
    // New entries go first in this row, matching the reverse order in which LayoutTrayRow reads
    // it.
    if (where.enemyRow) node->SetAsFirstSibling();
    marker.SetActive(where.overflowShown);
    if (where.overflowShown) {
        // The marker is itself a child, so the count is at least 1 and the clamp range is valid.
        // With seven entries and the marker the last index is 7, and a request for 9 becomes 7.
        const int last = static_cast<int>(row.ChildCount()) - 1;
        marker.SetSiblingIndex(static_cast<size_t>(std::clamp(where.overflowIndex, 0, last)));
    }
    LayoutTrayRow(row);
}

void GamePlayBoardView::GiveBackAllBooties() {
    // Markers are hidden before the layout runs, since a shown one would still take a place.
    nxPoolBooty->GiveBackAll();
    // An emptied row has nothing beyond its end.
    goEnemyBootyNone->SetActive(false);
    goMyBootyNone->SetActive(false);
    LayoutTrayRow(*goEnemyBooty);
    LayoutTrayRow(*goMyBooty);
}

// Shown entries side by side in child order, from the row's own end: its left end for the
// own side's row (new entries last), its right end for the other's (new entries first, so
// its last child is nearest the end). Either way the oldest entries come first from the end,
// the overflow marker after the sixth of them, and what does not fit is clipped.
void GamePlayBoardView::LayoutTrayRow(vx::Node& row) {
    const bool fromRight = &row == goEnemyBooty;
    const size_t count = row.ChildCount();
    int slot = 0;
    for (size_t i = 0; i < count; ++i) {
        // The right-hand row is read backwards: with three children it visits 2, 1, 0, so the
        // oldest entry lands nearest the end.
        vx::Node* child = row.Child(fromRight ? count - 1 - i : i);
        // The slot number does not advance for a hidden child, so it leaves no gap.
        if (!child->ActiveSelf()) continue;
        // Distance from the row's end to the middle of the slot: with slots 50 wide, slot 0 is at
        // 25 and slot 2 at 125. It is negative in the right-hand row, which grows to the left.
        const float offset = TRAY_SLOT * static_cast<float>(slot) + TRAY_SLOT / 2;
        child->SetAnchor({fromRight ? 1.0F : 0.0F, 0.5F});
        child->SetPosition({fromRight ? -offset : offset, 0});
        ++slot;
    }
}

}  // namespace vexaquz
