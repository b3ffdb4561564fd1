#pragma once
// ORXCfgExpressionKernelServices: static services (no instances, no state)
// for modules that hold expressions as plain records (ORXCfgExpressionData,
// ORXCfgExpressionContext) and work without the object modeler.
//
// Every service that reads a record first builds an engine expression
// context from an ORXCfgExpressionContext (BuildEngineExpressionContext);
// every service that changes or creates an expression ends by rewriting the
// record from engine expressions (computeORXCfgExpressionData).
//
// Ownership, stated once:
//   - What BuildEngineExpressionContext hands out belongs to the caller: the
//     engine context, the modeler context, and whatever the dictionary parser
//     put into the caller's created-objects set. Delete them when done, in
//     this order: the set's DeleteAll, the engine context, the modeler context.
//     After a failure both output pointers are null (the set keeps what the
//     parser put into it).
//   - A named effectivity made by computePLMCfgEePredefEff belongs to the
//     caller until it is handed to an engine context's AddChangeRef, which
//     takes it over whatever it answers.
//   - Records are values owned by the caller; the services rewrite them in
//     place and never keep a reference to them.
//   - Engine objects that a service makes for its own work are deleted before
//     it returns, on every path.
//
//   PLMCfgEeExpressionContext* pCtx = nullptr;          // must be null
//   PLMCfgXMLV2IModelerContext* pModelerCtx = nullptr;  // must be null
//   PLMCfgXMLV2ParserError err;
//   PLMCfgInSet created(PLMCfgInObject::sType());
//   if (SUCCEEDED(ORXCfgExpressionKernelServices::BuildEngineExpressionContext(
//           records, pCtx, err, created, pModelerCtx, 1))) { ...; }
//   created.DeleteAll(); delete pCtx; delete pModelerCtx;
#include <list>
#include <unordered_set>
#include <vector>

#include "ORXBinary.h"
#include "ORXCfgExpressionContext.h"
#include "ORXCfgExpressionData.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgModelerServices.h"
#include "ORXRawCollint.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgInGuid.h"

class PLMCfgEeExpressionContext;
class PLMCfgEePredefEff;
class PLMCfgInList;
class PLMCfgInMap;
class PLMCfgInSet;
class PLMCfgXMLV2IModelerContext;
struct PLMCfgXMLV2ParserError;

class ORXCfgExpressionKernelServices {
public:
  ORXCfgExpressionKernelServices() = delete;

  typedef std::unordered_set<PLMCfgInGuid, PLMCfgInGuid::guidHash, PLMCfgInGuid::guidEqual> ChangeIdSet;

  // --- Engine expression context from records ---------------------------------

  // Builds a new engine context: one model dictionary per XML text (parsed
  // into io_parserError / io_createdObjects), dated activation, one named
  // effectivity per change not yet held under its name. out_pModelerCtxt is
  // the parser's modeler context, or a default one when no dictionary was
  // parsed. out_pEeExprContext must be null on entry: otherwise E_FAIL and
  // the caller's objects are left as they were. DWS records: E_NOTIMPL after
  // the dictionaries and changes were processed. On any other failure both
  // outputs are deleted and null.
  static HRESULT BuildEngineExpressionContext(const ORXCfgExpressionContext& in_context,
                                              PLMCfgEeExpressionContext*& out_pEeExprContext,
                                              PLMCfgXMLV2ParserError& io_parserError,
                                              PLMCfgInSet& io_createdObjects,
                                              PLMCfgXMLV2IModelerContext*& out_pModelerCtxt,
                                              unsigned char in_flag);

  // A new named effectivity for one change (its name, UUID, mapped status,
  // handler type, and its change expression when the record has one), owned
  // by the caller. out_pEePredefEff must be null on entry: otherwise
  // E_INVALIDARG and the caller's object is left as it was. On failure the
  // output is null and nothing made by the call survives.
  static HRESULT computePLMCfgEePredefEff(const PLMCfgEeExpressionContext& in_context,
                                          const PLMCfgXMLV2IModelerContext& in_modelerCtxt,
                                          const ORXCfgChangeRefData& in_change,
                                          PLMCfgEePredefEff*& out_pEePredefEff);

  // Appends, in order, the context's dictionary object of each UUID text to
  // io_dicoObjects (which keeps what it held). On any failure (a list that
  // cannot hold dictionary objects, an unreadable UUID, an object the context
  // lacks or of another type) the whole list is cleared.
  static HRESULT convertUUIDsToDicoObject(const std::vector<ORXUnicodeString>& in_uuids,
                                          const PLMCfgEeExpressionContext& in_context,
                                          PLMCfgInList& io_dicoObjects);

  // --- Record computation and XML export -------------------------------------------

  // The XML of the record's expression for in_diversityDomain, written into
  // out_XMLExpression. A domain-2 or domain-4 effectivity is projected to
  // in_view over the listed models (none listed: the models its changes
  // propagate to), developed and simplified, and keeps the criteria of the
  // listed models only; another effectivity is developed and simplified; any
  // other expression is written as it is. S_FALSE, output untouched, when the
  // record holds nothing for the domain; on failure the output is untouched.
  static HRESULT GetXMLExpressionFromData(const ORXCfgExpressionContext& in_context, const ORXCfgExpressionData& in_data,
                                          ORXCfgDiversityDomain in_diversityDomain, ORXCfgEffectivityView in_view,
                                          std::vector<PLMCfgInGuid>& in_models, ORXUnicodeString& out_XMLExpression);
  // The same with no model listed.
  static HRESULT GetXMLExpressionFromData(const ORXCfgExpressionContext& in_context, const ORXCfgExpressionData& in_data,
                                          ORXCfgDiversityDomain in_diversityDomain, ORXCfgEffectivityView in_view,
                                          ORXUnicodeString& out_XMLExpression);

  // Effectivity views 0, 1, 2, 3 to engine views 3, 0, 1, 2; E_FAIL for any
  // other value, out_view left as it was.
  static HRESULT convertView_ORXtoPLM(ORXCfgEffectivityView in_ORXCfgView, PLMCfgExpressionView& out_view);

  // --- Compiled-binary queries (no context needed) --------------------------------------
  // No query clears its output on failure: what was written before stays.

  // out_pRevision points at the configuration revision information inside
  // in_compiledBin's own bytes: valid while in_compiledBin lives unchanged.
  // out_readValid is written only when the revision was read.
  static HRESULT GetConfigurationRevisionInfo(const ORXBinary& in_compiledBin, const unsigned char*& out_pRevision,
                                              unsigned char& out_readValid);

  // Appends the diversity domains that the compiled binary holds, in the
  // engine's order; with in_decoupling set, as the decoupling reader lists them.
  static HRESULT GetValuatedDomainsFromCPBin(const ORXBinary& in_compiledBin, ORXRawCollint& io_domains,
                                             unsigned char in_decoupling);

  // The changes that a compiled binary (as text, the form of compiledBin)
  // uses in its ConfigChange domain; out_changes is replaced on success.
  static HRESULT GetChangesFromCPBin(const ORXUnicodeString& in_compiledBin, ChangeIdSet& out_changes);

  // out_result (replaced on success) is the compiled exclusive-or of the
  // evolution parts of the two compiled binaries for the model of in_uuid.
  // An identifier without value: E_FAIL before any binary is read.
  static HRESULT computeXorEvolution(const ORXBinary& in_firstCompiledBin, const ORXBinary& in_secondCompiledBin,
                                     const ORXUnicodeString& in_uuid, ORXBinary& out_result);

  // Appends the models on which the compiled binary's entry of in_domain is
  // false in in_view.
  static HRESULT isEffectivityFalseOnModels(const ORXBinary& in_compiledForm, ORXCfgDiversityDomain in_domain,
                                            ORXCfgEffectivityView in_view, std::list<PLMCfgInGuid>& io_models);

  // --- Change operations on records ---------------------------------------------
  // One entry of each record's binary is cut, constrained or extended by the
  // operand, its explicitly false models are removed and the record is
  // rewritten in place. The entry: with in_evolution set, domain 4 (domain 2
  // for a binary read as undecouplable); otherwise domain 2, else domain 4.
  // A record without binary gets an empty effectivity there first. Not
  // atomic: on a failure the records before the failing one keep their new
  // contents, the failing one and those after it are untouched.

  // Operand: the change's named effectivity (the context's, or one made from
  // the record). in_kind must be CUT, CONSTRAIN or EXTEND (E_FAIL otherwise,
  // even for an empty vector).
  static HRESULT performOperation(const ORXCfgExpressionContext& in_context, const ORXCfgChangeRefData& in_change,
                                  PLMCfgEeExpressionOperation::OperationKind in_kind,
                                  std::vector<ORXCfgExpressionData>& io_records, unsigned char in_evolution);
  // Operand: an effectivity given as XML. E_INVALIDARG when a Feature element
  // of the text carries "SelectedBy=".
  static HRESULT performOperation(const ORXCfgExpressionContext& in_context, const ORXUnicodeString& in_operationXML,
                                  PLMCfgEeExpressionOperation::OperationKind in_kind,
                                  std::vector<ORXCfgExpressionData>& io_records, unsigned char in_evolution);

  // --- Records from XML ----------------------------------------------------------------
  // A record that already holds a decoupled binary (domains 4 or 5) keeps its
  // other part and gets the new entry under in_domain 4 or 5; in_domain 2 on
  // such a record read as decoupled, or any other domain, is refused with
  // E_FAIL. Any other record's expression is replaced as a whole. Records
  // appended by a failing call stay in the vector.

  // Text i sets record i's entry of in_domain. An empty vector first gets one
  // empty record per text; otherwise the sizes must match (E_INVALIDARG).
  static HRESULT setEffectivitiesExpressionData(const ORXCfgExpressionContext& in_context,
                                                const std::vector<ORXUnicodeString>& in_XMLExpressions,
                                                ORXCfgDiversityDomain in_domain,
                                                std::vector<ORXCfgExpressionData>& io_records);
  // The one text sets the entry of in_domain of every record.
  static HRESULT setEffectivitiesExpressionData(const ORXCfgExpressionContext& in_context,
                                                const ORXUnicodeString& in_XMLExpression,
                                                ORXCfgDiversityDomain in_domain,
                                                std::vector<ORXCfgExpressionData>& io_records);
  // One new filter record per text, appended to io_records, which must be
  // empty (E_INVALIDARG). A filter without view gets in_view.
  static HRESULT setFilterExpressionData(const ORXCfgExpressionContext& in_context,
                                         const std::vector<ORXUnicodeString>& in_XMLExpressions,
                                         const ORXCfgDiversityDomain in_domain, const ORXCfgEffectivityView in_view,
                                         std::vector<ORXCfgExpressionData>& io_records);

private:
  friend struct ORXCfgExpressionKernelServicesTestPeer;

  // Rewrites the record from engine expressions: binary expression,
  // dependency lists, compiled binary (engine view 1). On failure the
  // record is left exactly as it was.
  static HRESULT computeORXCfgExpressionData(const PLMCfgEeExpressionContext& in_context, const PLMCfgInMap& in_map,
                                             ORXCfgExpressionData& io_data);

  // Replaces out_uuids by the UUID texts of the dictionary objects, in list
  // order. On failure out_uuids keeps the texts made before the failing element.
  static HRESULT ConvertEEObjectsToUUID(const PLMCfgInList& in_eeObjects, std::vector<ORXUnicodeString>& out_uuids);
};
