// A growable list of untyped pointers, for records that hold objects of several kinds.
#pragma once

#include <vector>

struct growList_t {
    std::vector<void*> elements;
};

void Com_AddToGrowList(growList_t* list, void* element);

// An index outside the list is a drop.
void* Com_GrowListElement(const growList_t* list, int index);
