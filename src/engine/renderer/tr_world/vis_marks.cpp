// The marks that a view leaves on the world's nodes that it may see.
#include "renderer/tr_world/vis_marks.h"

#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_world/world.h"

bool R_IsNodeMarked(const bspNode_t& node)
{
    return node.visMarks[tr.visCacheSlot] == tr.visCacheStamps[tr.visCacheSlot];
}
