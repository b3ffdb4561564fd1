#pragma once
// PLMCfgExpressionDBDataServices: compiled effectivities of the expressions
// of a binary expression's map (diversity domain -> engine expression).
//
// Per domain entry and view, the compiled effectivity holds the function of
// every model of the expression, of the changes its views apply, of the
// given set and, when compiled in an expression context, of every model
// dictionary of that context (the binary's recorded models), and the
// function of every other model (references to named effectivities
// resolved: it is self-contained). Changes used (operations and references)
// are recorded per entry.
//
// Ownership: the map and its expressions are only read; BuildFltEffectivity's
// result belongs to the caller. Failures leave the outputs untouched
// (out_eff null); a budget overflow answers E_OUTOFMEMORY.
//
//   PLMCfgBioBufferOut out;
//   HRESULT hr = PLMCfgExpressionDBDataServices::ComputeCompiledBinary(map, out, dicos, 1);
#include "ORXResult.h"
#include "PLMCfgEeSemanticOptions.h"

class PLMCfgBioBufferOut;
class PLMCfgEeExpressionContext;
class PLMCfgFltEffectivity;
class PLMCfgInGuid;
class PLMCfgInMap;
class PLMCfgInSet;

class PLMCfgExpressionDBDataServices {
public:
  PLMCfgExpressionDBDataServices() = delete;

  // Writes the compiled binary for engine view in_view (0 source, 1 current,
  // 2 projected, 3 the three of them) over the models of in_dicos
  // (PLMCfgEeModelDico elements; may be empty). E_INVALIDARG for another
  // view, a key that is no PLMCfgInIntHolder, a value that is no expression,
  // a set element that is no model dictionary.
  static HRESULT ComputeCompiledBinary(const PLMCfgInMap& in_map, PLMCfgBioBufferOut& io_out, const PLMCfgInSet& in_dicos,
                                       int in_view, const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  // The same, compiled in in_context: the binary also records every model
  // dictionary of the context and the expression's function on it, so that
  // comparisons and false-on-models answer for each of them.
  static HRESULT ComputeCompiledBinary(const PLMCfgInMap& in_map, const PLMCfgEeExpressionContext& in_context,
                                       PLMCfgBioBufferOut& io_out, const PLMCfgInSet& in_dicos, int in_view,
                                       const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());

  // Builds the compiled effectivity: in_flag 0 compiles the expressions as
  // they stand (operation stacks ignored: the source view, as after a
  // projection), 1 for the three views. A valuated in_model keeps only that
  // model's function (every other model FALSE). Failures as above.
  static HRESULT BuildFltEffectivity(const PLMCfgInMap& in_map, const PLMCfgInSet& in_dicos, unsigned char in_flag,
                                     const PLMCfgInGuid& in_model, PLMCfgFltEffectivity*& out_eff,
                                     const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());

  // The compiled effectivity for one engine view (0..3), as ComputeCompiledBinary builds it
  // (in_context null: no context's models recorded).
  static HRESULT Compile(const PLMCfgInMap& in_map, const PLMCfgInSet& in_dicos, int in_view, const PLMCfgInGuid& in_model,
                         PLMCfgFltEffectivity& out_eff, const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions(),
                         const PLMCfgEeExpressionContext* in_context = nullptr);
};
