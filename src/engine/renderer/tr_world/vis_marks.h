// The marks that a view leaves on the world's nodes that it may see.
#pragma once

struct bspNode_t;

// Whether the node is potentially visible from the current view.
bool R_IsNodeMarked(const bspNode_t& node);
