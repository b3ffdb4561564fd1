#pragma once
// ORXCfgExpressionHelper: static services (no instances) on the stored forms of
// configuration expressions (binary expression, dependencies record, compiled
// binary), used by the expression classes and by other modules.
//
// The services are grouped by concern, one source file each
// (ORXCfgExpressionHelper*.cpp); all of them trace on the class's one channel.
#include "ORXBinary.h"
#include "ORXResult.h"

class ORXCfgDependencies;
class ORXICfgModelerToEngineContext;
class PLMCfgBinaryExprData;

class ORXCfgExpressionHelper {
public:
  ORXCfgExpressionHelper() = delete;

  // --- Binary expression data from dependencies -----------------------------

  // --- XML output ------------------------------------------------------------

  // --- Configuration-criteria queries ---------------------------------------

  // --- Rewriting a binary expression ----------------------------------------

  // --- Binary-expression queries --------------------------------------------

  // --- Expressions from stored data -----------------------------------------

  // --- Compiled-form services -----------------------------------------------

  // --- Composition matrix ----------------------------------------------------

  // --- Filter generation from criteria --------------------------------------

  // --- Review ----------------------------------------------------------------
};
