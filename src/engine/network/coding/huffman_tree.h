// The adaptive Huffman tree. Peers build theirs by the same steps, so every tie must be broken exactly as it is here.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The leaf that stands for all bytes "not yet transmitted".
constexpr int HUFF_NYT = 256;
constexpr int HUFF_INTERNAL_NODE = 257;

// Besides forming the tree, the nodes are kept in a list of rising weight that starts at the NYT leaf.
struct node_t {
    node_t* left = nullptr;
    node_t* right = nullptr;
    node_t* parent = nullptr;
    node_t* next = nullptr;
    node_t* prev = nullptr;
    node_t** head = nullptr; // shared by a run of equal weights; holds the run's last node, its leader
    int32_t weight = 0;
    int32_t symbol = HUFF_NYT;
};

// The path from the root to a leaf, the first step in the lowest bit; 1 is a step to the right.
struct HuffmanCode {
    uint32_t bits = 0;
    int length = 0;
};

// Starts as the NYT leaf alone.
class huff_t {
public:
    huff_t();
    huff_t(const huff_t&) = delete;
    huff_t& operator=(const huff_t&) = delete;

    // Counts one more occurrence of a byte.
    void Huff_addRef(uint8_t byte);

    bool HasLeaf(int symbol) const { return loc[symbol] != nullptr; }
    // The symbol must have a leaf.
    HuffmanCode CodeOf(int symbol) const;
    const node_t& Root() const { return *root; }

private:
    node_t* NewNodeAfterNyt(int symbol);
    void Increment(node_t* node);
    void JoinOrStartRun(node_t* node);
    node_t*& LinkTo(node_t* node);

    // 257 leaves and 256 internal nodes; no more runs than nodes.
    static constexpr int MAX_NODES = 2 * HUFF_NYT + 1;

    std::array<node_t, MAX_NODES> nodes;
    int nodeCount = 1;
    std::array<node_t*, MAX_NODES> slots{};
    std::array<node_t**, MAX_NODES> freeSlots{};
    int freeSlotCount = 0;
    std::array<node_t*, HUFF_NYT + 1> loc{}; // each symbol's leaf
    node_t* root;
};
