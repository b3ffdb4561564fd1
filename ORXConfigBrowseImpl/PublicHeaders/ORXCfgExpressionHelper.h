#pragma once
// ORXCfgExpressionHelper: static services (no instances) on the stored forms of
// configuration expressions (binary expression, dependencies record, compiled
// binary), used by the expression classes and by other modules.
//
// The services are grouped by concern, one source file each
// (ORXCfgExpressionHelper*.cpp); all of them trace on the class's one channel.
#include "ORXBinary.h"
#include "ORXCfgModelerLists.h"
#include "ORXListVal.h"
#include "ORXResult.h"

class ORXCfgDependencies;
class ORXICfgModelerToEngineContext;
class PLMCfgBinaryExprData;
class PLMCfgEeExpression;
class PLMCfgXMLV2ExpressionData;

class ORXCfgExpressionHelper {
public:
  ORXCfgExpressionHelper() = delete;

  // --- Binary expression data from dependencies -----------------------------

  // A new binary expression data (the caller deletes it) for in_binaryExpression:
  // the engine counterparts of the nine lists of in_dependencies, each of which
  // the caller added to in_context first, the context's volatile criteria and
  // a buffer that views the binary's bytes (delete the data before the binary
  // changes or goes). The data refers to engine objects of the context: use
  // and delete it while the context lives. S_OK; on failure E_FAIL or the
  // failing call's code, out_pBinaryExprData null (what it held on entry is
  // neither deleted nor kept) and the record, binary and context unchanged.
  static HRESULT GenerateEEBinaryExprData(const ORXICfgModelerToEngineContext& in_context,
                                          const ORXBinary& in_binaryExpression,
                                          const ORXCfgDependencies& in_dependencies,
                                          PLMCfgBinaryExprData*& out_pBinaryExprData);

  // --- XML output ------------------------------------------------------------

  // The record that the XML parser reads a text with: the engine objects of
  // the PLM entities (first list) and of the filterables (second list), in
  // list order, and the engine model of the last dictionary, each looked up
  // in the context (which must hold them already).
  // A new record is put into out_pXMLExprData at once (what it held is
  // overwritten, not deleted); it belongs to the caller, who deletes it
  // also when the call fails: it then holds what was filled before the
  // failure. E_FAIL for a null entry, an object the context has not paired,
  // or a dictionary whose engine object is no model; the look-up's failure
  // otherwise.
  static HRESULT GenerateXMLExpressionData(const ORXICfgModelerToEngineContext& in_context,
                                           const ORXListPtrORXICfgFilterable& in_filterables,
                                           const ORXListPtrORXICfgPLMEntity& in_entities,
                                           const ORXListPtrORXICfgDictionary& in_dictionaries,
                                           PLMCfgXMLV2ExpressionData*& out_pXMLExprData);

  // --- Configuration-criteria queries ---------------------------------------

  // --- Rewriting a binary expression ----------------------------------------

  // --- Binary-expression queries --------------------------------------------

  // --- Expressions from stored data -----------------------------------------

  // --- Compiled-form services -----------------------------------------------

  // --- Composition matrix ----------------------------------------------------

  // --- Filter generation from criteria --------------------------------------

  // --- Review ----------------------------------------------------------------

  // Runs, in list order, the engine check that each reviewer name makes
  // ("notReviewer", "evolutionReviewer", "variantReviewer") on the
  // expression; a name that makes no check is skipped. The first failing
  // check stops the review with its code: a refusal (0x80090126) appends its
  // reason to out_message (after a "," when out_message is not empty); any
  // other failure leaves out_message as it was. S_OK when no check ran,
  // otherwise the code of the last check that ran.
  static HRESULT Review(ORXListValORXUnicodeString in_reviewers, const PLMCfgEeExpression& in_eeExpression,
                        ORXUnicodeString& out_message);
};
