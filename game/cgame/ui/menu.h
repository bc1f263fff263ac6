// The menu. Escape opens it during a game; outside a game it is always open.
#pragma once

#include "cgame/ui/canvas.h"
#include "cgame/ui/status.h"
#include "vm/records/key.h"

namespace CGame {

class Menu {
public:
    bool IsOpen() const { return state != CONNSTATE_ACTIVE || openedInGame; }
    void Toggle();
    void SetConnectionState(connectionState_t newState);

    // The engine remembers the key catcher beyond the module's run.
    void ReleaseInput() const;

    void OnKey(Keyboard::Key key, bool down);
    void OnPointer(glm::vec2 position);

    void Draw(const Canvas& canvas, const Status& status);

private:
    enum Item { PLAY, DISCONNECT, QUIT, ITEM_COUNT };

    void ClaimInput();
    bool IsEnabled(int item) const;
    void MoveSelection(int step);
    void Activate();

    connectionState_t state = CONNSTATE_UNINITIALIZED;
    bool openedInGame = false;
    int selection = PLAY;
    std::optional<int> pointedItem;
    std::optional<glm::vec2> lastPointer;
    bool movedByThePlayer = false; // since the menu took the pointer

    // As drawn last.
    glm::vec2 firstItemCorner{};
    glm::vec2 itemSize{1, 1};
    glm::vec2 windowCentre{};
};

} // namespace CGame
