// The adaptive Huffman tree.

#include "network/coding/huffman_tree.h"

#include <utility>

namespace {

// The end of the list, a null neighbour, counts as a different weight and so ends a run.
bool SameWeight(const node_t* neighbour, const node_t* node)
{
    return neighbour && neighbour->weight == node->weight;
}

void PointNeighboursAt(node_t* node)
{
    if (node->next) {
        node->next->prev = node;
    }
    if (node->prev) {
        node->prev->next = node;
    }
}

// Swaps list positions only; tree links, weights and run leaders are left to the caller. For
// neighbours p, a, b, n the plain swap leaves b->next as b and a->prev as a, and the repair below
// gives p, b, a, n.
void SwapInList(node_t* a, node_t* b)
{
    std::swap(a->next, b->next);
    std::swap(a->prev, b->prev);
    // Two nodes that were neighbours now point at themselves.
    if (a->next == a) {
        a->next = b;
        b->prev = a;
    }
    if (b->next == b) {
        b->next = a;
        a->prev = b;
    }
    PointNeighboursAt(a);
    PointNeighboursAt(b);
}

} // namespace

huff_t::huff_t() : root(nodes.data())
{
    loc[HUFF_NYT] = root;
    for (node_t*& slot : slots) {
        freeSlots[freeSlotCount++] = &slot;
    }
}

void huff_t::Huff_addRef(uint8_t byte)
{
    // A known byte only gains weight. A new one splits the NYT leaf into a fork with NYT on the
    // left and the new leaf on the right.
    if (loc[byte]) {
        Increment(loc[byte]);
        return;
    }

    node_t* nyt = loc[HUFF_NYT];
    // Each new node goes directly behind NYT, so making the fork first gives the list order NYT,
    // leaf, fork, with the parent after its child.
    node_t* fork = NewNodeAfterNyt(HUFF_INTERNAL_NODE);
    node_t* leaf = NewNodeAfterNyt(byte);
    loc[byte] = leaf;

    // Must precede the change of nyt->parent, through which LinkTo finds the link. For the first
    // byte that link is root itself.
    LinkTo(nyt) = fork;
    fork->parent = nyt->parent;
    fork->left = nyt;
    fork->right = leaf;
    nyt->parent = leaf->parent = fork;
    // The fork already has its weight of 1, so counting starts above it; for the first byte that
    // is null and nothing happens.
    Increment(fork->parent);
}

HuffmanCode huff_t::CodeOf(int symbol) const
{
    HuffmanCode code;
    for (const node_t* node = loc[symbol]; node->parent; node = node->parent) {
        // Climbing from the leaf, each shift moves the earlier steps up, so the step at the root
        // ends in bit 0. The path right, right, left gives 0, 01, 011: bits 3, length 3.
        code.bits = code.bits << 1 | (node == node->parent->right);
        code.length++;
    }
    return code;
}

node_t* huff_t::NewNodeAfterNyt(int symbol)
{
    node_t* node = &nodes[nodeCount++];
    node->symbol = symbol;
    node->weight = 1;
    node->prev = loc[HUFF_NYT];
    node->next = node->prev->next;
    PointNeighboursAt(node);
    JoinOrStartRun(node);
    return node;
}

void huff_t::Increment(node_t* node)
{
    if (!node) {
        return;
    }

    // Only the last node of a run can grow without upsetting the order of the list.
    if (SameWeight(node->next, node)) {
        node_t* leader = *node->head;
        // A leader that is the node's own parent cannot trade subtrees with it, so then only the
        // list order changes, and the end of this function restores it.
        if (leader != node->parent) {
            std::swap(LinkTo(leader), LinkTo(node));
            std::swap(leader->parent, node->parent);
        }
        SwapInList(leader, node);
    }
    // The node is now last in its run. It must leave that run before its weight grows: the node
    // before it becomes leader, or the slot is freed if the run is empty.
    if (SameWeight(node->prev, node)) {
        *node->head = node->prev;
    } else {
        freeSlots[freeSlotCount++] = node->head;
    }

    node->weight++;
    JoinOrStartRun(node);

    Increment(node->parent);
    // If the node was moved past its parent above, the parent has now caught up in weight and
    // stands just before it. With both at 1, the node goes to 2, then the parent does; the swap
    // puts the parent last again and makes it leader if the node was.
    if (node->parent && node->prev == node->parent) {
        SwapInList(node, node->parent);
        if (*node->head == node) {
            *node->head = node->parent;
        }
    }
}

void huff_t::JoinOrStartRun(node_t* node)
{
    if (SameWeight(node->next, node)) {
        node->head = node->next->head;
    } else {
        node->head = freeSlots[--freeSlotCount];
        *node->head = node;
    }
}

// The pointer through which the tree reaches the node.
node_t*& huff_t::LinkTo(node_t* node)
{
    if (!node->parent) {
        return root;
    }
    return node->parent->left == node ? node->parent->left : node->parent->right;
}
