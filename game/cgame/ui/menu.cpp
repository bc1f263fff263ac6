// The menu's input and its look.
#include "cgame/ui/menu.h"

#include "module/console.h"
#include "module/module.h"
#include "vm/messages/cgame/requests.h"

namespace CGame {
namespace {

// Moves a selection over the items by key or pointer, carries out the chosen one, and draws the
// menu with the connection's status beneath. Draw stores the item layout and the window's centre,
// and OnPointer judges positions by these. Toggling the menu or changing the connection state ends
// in ClaimInput, which forgets the pointer and hands keys and mouse to whichever side should have
// them. The labels are indexed by item, so their order must follow the item constants.
constexpr std::string_view LABELS[] = {"Play", "Disconnect", "Quit"};

constexpr Color::Color BACKGROUND{0.04f, 0.06f, 0.09f};
constexpr Color::Color ACCENT{0.25f, 0.7f, 0.9f};
constexpr Color::Color MUTED{0.4f, 0.45f, 0.5f};
constexpr Color::Color DETAIL{1, 0.8f, 0.45f};
constexpr float BACKGROUND_ALPHA_IN_GAME = 0.7f;
constexpr float SELECTION_ALPHA = 0.35f;

// Heights as shares of the window's, and sizes in characters.
constexpr float TITLE_TOP = 0.18f;
constexpr float ITEMS_TOP = 0.38f;
constexpr float STATUS_TOP = 0.68f;
constexpr float TITLE_SCALE = 3;
constexpr float ITEM_SCALE = 1.5f;
constexpr glm::vec2 ITEM_CELLS{28, 2.5f};
constexpr glm::vec2 BAR_CELLS{48, 0.5f};

void DrawStatus(const Canvas& canvas, const Status& status)
{
    const glm::vec2 cell = canvas.CellSize();
    glm::vec2 anchor = canvas.Size() * glm::vec2(0.5f, STATUS_TOP);
    canvas.Text(anchor, status.headline, {.align = Align::Center});
    anchor.y += cell.y * 2;

    if (status.progress) {
        const glm::vec2 bar = BAR_CELLS * cell;
        // The bar's lower edge lies on the anchor. Moving the anchor down by the bar's height
        // afterwards leaves a gap before the detail.
        const glm::vec2 corner = anchor - glm::vec2(bar.x / 2, bar.y);
        canvas.Fill(corner, bar, MUTED);
        canvas.Fill(corner, {bar.x * *status.progress, bar.y}, ACCENT);
        anchor.y += bar.y;
    }

    // Leaves two columns free. At least 1, or the loop below would not advance: 1920 pixels with
    // cells 15 wide give 126 columns.
    const auto columns = static_cast<size_t>(std::max(canvas.Size().x / cell.x - 2, 1.0f));
    // Breaks by count, not between words, and stops at the bottom of the window.
    for (size_t start = 0; start < status.detail.size() && anchor.y < canvas.Size().y; start += columns) {
        canvas.Text(anchor, status.detail.substr(start, columns), {DETAIL, Align::Center});
        anchor.y += cell.y;
    }
}

} // namespace

void Menu::Toggle()
{
    // Can only become true during an active game; in any other state it ends up false.
    openedInGame = state == CONNSTATE_ACTIVE && !openedInGame;
    selection = PLAY;
    if (openedInGame) {
        Module::Send<ReleaseKeysMsg>(); // their releases would come to the menu, and the player would walk on
    }
    ClaimInput();
}

void Menu::SetConnectionState(connectionState_t newState)
{
    // A repeated state changes nothing, so the player's selection survives being told the same
    // state again.
    if (std::exchange(state, newState) != newState) {
        openedInGame = false;
        // Play is disabled while a connection is being made, and the selection must always rest on
        // an enabled item.
        selection = IsEnabled(PLAY) ? PLAY : DISCONNECT;
        ClaimInput();
    }
}

void Menu::ClaimInput()
{
    // With no last position, the first pointer event after this cannot count as a movement.
    pointedItem.reset();
    lastPointer.reset();
    movedByThePlayer = false;
    Module::Send<SetKeyCatcherMsg>(IsOpen() ? KEYCATCH_CGAME : 0);
    Module::Send<SetMouseModeMsg>(IsOpen() ? MouseMode::SystemCursor : MouseMode::Deltas);
}

void Menu::ReleaseInput() const
{
    Module::Send<SetKeyCatcherMsg>(0);
}

// Disconnected offers Play and Quit, connecting offers Disconnect and Quit, and an active game
// offers all three. Any other number gives false, which OnPointer relies on for rows outside the
// list.
bool Menu::IsEnabled(int item) const
{
    const bool connected = state > CONNSTATE_DISCONNECTED;
    return item == PLAY ? !connected || state == CONNSTATE_ACTIVE : item == DISCONNECT ? connected : item == QUIT;
}

void Menu::MoveSelection(int step)
{
    do {
        // Adding ITEM_COUNT keeps the remainder from going negative: with three items, a step up
        // from 0 gives 2. The loop ends because Quit is always enabled.
        selection = (selection + step + ITEM_COUNT) % ITEM_COUNT;
    } while (!IsEnabled(selection));
}

void Menu::Activate()
{
    // During a game Play means going back to it, so the menu just closes.
    if (selection == PLAY && state == CONNSTATE_ACTIVE) {
        Toggle();
    } else {
        Module::Execute(selection == PLAY ? "map proving" : selection == DISCONNECT ? "disconnect" : "quit");
    }
}

void Menu::OnKey(Keyboard::Key key, bool down)
{
    if (!down || !IsOpen()) {
        return;
    }
    // Escape closes only a menu that was opened over a game.
    if (key == K_ESCAPE && openedInGame) {
        Toggle();
    } else if (key == K_UPARROW || key == K_DOWNARROW) {
        MoveSelection(key == K_UPARROW ? -1 : 1);
    } else if (key == K_ENTER || key == K_KP_ENTER) {
        Activate();
    } else if (key == K_MOUSE1 && pointedItem) {
        // A click acts on the item under the pointer, even if the arrow keys have since moved the
        // selection elsewhere.
        selection = *pointedItem;
        Activate();
    }
}

void Menu::OnPointer(glm::vec2 position)
{
    // Rounding down matters: a point just left of the items gives -1, where plain truncation would
    // give 0 and count as a hit.
    const glm::ivec2 slot = glm::floor((position - firstItemCorner) / itemSize);
    pointedItem = slot.x == 0 && IsEnabled(slot.y) ? std::optional(slot.y) : std::nullopt;

    // Where the pointer appears when the menu takes it is no choice of the player's: after a mouse look, the engine
    // first puts it where it was before the look and then at the window's centre, which lies on Disconnect. The menu
    // follows the pointer only once the player has moved it from there.
    const bool moved = lastPointer && *lastPointer != position && (movedByThePlayer || position != windowCentre);
    movedByThePlayer |= moved;
    if (pointedItem && moved) {
        selection = *pointedItem;
    }
    lastPointer = position;
}

void Menu::Draw(const Canvas& canvas, const Status& status)
{
    const glm::vec2 size = canvas.Size();
    windowCentre = glm::ivec2(size) / 2; // in whole pixels, as the engine puts the pointer there
    canvas.Fill({0, 0}, size, BACKGROUND.WithAlpha(openedInGame ? BACKGROUND_ALPHA_IN_GAME : 1));
    canvas.Text(size * glm::vec2(0.5f, TITLE_TOP), "VOSTREL", {ACCENT, Align::Center, TITLE_SCALE});

    itemSize = ITEM_CELLS * canvas.CellSize();
    firstItemCorner = {(size.x - itemSize.x) / 2, size.y * ITEMS_TOP};
    // Text is centred on its anchor, hence half the width. Vertically, an item of 2.5 cells less
    // text of 1.5 leaves half a cell above the label.
    const glm::vec2 labelOffset = (itemSize - glm::vec2(0, canvas.CellSize().y * ITEM_SCALE)) / 2.0f;
    for (int item = 0; item < ITEM_COUNT; item++) {
        // Rows touch without a gap, which is what lets OnPointer find the item by a single
        // division.
        const glm::vec2 corner = firstItemCorner + glm::vec2(0, item) * itemSize;
        if (item == selection) {
            canvas.Fill(corner, itemSize, ACCENT.WithAlpha(SELECTION_ALPHA));
        }
        canvas.Text(corner + labelOffset, LABELS[item],
                    {IsEnabled(item) ? Color::White : MUTED, Align::Center, ITEM_SCALE});
    }
    DrawStatus(canvas, status);
}

} // namespace CGame
