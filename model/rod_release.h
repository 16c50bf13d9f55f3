#pragma once
#include <memory>

#include "model/rod_node.h"

// Frees the whole tree of a Report root; does nothing for no node or a node
// of another kind.
void rod_release(RodNode* node);

struct RodTreeDeleter {
  void operator()(RodNode* node) const { rod_release(node); }
};
using RodTree = std::unique_ptr<RodNode, RodTreeDeleter>;
