#include "board/TableItem.h"

#include "board/ChessBase.h"

namespace vexaquz {

void TableItem::Init(int px, int py) {
    x = px;
    y = py;
    chess = nullptr;
}

bool TableItem::HasEnemy(ChessPlayer player) const {
    return chess != nullptr && chess->player != player;
}

void TableItem::ShowCanAttack() {
    if (view) view->ShowCanAttack();
}

}  // namespace vexaquz
