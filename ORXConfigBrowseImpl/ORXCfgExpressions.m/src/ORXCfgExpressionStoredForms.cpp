/*
 * Reads and writes the stored forms of an expression: a binary holding a map from domain number to
 * engine expression, a record of the objects it depends on, and a compiled binary. A Plan carries
 * what differs between the classes served, such as list steps, types and trace texts. Read feeds
 * the context, rebuilds the map and hands out one entry. Store puts one entry into the map, and
 * Commit replaces the three forms. The XML functions parse text into an expression without
 * touching the stored forms.
 */
#include "ORXCfgExpressionStoredForms.h"

#include <memory>
#include <new>
#include <utility>

#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgModelerContextHelper.h"
#include "ORXCfgTrace.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXCfgXMLContentError.h"
#include "ORXCfgXMLContentErrorMessage.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgPLMEntity.h"
#include "ORXRefPtr.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInObjectTypeClass.h"
#include "PLMCfgInSet.h"
#include "PLMCfgPLMModelExprDataMgr.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2ParserError.h"

// The trace macros write on CfgTrace with CfgTraceBaseName: in this file they
// are the class's channel and base name, taken from its plan.
#define ORX_CFG_PLAN_CHANNEL(plan)                          \
  PLMCfgInTraceClass* const CfgTrace = (plan).trace;        \
  const char* const CfgTraceBaseName = (plan).traceBaseName

namespace {

// Lets the free functions below name the class's nested types and List values in short.
typedef ORXCfgExpressionStoredForms Core;

// A map of the stored forms: domain number to engine expression.
struct OwnedMap {
  // ReadMap writes null here first, so it must be given an OwnedMap that holds nothing yet; a map
  // already held would be lost.
  PLMCfgInMap* p = nullptr;
  OwnedMap() = default;
  OwnedMap(const OwnedMap&) = delete;
  OwnedMap& operator=(const OwnedMap&) = delete;
  ~OwnedMap() {
    if (!p) return;
    // DeleteAll destroys the entries, so an expression that must outlive the map has to be taken
    // out with Remove first, as Read and BorrowedEntry do.
    p->DeleteAll();
    delete p;
  }
};

// The caller's expression, put into the work map for the time of a store and
// taken out again on every way out, before the map deletes what it holds.
class BorrowedEntry {
public:
  BorrowedEntry(PLMCfgInMap& io_map, int in_key) : m_map(io_map), m_key(in_key) {}
  ~BorrowedEntry() {
    // Remove takes the entry out without destroying it, unlike Delete and DeleteAll. It runs only
    // after a successful Put, so this object never removes an entry it did not add.
    if (m_put) m_map.Remove(PLMCfgInIntHolder(m_key));
  }
  BorrowedEntry(const BorrowedEntry&) = delete;
  BorrowedEntry& operator=(const BorrowedEntry&) = delete;
  HRESULT Put(const PLMCfgEeExpression& in_expression) {
    // The map takes a non-const pointer, hence the cast. The expression is lent, not copied, and
    // stays the caller's.
    const HRESULT rc = m_map.Put(PLMCfgInIntHolder(m_key), const_cast<PLMCfgEeExpression*>(&in_expression));
    m_put = SUCCEEDED(rc);
    return rc;
  }

private:
  PLMCfgInMap& m_map;
  const int m_key;
  bool m_put = false;
};

// The record's list of PLM entities (null for the lists of another type).
template <class Deps>
auto EntityList(Deps& in_deps, Core::List in_list) -> decltype(&in_deps.Criteria) {
  // The return type follows the argument: a const record gives a pointer to a const list, which is
  // enough for Feed, and a plain record gives a list that ConvertInto can fill.
  switch (in_list) {
    case Core::Criteria: return &in_deps.Criteria;
    case Core::RuleCriteria: return &in_deps.RuleCriteria;
    case Core::DefaultCriteria: return &in_deps.DefaultCriteria;
    case Core::DismissedCriteria: return &in_deps.DismissedCriteria;
    case Core::IncompatibleCriteria: return &in_deps.IncompatibleCriteria;
    case Core::ImpactingCriteria: return &in_deps.ImpactingCriteria;
    // The dictionary and inherited lists end here, so a caller that dereferences the result must
    // deal with them beforehand.
    default: return nullptr;
  }
}

// The engine list of the data that matches a record's list, and whether the
// data has entries there.
const PLMCfgInList& DataList(const PLMCfgBinaryExprData& in_data, Core::List in_list) {
  switch (in_list) {
    case Core::Criteria: return in_data.getListExprCriteria();
    case Core::RuleCriteria: return in_data.getListExprCriteriaRule();
    case Core::DefaultCriteria: return in_data.getListExprCriteriaDefault();
    case Core::DismissedCriteria: return in_data.getListExprCriteriaDismissed();
    case Core::IncompatibleCriteria: return in_data.getListExprCriteriaIncompatible();
    case Core::ImpactingCriteria: return in_data.getListExprImpactingCriteria();
    case Core::Dictionaries: return in_data.getListCriteriaEeModel();
    case Core::InheritedEffectivities: return in_data.getListInheritedEffectivity();
    // Leaves the switch for the return below it, so the function has a result for any list value.
    case Core::InheritedDictionaries: break;
  }
  return in_data.getListInheritedEffectivityModel();
}

// Picks the target list in the record. The three lists for which EntityList gives null are named
// here, which leaves the default branch only the six it has a pointer for.
HRESULT ConvertInto(const ORXICfgModelerToEngineContext& in_context, const PLMCfgInList& in_engine,
                    ORXCfgDependencies& io_deps, Core::List in_list) {
  switch (in_list) {
    case Core::Dictionaries:
      return ORXCfgModelerContextHelper::ConvertEngineToModeler(in_context, in_engine, io_deps.Dictionaries);
    case Core::InheritedDictionaries:
      return ORXCfgModelerContextHelper::ConvertEngineToModeler(in_context, in_engine, io_deps.InheritedDictionaries);
    case Core::InheritedEffectivities:
      return ORXCfgModelerContextHelper::ConvertEngineToModeler(in_context, in_engine, io_deps.InheritedEffectivities);
    default:
      return ORXCfgModelerContextHelper::ConvertEngineToModeler(in_context, in_engine, *EntityList(io_deps, in_list));
  }
}

// The engine models of the dictionaries, as the compiled binary takes them.
HRESULT ModelSet(const Core::Plan& in_plan, const ORXICfgModelerToEngineContext& in_context,
                 const ORXListPtrORXICfgDictionary* in_pDictionaries, PLMCfgInSet& io_set) {
  ORX_CFG_PLAN_CHANNEL(in_plan);
  // No list is not an error: the set stays empty and the compiled binary is computed without
  // models.
  if (!in_pDictionaries) return S_OK;
  for (int i = 1; i <= in_pDictionaries->Size(); ++i) {
    const ORXICfgDictionary* pDico = (*in_pDictionaries)[i];
    PLMCfgInObject* pEeObject = nullptr;
    // A null dictionary is not looked up. S_FALSE passes the failure test, and the engine pointer,
    // still null, then ends the call with E_FAIL.
    const HRESULT rc = pDico ? in_context.GetEEObjectForPCCObject(*pDico, pEeObject) : S_FALSE;
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObject FAILED.");
      return rc;
    }
    if (!pEeObject) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      return E_FAIL;
    }
    const HRESULT rcPut = io_set.Put(pEeObject);
    if (FAILED(rcPut)) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      return rcPut;
    }
  }
  return S_OK;
}

}  // namespace

// ---- context ----------------------------------------------------------------

HRESULT ORXCfgExpressionStoredForms::CreateContext(const Plan& in_plan, ORXICfgModelerToEngineContext*& io_heldContext,
                                                   const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                   const ORXRawCollint* in_pCriteriaToLoad) {
  ORX_CFG_PLAN_CHANNEL(in_plan);
  // The old context is released and the pointer cleared before anything can fail, so after an
  // error the holder has null and not a context it no longer owns.
  if (io_heldContext) io_heldContext->Release();
  io_heldContext = nullptr;
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
      ORXCfgExpressionTransactionFactory::GetExpressionTransaction(in_dictionaries, in_pCriteriaToLoad));
  if (!transaction) {
    ORX_CFG_TRACE_ERROR(in_plan.noTransactionText);
    return E_FAIL;
  }
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  // The context is another interface of the transaction, so the reference taken here keeps the
  // object alive when the local transaction pointer lets go on return.
  const HRESULT rc = transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(context));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_plan.queryFailedText);
    return rc;
  }
  if (!context) {
    ORX_CFG_TRACE_ERROR(in_plan.nullContextText);
    return E_FAIL;
  }
  // A success leaves two references: the one from QueryInterface goes to io_heldContext through
  // detach, and this extra one matches the AddRef that Read does when it reuses a held context.
  context->AddRef();  // the caller's
  io_heldContext = context.detach();
  return rc;
}

// ---- read -------------------------------------------------------------------

HRESULT ORXCfgExpressionStoredForms::ReadMap(const Plan& in_plan, const ORXICfgModelerToEngineContext& in_context,
                                             const ORXBinary& in_binaryExpression,
                                             const ORXCfgDependencies& in_dependencies, bool in_decouplingAware,
                                             bool in_traceEngineContext, PLMCfgInMap*& out_pMap,
                                             DecouplingStatus& io_status) {
  ORX_CFG_PLAN_CHANNEL(in_plan);
  out_pMap = nullptr;
  PLMCfgBinaryExprData* pData = nullptr;
  HRESULT rc = ORXCfgExpressionHelper::GenerateEEBinaryExprData(in_context, in_binaryExpression, in_dependencies, pData);
  // Takes ownership before the result is tested, so data made by a failing call is freed too.
  std::unique_ptr<PLMCfgBinaryExprData> data(pData);
  if (FAILED(rc) || !data) {
    if (in_traceEngineContext)
      ORX_CFG_TRACE_ERROR("Engine Expression Context: " << in_context.GetEeExpressionContext().toString().ConvertToChar());
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Call to ORXCfgExpressionHelper::GenerateEEBinaryExprData() has failed.");
      return rc;
    }
    ORX_CFG_TRACE_ERROR("ERROR: Call to ORXCfgExpressionHelper::GenerateEEBinaryExprData() returns a null pointer.");
    return E_FAIL;
  }
  // Only the decoupling-aware form receives io_status; after the other one it still has the value
  // the caller gave it.
  rc = in_decouplingAware ? PLMCfgBinaryExprParser::Read(*data, out_pMap, io_status, 0, -2)
                          : PLMCfgBinaryExprParser::Read(*data, out_pMap);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to PLMCfgBinaryExprParser::Read() has failed.");
    // A failing Read may still have made a map. It is emptied and deleted here, so out_pMap is
    // null after every failure and the caller's OwnedMap has nothing left to free.
    if (out_pMap) {
      out_pMap->DeleteAll();
      delete out_pMap;
      out_pMap = nullptr;
    }
    return rc;
  }
  if (!out_pMap) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to PLMCfgBinaryExprParser::Read() returns a null pointer.");
    return E_FAIL;
  }
  return rc;
}

// Adds the dictionaries first, then the record's lists in the plan's order, each with the mode of
// its step. The first failure ends the run, and what was added before it is not taken back.
HRESULT ORXCfgExpressionStoredForms::Feed(const Plan& in_plan, ORXICfgModelerToEngineContext& io_context,
                                          const ORXListPtrORXICfgDictionary& in_dictionaries,
                                          const ORXCfgDependencies& in_dependencies) {
  ORX_CFG_PLAN_CHANNEL(in_plan);
  HRESULT rc = io_context.AddElements(in_dictionaries);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_plan.feedDictionariesText);
    return rc;
  }
  for (int i = 0; i < in_plan.nbFeed; ++i) {
    const FeedStep& step = in_plan.feed[i];
    // This list is handled apart because EntityList gives null for it. Any other list in a feed
    // plan must be one of the six criteria lists, since the else branch dereferences the result.
    if (step.list == InheritedEffectivities)
      rc = io_context.AddElements(in_dependencies.InheritedEffectivities, step.mode);
    else
      rc = io_context.AddElements(*EntityList(in_dependencies, step.list), step.mode);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR(step.failureText);
      return rc;
    }
  }
  return rc;
}

// S_OK hands the caller an expression to own. S_FALSE with a null expression means that no binary
// is stored, or that the domain is absent and the plan has no text for that case. A context filled
// in here carries a reference for the caller, and it stays set when a later step fails.
HRESULT ORXCfgExpressionStoredForms::Read(const Plan& in_plan, const ReadRequest& in_request,
                                          ORXICfgModelerToEngineContext*& inout_pContext,
                                          PLMCfgEeExpression*& out_pExpression) {
  ORX_CFG_PLAN_CHANNEL(in_plan);
  out_pExpression = nullptr;

  // The context: the caller's as it is, or the held one with a reference for the caller.
  if (!inout_pContext) {
    if (in_request.heldContext) {
      in_request.heldContext->AddRef();
    } else {
      const HRESULT rc = in_request.createContext();
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: CreateContext failed");
        return rc;
      }
    }
    // Fetched after createContext, which has to set the held pointer and also take the caller's
    // reference, as none is added on that branch. A success that leaves the pointer null becomes
    // E_FAIL.
    inout_pContext = in_request.heldContext;
    if (!inout_pContext) {
      ORX_CFG_TRACE_ERROR("ERROR: inout_pModelerToEngineContext is a null pointer.");
      return E_FAIL;
    }
  }
  ORXICfgModelerToEngineContext& context = *inout_pContext;
  HRESULT rc = Feed(in_plan, context, in_request.dictionaries, in_request.dependencies);
  if (FAILED(rc)) return rc;

  // Tested only after Feed, so the caller gets a filled context even when there is no expression
  // to read.
  if (in_request.binaryExpression.IsEmpty()) return S_FALSE;

  DecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
  OwnedMap map;
  if (in_request.pTracedDecoupling) ORX_CFG_TRACE_FLAG("_Decoupling", *in_request.pTracedDecoupling);
  rc = ReadMap(in_plan, context, in_request.binaryExpression, in_request.dependencies, in_request.decouplingAware,
               in_plan.traceEngineContextOnDataFailure, map.p, status);
  if (FAILED(rc)) return rc;

  int key = in_request.key;
  // The callback sees the whole map and its status before an entry is picked, and the key it
  // returns replaces the requested one.
  if (in_request.decouplingAware && in_request.afterAwareRead) key = in_request.afterAwareRead(*map.p, status);

  const PLMCfgInIntHolder holder(key);
  if (!map.p->ContainsKey(holder)) {
    if (!in_plan.missingEntryText) return S_FALSE;
    ORX_CFG_TRACE_ERROR(in_plan.missingEntryText << key);
    return E_FAIL;
  }
  PLMCfgInObject* pEntry = nullptr;
  // Takes the entry out undestroyed, so that DeleteAll below frees only the others. With domains
  // 1, 2 and 3 in the map and key 2, the expression of 2 is kept and those of 1 and 3 are
  // destroyed.
  rc = map.p->Remove(holder, pEntry);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to remove specified domain from map.");
    return rc;
  }
  std::unique_ptr<PLMCfgInObject> entry(pEntry);
  map.p->DeleteAll();
  // The run-time cast gives null for an entry of another type; the entry pointer still owns the
  // object then and deletes it on return.
  PLMCfgEeExpression* pExpression =
      static_cast<PLMCfgEeExpression*>(PLMCfgInObjectTypeClass::cast(in_plan.readType(), entry.get()));
  if (!pExpression) {
    ORX_CFG_TRACE_ERROR(in_plan.readTypeText);
    return E_FAIL;
  }
  // Ownership moves to the caller only here, after the last check that can fail.
  entry.release();
  out_pExpression = pExpression;
  return S_OK;
}

// ---- store ------------------------------------------------------------------

HRESULT ORXCfgExpressionStoredForms::Store(const Plan& in_plan, const Fields& in_fields,
                                           ORXICfgModelerToEngineContext& in_context,
                                           const PLMCfgEeExpression& in_expression, const StoreRequest& in_request) {
  ORX_CFG_PLAN_CHANNEL(in_plan);
  // Checked before any map is built, so an expression of the wrong type leaves the stored fields
  // as they were.
  if (!PLMCfgInObjectTypeClass::cast(in_plan.storeType(), &in_expression)) {
    ORX_CFG_TRACE_ERROR(in_plan.storeTypeText);
    return E_FAIL;
  }
  int key = in_request.key;
  // The callback may change the key, or refuse the store by returning a failure code.
  HRESULT rc = in_request.resolveKey ? in_request.resolveKey(key) : S_OK;
  if (FAILED(rc)) return rc;

  // The map to write: the other domains' entries read back, or nothing.
  OwnedMap map;
  // If domains 1 and 2 are stored and 2 is stored again, the old 1 is read back and written beside
  // the new 2. If the plan does not keep other domains, or nothing is stored yet, the new binary
  // holds this expression alone.
  if (in_plan.keepsOtherDomains && !in_fields.binaryExpression.IsEmpty()) {
    DecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
    rc = ReadMap(in_plan, in_context, in_fields.binaryExpression, in_fields.dependencies,
                 in_request.decouplingAwareReadBack, false, map.p, status);
    if (FAILED(rc)) return rc;
    // Derived parts are never stored.
    if (in_request.decouplingAwareReadBack) PLMCfgBinaryExprParser::RemoveDerivedParts(*map.p, status);
    // Delete destroys the old expression of this domain to make room for the new one; with Remove
    // it would be left without an owner.
    rc = map.p->Delete(PLMCfgInIntHolder(key));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : Remove from map failed");
      return rc;
    }
  } else {
    map.p = new (std::nothrow) PLMCfgInMap(PLMCfgInIntHolder::sType(), in_plan.mapValueType(), 3, 0.0);
    if (!map.p) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      return E_OUTOFMEMORY;
    }
  }

  // Must be declared after map: locals are destroyed in reverse order, so the caller's expression
  // is out before OwnedMap runs DeleteAll. The other way round, the caller's expression would be
  // destroyed.
  BorrowedEntry borrowed(*map.p, key);
  rc = borrowed.Put(in_expression);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Put FAILED.");
    return rc;
  }

  // The data of the whole map, computed afresh from its expressions.
  std::unique_ptr<PLMCfgBinaryExprData> data(new (std::nothrow) PLMCfgBinaryExprData);
  if (!data) {
    ORX_CFG_TRACE_ERROR("ERROR : null binary expr data.");
    return E_FAIL;
  }
  // Works on every entry of the map, so the lists that Commit copies into the record also cover
  // the domains kept from the old binary.
  rc = PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(*map.p, in_context.GetEeExpressionContext(), *data, 0, 0);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData FAILED.");
    return rc;
  }
  // A commit callback stands in for Commit as a whole: pModelSet is then not used here, and
  // in_fields is not written by this function.
  return in_request.commit ? in_request.commit(*map.p, *data)
                           : Commit(in_plan, in_fields, in_context, *map.p, *data, in_request.pModelSet);
}

// Builds the binary, the record and the compiled binary in locals, and writes to in_fields only
// after each of those steps has succeeded. A step that fails therefore leaves the three old forms
// in place, still matching one another.
HRESULT ORXCfgExpressionStoredForms::Commit(const Plan& in_plan, const Fields& in_fields,
                                            const ORXICfgModelerToEngineContext& in_context, const PLMCfgInMap& in_map,
                                            const PLMCfgBinaryExprData& in_data,
                                            const ORXListPtrORXICfgDictionary* in_pModelSet) {
  ORX_CFG_PLAN_CHANNEL(in_plan);
  PLMCfgBioBufferOut written;
  HRESULT rc = PLMCfgBinaryExprParser::Write(in_map, in_data, written, 1);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgBinaryExprParser::Write FAILED.");
    return rc;
  }
  // A write that succeeds without producing a byte is an error, because Read takes an empty binary
  // to mean that no expression is stored.
  if (written.GetLength() < 1) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgBinaryExprParser::Write UNEXPECTED.");
    return E_FAIL;
  }

  // The record of the new binary expression, made aside.
  ORXCfgDependencies dependencies;
  // The test on rc ends the loop at the first failing step, so a later success cannot hide it.
  for (int i = 0; SUCCEEDED(rc) && i < in_plan.nbRefill; ++i) {
    const RefillStep& step = in_plan.refill[i];
    const PLMCfgInList& engine = DataList(in_data, step.list);
    // Comes before the refused test: a refused list is an error only when the data has entries in
    // it.
    if (engine.IsEmpty()) continue;
    if (step.refused) {
      ORX_CFG_TRACE_ERROR("ERROR: unexpected.");
      rc = E_FAIL;
    } else {
      rc = ConvertInto(in_context, engine, dependencies, step.list);
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: ORXCfgModelerContextHelper::ConvertEngineToModeler FAILED.");
    }
  }

  PLMCfgInSet models(PLMCfgInObject::sType(), 0, 0.0);
  // From here on each step runs only while rc is a success, and failures meet at the one exit that
  // resets the partly filled record.
  if (SUCCEEDED(rc)) rc = ModelSet(in_plan, in_context, in_pModelSet, models);

  PLMCfgBioBufferOut compiled;
  if (SUCCEEDED(rc)) {
    rc = PLMCfgExpressionDBDataServices::ComputeCompiledBinary(in_map, in_context.GetEeExpressionContext(), compiled,
                                                              models, in_plan.compiledView);
    if (FAILED(rc)) {
      if (in_plan.compiledFailureNamesContext)
        ORX_CFG_TRACE_ERROR("ERROR: PLMCfgExpressionDBDataServices::ComputeCompiledBinary FAILED. Context : "
                            << in_context.GetEeExpressionContext().toString().ConvertToChar());
      else
        ORX_CFG_TRACE_ERROR("ERROR: PLMCfgExpressionDBDataServices::ComputeCompiledBinary FAILED.");
    }
  }
  if (FAILED(rc)) {
    dependencies.Reset();
    return rc;
  }
  if (in_plan.traceCompiledLength) ORX_CFG_TRACE("lg bin = " << compiled.GetLength());

  // The three forms replace the old ones together.
  std::swap(in_fields.dependencies, dependencies);
  // After the swap the local holds the old record, and that is the one reset here.
  dependencies.Reset();
  in_fields.binaryExpression = ORXCfgTypesConversionServices::ConvertBinary(written);
  in_fields.compiledBinary = ORXCfgTypesConversionServices::ConvertBinary(compiled);
  return S_OK;
}

// ---- accessors --------------------------------------------------------------

HRESULT ORXCfgExpressionStoredForms::GetCompiledBinaryCache(const ORXBinary& in_compiledBinary,
                                                            ORXBinary& out_compiled) {
  // With nothing cached the call fails and out_compiled keeps its former value.
  if (in_compiledBinary.IsEmpty()) return E_FAIL;
  out_compiled = in_compiledBinary;
  return S_OK;
}

// ---- XML ----------------------------------------------------------------------

HRESULT ORXCfgExpressionStoredForms::GetCallBackContext(const Plan& in_plan, const XMLTexts& in_texts,
                                                        ORXICfgModelerToEngineContext& io_context,
                                                        const PLMCfgXMLV2IModelerContext*& out_pCallBack) {
  ORX_CFG_PLAN_CHANNEL(in_plan);
  out_pCallBack = nullptr;
  const HRESULT rc = io_context.GetModelerContextForEeEngine(out_pCallBack);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_texts.callBackFailedText);
    return rc;
  }
  // A success code with a null pointer becomes E_FAIL, so S_OK promises the caller a usable
  // pointer.
  if (!out_pCallBack) {
    ORX_CFG_TRACE_ERROR(in_texts.callBackNullText);
    return E_FAIL;
  }
  return S_OK;
}

// Builds the expression data from the listed objects, then reads the text against it.
// io_pExpression changes only when S_OK is returned, while io_contentError can be filled in on
// success and on failure alike.
HRESULT ORXCfgExpressionStoredForms::ParseXML(const Plan& in_plan, const XMLTexts& in_texts,
                                              const ORXICfgModelerToEngineContext& in_context,
                                              const PLMCfgXMLV2IModelerContext* in_pCallBack, const XMLRead& in_read,
                                              ORXCfgXMLContentError& io_contentError,
                                              PLMCfgEeExpression*& io_pExpression) {
  ORX_CFG_PLAN_CHANNEL(in_plan);
  PLMCfgXMLV2ExpressionData* pData = nullptr;
  HRESULT rc = ORXCfgExpressionHelper::GenerateXMLExpressionData(in_context, in_read.filterables, in_read.entities,
                                                                 in_read.dictionaries, pData);
  std::unique_ptr<PLMCfgXMLV2ExpressionData> data(pData);  // the caller's, also when the call fails
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_texts.dataFailedText);
    return rc;
  }
  if (!data) {
    ORX_CFG_TRACE_ERROR(in_texts.dataNullText);
    return E_FAIL;
  }
  PLMCfgXMLV2ParserError error;
  PLMCfgEeExpression* pParsed = io_pExpression;  // replaced by the read on success only
  rc = ORXCfgXMLExprParser::Read(in_read.text, in_context.GetEeExpressionContext(), *data, in_pCallBack, pParsed,
                                 error, in_read.flags[0], in_read.flags[1], in_read.flags[2], in_read.flags[3]);
  // Done before rc is tested, so the message with its line and column reaches the caller when bad
  // content makes the read fail. Without a content error m_Message is left as it was.
  if (error.status != PLMCfgXMLV2ParserError::NoContentError)
    io_contentError.m_Message =
        BuildXMLContentErrorMessage(ORXCfgTypesConversionServices::ConvertString(error.message), error.line,
                                    error.column);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_texts.readFailedText);
    return rc;
  }
  // pParsed started as the caller's pointer, so this catches a read that reports success while the
  // pointer is null, whether it was set so or never changed.
  if (!pParsed) {
    ORX_CFG_TRACE_ERROR(in_texts.readNullText);
    return E_FAIL;
  }
  io_pExpression = pParsed;
  return S_OK;
}
