#pragma once
// PLMCfgEeSemanticOptions: the limits under which one semantic operation
// (views, change operations, decoupling, develop, simplify, compiled forms
// and their queries) runs. Every service takes them by value; the forms of
// the services without options use the defaults.
//
//   PLMCfgEeSemanticOptions opt;      // defaults
//   opt.nodeBudget = 0;               // yes/no questions go to the SAT solver;
//                                     // operations that need a BDD answer E_OUTOFMEMORY
#include <cstddef>

struct PLMCfgEeSemanticOptions {
  // BDD nodes one operation may make. Beyond it an operation that needs a BDD
  // (a projection, a sum of products) answers E_OUTOFMEMORY; a yes/no
  // question is answered by the SAT solver instead.
  size_t nodeBudget = size_t(1) << 20;
  // Conflicts the SAT solver may spend on one question (E_FAIL beyond: undecided).
  int conflictLimit = 200000;
  // Cubes one sum of products may have (E_OUTOFMEMORY beyond).
  size_t maxCubes = 10000;
  // When set, receives the BDD nodes the operation made (a measurement for
  // benchmarks; nothing else reads it).
  size_t* outNodes = nullptr;
  // Set by a caller that has just checked the expressions' depth
  // (PLMCfgEeNode::CheckDepth), so that the compiled form, develop and
  // simplify do not walk them once more for it.
  bool depthChecked = false;
};
