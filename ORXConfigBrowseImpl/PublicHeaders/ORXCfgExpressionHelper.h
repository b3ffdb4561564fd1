#pragma once
// ORXCfgExpressionHelper: static services (no instances) on the stored forms of
// configuration expressions (binary expression, dependencies record, compiled
// binary), used by the expression classes and by other modules.
//
// The services are grouped by concern, one source file each
// (ORXCfgExpressionHelper*.cpp); all of them trace on the class's one channel.
#include <vector>

#include "ORXBinary.h"
#include "ORXCfgEngineEnums.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgModelerLists.h"
#include "ORXListVal.h"
#include "ORXRawCollint.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgEeFilterExpression.h"

class ORXCfgDependencies;
class ORXICfgEffectivityExpression;
class ORXICfgExpressionTransaction;
class ORXICfgFilterExpression;
class ORXICfgModelerToEngineContext;
class ORXICfgPrivateExpression;
class ORXPLMID;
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

  // Which kinds of criteria (ORXCfgConfigCriteria) the compiled binary uses
  // for the domain and view: one answer per kind of in_list_int, at its
  // position (a kind asked twice is answered twice). In a configuration
  // domain the binary is classified over all contexts, or for the one model
  // in_model_id names; there a global date (24) counts only when the global
  // context has one, a contextual date (25) only when the model context has
  // one, and with a model identifier 24 is never reported. In any other
  // domain only the global context is classified (25 is never reported) and
  // a model identifier is refused. Kinds 3 and 31 are variant criteria,
  // 21/22/23 product states, manufacturing plans and units, 26 milestones,
  // 4/41/42 Boolean constants (any, TRUE, FALSE; in a configuration domain
  // from the same classification as the other kinds); every other value
  // (1, 2, 27 among them) is FALSE.
  // E_INVALIDARG for an empty in_list_int (out_list_bool untouched) or for a
  // model identifier outside a configuration domain (out_list_bool empty);
  // a failing classification passes its code on, out_list_bool holding the
  // answers given before it. Otherwise the last classification's code.
  static HRESULT HasConfigCriteria(const ORXBinary& in_compiledBinary, const ORXRawCollint& in_list_int,
                                   ORXListValORXBoolean& out_list_bool, ORXCfgDiversityDomain in_domain,
                                   ORXCfgEffectivityView in_view, const ORXPLMID* in_model_id);

  // --- Rewriting a binary expression ----------------------------------------
  // Both rewrite a stored binary expression and its dependencies record in
  // place, within a modeler-to-engine context of their own made for the
  // record (released before they return). The new binary expression and the
  // nine lists are computed aside; the caller's binary expression and record
  // are replaced together once everything succeeded, and are left as they
  // were on every failure. Derived decoupling parts (entries 4 and 5 that a
  // decoupling-aware read splits off a domain-2 entry) are never written.
  //   ORXCfgExpressionHelper::ComputeExpressionData(*pExpr, binary, deps, 0);

  // Puts in_expression's engine expression of its own domain into the
  // binary expression, replacing the entry that domain had; the other
  // entries stay. in_flag is handed to the engine's computation of the
  // dependency lists. S_OK or a failure code, never S_FALSE.
  static HRESULT ComputeExpressionData(const ORXICfgPrivateExpression& in_expression, ORXBinary& io_binaryExpression,
                                       ORXCfgDependencies& io_dependencies, const unsigned char in_flag);
  // Takes in_domain's entry out of the binary expression (none there: the
  // same entries are written anew). S_OK or a failure code.
  static HRESULT UnsetDomainFromExpression(const ORXCfgDiversityDomain in_domain, ORXBinary& io_binaryExpression,
                                           ORXCfgDependencies& io_dependencies);

  // --- Binary-expression queries --------------------------------------------
  // None of them clears its output: the domain numbers found are appended, in
  // the engine's order, after what the caller's list holds. On success the
  // engine's own result; after a failure the output holds what it held plus
  // the numbers appended before the failure. Buffers and data made here are
  // deleted before the query returns.

  // The domains the binary expression holds an expression for.
  static HRESULT GetValuatedDomains(const ORXBinary& in_binaryExpression, ORXRawCollint& io_domains);

  // The same with decoupling taken into account: a decouplable domain-2
  // entry also gives its parts' domains 4 and/or 5. in_pContext must already
  // hold every modeler object of the record (it is not fed here); null is
  // refused with E_INVALIDARG.
  static HRESULT GetDecouplingDomains(const ORXICfgModelerToEngineContext*& in_pContext,
                                      const ORXBinary& in_binaryExpression, const ORXCfgDependencies& in_dependencies,
                                      ORXRawCollint& io_domains);

  // The decoupling-aware question on the text form of a binary expression,
  // with no context and no record: the engine answers from the bytes alone.
  static HRESULT GetDecouplingDomainsNoCtxt(const ORXUnicodeString& in_binaryExpressionText,
                                            std::vector<int>& io_domains);

  // The engine's kind of the expressions stored; the output is left as the
  // engine leaves it (untouched when no buffer can be made: E_FAIL).
  static HRESULT GetExpressionType(const ORXBinary& in_binaryExpression, PLMCfgExpressionObjectType& out_type);

  // --- Expressions from stored data -----------------------------------------
  // A new effectivity, change or filter expression (by the kind tag of the
  // binary expression) holding the stored forms given, with no context: S_OK
  // and the only reference to it in out_pExpression, which the caller
  // releases; S_FALSE and null when the binary expression holds nothing for
  // in_diversityDomain. With decoupling and smooth migration on, a
  // configuration domain is looked up with decoupling, through in_pContext
  // (which must hold the record's modeler objects; null: E_INVALIDARG);
  // otherwise in_pContext is not read and may be null. Each list entry copied
  // gains one reference. in_pDictionaries (may be null) and in_view serve the
  // effectivity only. On failure out_pExpression is left as it was.
  static HRESULT CreateExpressionFromData(const ORXICfgModelerToEngineContext*& in_pContext,
                                          const ORXBinary& in_binaryExpression,
                                          const ORXCfgDependencies& in_dependencies, const ORXBinary& in_compiledBinary,
                                          ORXCfgDiversityDomain in_diversityDomain,
                                          ORXICfgPrivateExpression*& out_pExpression,
                                          const ORXListPtrORXICfgDictionary* in_pDictionaries,
                                          ORXCfgEffectivityView in_view);


  // --- Compiled-form services -----------------------------------------------
  // The compiled binary of a stored binary expression for one engine view,
  // over the engine models of in_dictionaries (may be empty). The record's
  // modeler objects are fed to a new modeler-to-engine context first; parts
  // that a decoupling-aware read derives from a domain-2 entry are dropped
  // before compiling, so the same stored forms always compile alike.
  // S_OK; on failure out_compiledBinary is untouched.
  static HRESULT ComputeCompiledForm(const ORXBinary& in_binaryExpression, const ORXCfgDependencies& in_dependencies,
                                     const ORXListPtrORXICfgDictionary& in_dictionaries, ORXBinary& out_compiledBinary,
                                     PLMCfgExpressionView in_view);

  // Whether the date criterion of a compiled effectivity ends at infinity,
  // for one domain, view and model (null: every model): for the date
  // criteria (global or contextual) S_OK when there is no date or its upper
  // bound is infinite, S_FALSE when it ends; E_NOTIMPL for the other
  // evolution criteria, E_INVALIDARG for any other criterion. The compiled
  // binary is read and classified first, so an unreadable one fails first.
  // in_pUnused is not read.
  static HRESULT ChecksIfUpperBoundIsInfinite(const ORXBinary& in_compiledBinary, const ORXCfgConfigCriteria& in_criterion,
                                              ORXCfgDiversityDomain in_domain, ORXCfgEffectivityView in_view,
                                              const ORXPLMID* in_pModel, const ORXUnicodeString* in_pUnused);

  // The intersection of the non-empty compiled effectivities of the list for
  // one dictionary (null: every model), as a compiled binary. One non-empty
  // input is copied as it is, none leaves the output empty. The output must
  // be empty on entry (E_INVALIDARG otherwise, nothing changed); on every
  // failure it is left empty.
  static HRESULT ComputeIntersectionOfEffectivitiesFromCompiledForm(const ORXListValORXBinary& in_compiledBinaries,
                                                                    const ORXICfgDictionary*& in_pDictionary,
                                                                    ORXBinary& io_compiledBinary);

  // --- Composition matrix ----------------------------------------------------

  // The effectivity carried up the composition of its models: from the
  // models of in_effectivity (its valid dictionaries to propagate, or
  // in_pDictionary alone, which must be one of them), through their parent
  // models up to those that have none, with the composition rules and builds
  // of every model met. The output is a new effectivity of domain 2 (engine
  // view 3) holding the criteria of those top models that the composition
  // derives from the input, one reference for the caller; it is null on
  // every failure. With in_pTransaction the models are added to its context,
  // which outlives the call; without one the call makes its own context.
  // 0x80090124 when in_pDictionary is none of the effectivity's models.
  static HRESULT GetEffectivityExpressionByCompositionMatrix(const ORXICfgEffectivityExpression& in_effectivity,
                                                             ORXICfgEffectivityExpression*& out_pEffectivity,
                                                             ORXICfgDictionary* in_pDictionary,
                                                             ORXICfgExpressionTransaction* in_pTransaction);

  // --- Filter generation from criteria --------------------------------------

  // A new filter expression of domain 2 on the model of in_pDictionary that
  // selects the options of the option-feature usages in_criteria with
  // in_mode, as the engine generates it; one reference for the caller.
  // in_view is not read. A failure before the filter is made leaves the
  // output as it was passed; a later one leaves it null.
  static HRESULT GenerateFilterExpressionFromListCriterii(ORXICfgDictionary* const& in_pDictionary,
                                                          const ORXListPtrORXICfgPLMEntity& in_criteria,
                                                          ORXICfgFilterExpression*& out_pFilterExpression,
                                                          PLMCfgEeFilterExpression::SELECTION_MODE in_mode,
                                                          ORXCfgEffectivityView in_view);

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
