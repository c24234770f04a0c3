// Anchors the game library; game components register themselves with the
// component registry from their own translation units.
namespace fishing_game {
int gameTypesAnchor = 0;
}
