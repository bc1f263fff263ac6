// A growable list of untyped pointers.
#include "core/grow_list.h"

#include "core/error.h"

// Stores bare pointers as given, null included, and never frees what they point to.
void Com_AddToGrowList(growList_t* list, void* element)
{
    list->elements.push_back(element);
}

void* Com_GrowListElement(const growList_t* list, int index)
{
    // In an empty list even index 0 is a drop.
    if (index < 0 || static_cast<size_t>(index) >= list->elements.size()) {
        Sys::Drop("Com_GrowListElement: %i out of range of %i", index, list->elements.size());
    }
    return list->elements[index];
}
