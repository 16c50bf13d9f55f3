#pragma once
// Test-only: a tree as indented text, one node a line, showing the fields
// that are set, so that tests can compare a whole tree at once.
//
//   Report name=stack
//    services:
//     Service name=push type=unit
//      tests:
//       Test name=t1 status=INCORRECT

#include <string>

struct RodNode;

std::string rod_tree_text(RodNode* node);
