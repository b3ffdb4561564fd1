// ORXCfgExpressionHelper: rewriting a stored binary expression and its
// dependencies record, one domain put in (ComputeExpressionData) or taken out
// (UnsetDomainFromExpression).
//
// One road for both: a modeler-to-engine context of the call's own, fed with
// the record; the binary expression data; the map read; one change to it; the
// map written with its dependency lists computed anew; the lists turned back
// into modeler objects. Everything new is made aside, and the caller's binary
// expression and record are replaced together only at the end.
#include <memory>
#include <new>

#include "ORXCfgDependencies.h"
#include "ORXCfgEngineMapPtr.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionHelperStatics.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgModelerContextHelper.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXRefPtr.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgPLMModelExprDataMgr.h"

namespace {

using DecouplingStatus = PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus;

// A record filled for the call: its references are released unless it is
// handed over.
class RefilledRecord {
public:
  RefilledRecord() = default;
  RefilledRecord(const RefilledRecord&) = delete;
  RefilledRecord& operator=(const RefilledRecord&) = delete;
  ~RefilledRecord() { record.Reset(); }
  // Replaces io_target's lists (their references released) by these.
  void HandTo(ORXCfgDependencies& io_target) {
    io_target.Reset();
    io_target = record;
    record = ORXCfgDependencies();
  }
  ORXCfgDependencies record;
};

// What tells the two rewrites apart.
struct Change {
  const ORXICfgPrivateExpression* pExpression;  // the expression put in; null: a domain taken out
  ORXCfgDiversityDomain domain;                  // the domain taken out
  unsigned char flag;                            // handed to the computation of the lists
  const char* noData;                            // text when no binary expression data is made
};

// Every list of the record but its Dictionaries, which the context was made for.
HRESULT Feed(ORXICfgModelerToEngineContext& io_context, const ORXCfgDependencies& in_record) {
  const ORXListPtrORXICfgPLMEntity* const entities[] = {
      &in_record.ImpactingCriteria, &in_record.Criteria,          &in_record.RuleCriteria,
      &in_record.DefaultCriteria,   &in_record.DismissedCriteria, &in_record.IncompatibleCriteria};
  HRESULT rc = S_OK;
  for (const ORXListPtrORXICfgPLMEntity* pList : entities) {
    rc = io_context.AddElements(*pList, ORXICfgModelerToEngineContext::NAMEDEFF_FULL);
    if (FAILED(rc)) break;
  }
  if (SUCCEEDED(rc)) rc = io_context.AddElements(in_record.InheritedDictionaries);
  if (SUCCEEDED(rc))
    rc = io_context.AddElements(in_record.InheritedEffectivities, ORXICfgModelerToEngineContext::NAMEDEFF_FULL);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: AddElements FAILED.");
  return rc;
}

template <class Entry>
HRESULT Refill(const ORXICfgModelerToEngineContext& in_context, int in_has, const PLMCfgInList& in_engineObjects,
               ORXListPtr<Entry>& out_list) {
  if (!in_has) return S_OK;
  const HRESULT rc = ORXCfgModelerContextHelper::ConvertEngineToModeler(in_context, in_engineObjects, out_list);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: ORXCfgModelerContextHelper::ConvertEngineToModeler FAILED.");
  return rc;
}

// The nine lists of the data as modeler objects, in the data's order.
HRESULT RefillAll(const ORXICfgModelerToEngineContext& in_context, const PLMCfgBinaryExprData& in_data,
                  ORXCfgDependencies& out_record) {
  const PLMCfgBinaryExprData& d = in_data;
  HRESULT rc = Refill(in_context, d.hasExprCriteria(), d.getListExprCriteria(), out_record.Criteria);
  if (SUCCEEDED(rc))
    rc = Refill(in_context, d.hasExprCriteriaRule(), d.getListExprCriteriaRule(), out_record.RuleCriteria);
  if (SUCCEEDED(rc))
    rc = Refill(in_context, d.hasExprCriteriaDefault(), d.getListExprCriteriaDefault(), out_record.DefaultCriteria);
  if (SUCCEEDED(rc))
    rc = Refill(in_context, d.hasExprCriteriaDismissed(), d.getListExprCriteriaDismissed(),
                out_record.DismissedCriteria);
  if (SUCCEEDED(rc))
    rc = Refill(in_context, d.hasExprCriteriaIncompatible(), d.getListExprCriteriaIncompatible(),
                out_record.IncompatibleCriteria);
  if (SUCCEEDED(rc))
    rc = Refill(in_context, d.hasExprImpactingCriteria(), d.getListExprImpactingCriteria(),
                out_record.ImpactingCriteria);
  if (SUCCEEDED(rc))
    rc = Refill(in_context, d.hasCriteriaEeModel(), d.getListCriteriaEeModel(), out_record.Dictionaries);
  if (SUCCEEDED(rc))
    rc = Refill(in_context, d.hasInheritedEffectivity(), d.getListInheritedEffectivity(),
                out_record.InheritedEffectivities);
  if (SUCCEEDED(rc))
    rc = Refill(in_context, d.hasInheritedEffectivityModel(), d.getListInheritedEffectivityModel(),
                out_record.InheritedDictionaries);
  return rc;
}

HRESULT Rewrite(const Change& in_change, ORXBinary& io_binary, ORXCfgDependencies& io_record) {
  ORXRefPtr<ORXICfgExpressionTransaction> pTrans = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
      ORXCfgExpressionTransactionFactory::GetExpressionTransaction(io_record.Dictionaries, nullptr));
  if (!pTrans) {
    ORX_CFG_TRACE_ERROR("ERROR: pTrans is a null pointer");
    return E_FAIL;
  }
  ORXRefPtr<ORXICfgModelerToEngineContext> pContext;
  HRESULT rc = pTrans->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(pContext));
  pTrans.reset();
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface ORXICfgModelerToEngineContext FAILED.");
    return rc;
  }
  if (!pContext) {
    ORX_CFG_TRACE_ERROR("ERROR: pModelerContext is a NULL pointer.");
    return E_FAIL;
  }
  rc = Feed(*pContext, io_record);
  if (FAILED(rc)) return rc;

  // The expression put in, fed into the same context, so that the new lists
  // can name its objects as well as the record's.
  std::unique_ptr<PLMCfgEeExpression> pPut;
  if (in_change.pExpression) {
    ORXICfgModelerToEngineContext* pGiven = pContext.get();
    PLMCfgEeExpression* pRead = nullptr;
    rc = in_change.pExpression->GetEeExpression(pGiven, pRead);
    pPut.reset(pRead);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEeExpression FAILED.");
      return rc;
    }
    if (!pPut) {
      ORX_CFG_TRACE_ERROR("ERROR: pInputDomainExpression is a NULL pointer.");
      return E_FAIL;
    }
  }

  // The data holds a view over the caller's bytes, and the map read from it
  // refers to the data: both go before the caller's forms are replaced.
  PLMCfgBinaryExprData* pMade = nullptr;
  rc = ORXCfgExpressionHelper::GenerateEEBinaryExprData(*pContext, io_binary, io_record, pMade);
  std::unique_ptr<PLMCfgBinaryExprData> pReadData(pMade);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: ORXCfgExpressionHelper::GenerateEEBinaryExprData FAILED.");
    return rc;
  }
  if (!pReadData) {
    ORX_CFG_TRACE_ERROR(in_change.noData);
    return E_FAIL;
  }

  ORXCfgDiversityDomain domain = in_change.domain;
  if (in_change.pExpression) {
    domain = CfgDomain_Unset;
    rc = in_change.pExpression->GetDiversityDomain(domain);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain FAILED.");
      return rc;
    }
  }
  ORX_CFG_TRACE_ENUM("domain", domain, ORXCfgTrace::kDiversityDomain);

  ORXCfgEngineMapPtr map;
  const PLMCfgBioBuffer* pBytes = pReadData->m_pBinaryExpression;
  if (pBytes && pBytes->GetSize() > 0) {
    const bool aware = in_change.pExpression
                           ? domain == CfgDomain_ConfigChange_Evolution || domain == CfgDomain_ConfigChange_Variant
                           : _Decoupling != 0;
    DecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
    PLMCfgInMap* pRead = nullptr;
    rc = aware ? PLMCfgBinaryExprParser::Read(*pReadData, pRead, status, 0, -2)
               : PLMCfgBinaryExprParser::Read(*pReadData, pRead);
    map.reset(pRead);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: PLMCfgBinaryExprParser::Read FAILED.");
      return rc;
    }
    if (!map) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }
    // Parts that the read split off a domain-2 entry were never stored, and
    // are not written now.
    PLMCfgBinaryExprParser::RemoveDerivedParts(*map, status);
  } else {
    map.reset(new (std::nothrow) PLMCfgInMap(PLMCfgInIntHolder::sType(), PLMCfgInObject::sType(), 5, 0.0));
    if (!map) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }
  }

  if (map->Get(PLMCfgInIntHolder(domain))) {
    PLMCfgInObject* pRemoved = nullptr;
    rc = map->Remove(PLMCfgInIntHolder(domain), pRemoved);
    delete pRemoved;
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Remove FAILED.");
      return rc;
    }
  }
  if (pPut) {
    rc = map->Put(PLMCfgInIntHolder(domain), pPut.get());
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Put FAILED.");
      return rc;
    }
    pPut.release();  // the map's now
  }

  PLMCfgBinaryExprData writeData;
  rc = PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(*map, pContext->GetEeExpressionContext(), writeData,
                                                        in_change.flag, 0);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData FAILED");
    return rc;
  }
  PLMCfgBioBufferOut written;
  rc = PLMCfgBinaryExprParser::Write(*map, writeData, written, 1);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgBinaryExprParser::Write FAILED.");
    return rc;
  }
  if (written.GetLength() <= 0) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgBinaryExprParser::Write UNEXPECTED.");
    return E_FAIL;
  }
  RefilledRecord refilled;
  rc = RefillAll(*pContext, writeData, refilled.record);
  if (FAILED(rc)) return rc;

  map.reset();
  pReadData.reset();
  refilled.HandTo(io_record);
  io_binary = ORXCfgTypesConversionServices::ConvertBinary(written);
  return S_OK;
}

}  // namespace

HRESULT ORXCfgExpressionHelper::ComputeExpressionData(const ORXICfgPrivateExpression& in_expression,
                                                      ORXBinary& io_binaryExpression,
                                                      ORXCfgDependencies& io_dependencies, const unsigned char in_flag) {
  ORX_CFG_TRACE_METHOD();
  const Change change = {&in_expression, CfgDomain_Unset, in_flag, "ERROR: pBinaryExprData is a NULL pointer."};
  const HRESULT rc = Rewrite(change, io_binaryExpression, io_dependencies);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionHelper::UnsetDomainFromExpression(const ORXCfgDiversityDomain in_domain,
                                                          ORXBinary& io_binaryExpression,
                                                          ORXCfgDependencies& io_dependencies) {
  ORX_CFG_TRACE_METHOD();
  const Change change = {nullptr, in_domain, 0, "ERROR: NULL pointer."};
  const HRESULT rc = Rewrite(change, io_binaryExpression, io_dependencies);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}
