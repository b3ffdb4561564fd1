// ORXCfgExpressionHelper: services on the compiled binary, the evaluation form
// of an expression, for callers that hold stored forms rather than expression
// objects: computing it for a view, testing its date upper bound, and
// intersecting compiled effectivities for one model.
#include <memory>
#include <vector>

#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgConstantsConversion.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionHelperStatics.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgInfraServices.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXPLMID.h"
#include "ORXRefPtr.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgEeVisitor_GetCriteriaTypes.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgFltObjectServices.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInList.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"

namespace {

// A domain-to-expression map read from a binary: emptied (its expressions
// deleted) and deleted with its holder.
struct MapDeleter {
  void operator()(PLMCfgInMap* in_pMap) const {
    if (!in_pMap) return;
    // The values have to go first: once the map itself is deleted, its pointers to the expressions
    // are lost and they can no longer be freed.
    in_pMap->DeleteAll();
    delete in_pMap;
  }
};
using MapPtr = std::unique_ptr<PLMCfgInMap, MapDeleter>;

// The engine GUID of a model's physical identifier; E_FAIL for the null
// identifier, which names no model.
HRESULT ModelGuid(const ORXPLMID& in_id, PLMCfgInGuid& out_guid) {
  if (in_id.IsNull()) return E_FAIL;
  unsigned char bytes[PLMCfgInGuid::Size] = {0};
  ORXCfgBasicInfraServices::GenerateUuidFromPLMID(in_id, false, bytes);
  out_guid.setArray(bytes);
  return S_OK;
}

// Feeds the record's modeler objects, after the given dictionaries, to the
// context in the order the compiled binary needs them; the first failure ends.
// The changes that the expression names (in Criteria) come with their
// expressions, so that the views that apply them compile their meaning
// rather than opaque atoms; the filter's lists hold options only.
HRESULT FeedContext(ORXICfgModelerToEngineContext& io_context, const ORXCfgDependencies& in_dependencies,
                    const ORXListPtrORXICfgDictionary& in_dictionaries) {
  using Mode = ORXICfgModelerToEngineContext::NAMEDEFF_MODE;
  HRESULT rc = io_context.AddElements(in_dictionaries);
  if (SUCCEEDED(rc)) rc = io_context.AddElements(in_dependencies.Criteria, Mode::NAMEDEFF_FULL);
  // The four lists take the same call, so they are walked through pointers, which avoids copying
  // them. The test inside the loop makes the remaining turns do nothing after a failure, so rc
  // still holds the first error.
  for (const ORXListPtrORXICfgPLMEntity* criteria :
       {&in_dependencies.RuleCriteria, &in_dependencies.DefaultCriteria, &in_dependencies.DismissedCriteria,
        &in_dependencies.IncompatibleCriteria})
    if (SUCCEEDED(rc)) rc = io_context.AddElements(*criteria, Mode::NAMEDEFF_ONLY);
  if (SUCCEEDED(rc)) rc = io_context.AddElements(in_dependencies.InheritedDictionaries);
  if (SUCCEEDED(rc)) rc = io_context.AddElements(in_dependencies.ImpactingCriteria, Mode::NAMEDEFF_FULL);
  if (SUCCEEDED(rc)) rc = io_context.AddElements(in_dependencies.InheritedEffectivities, Mode::NAMEDEFF_FULL);
  return rc;
}

// The stored map of the data. With decoupling on, the decoupling-aware read
// is used and the parts it derives from a domain-2 entry are dropped: only
// what was stored is compiled.
HRESULT ReadStoredMap(PLMCfgBinaryExprData& io_data, MapPtr& out_map) {
  PLMCfgInMap* pMap = nullptr;
  HRESULT rc = S_OK;
  // Stays NotClassified when decoupling is off, as only the longer Read receives it;
  // RemoveDerivedParts gets it in both cases.
  PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
  if (_Decoupling)
    rc = PLMCfgBinaryExprParser::Read(io_data, pMap, status, 0, -2);
  else
    rc = PLMCfgBinaryExprParser::Read(io_data, pMap);
  // Taken over before rc is looked at, so that a map handed out along with an error is still
  // emptied and deleted. A successful read without a map returns success with out_map null, which
  // the caller has to test separately.
  out_map.reset(pMap);
  if (SUCCEEDED(rc) && out_map) PLMCfgBinaryExprParser::RemoveDerivedParts(*out_map, status);
  return rc;
}

}  // namespace

// Works in stages that each need the one before: a context fed with the modeler objects, the
// stored binary turned into engine data, that data read into a domain-to-expression map, and the
// map compiled for in_view over the models of in_dictionaries. A failure at any stage returns at
// once and leaves out_compiledBinary untouched.
HRESULT ORXCfgExpressionHelper::ComputeCompiledForm(const ORXBinary& in_binaryExpression,
                                                    const ORXCfgDependencies& in_dependencies,
                                                    const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                    ORXBinary& out_compiledBinary, PLMCfgExpressionView in_view) {
  ORX_CFG_TRACE_METHOD();
  // Declared in this order so that the map and the data, which refer to the
  // context's engine objects, go before the context.
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  {
    // Adopt takes over the reference that the factory returns. The transaction serves only to
    // reach its context interface, so the block drops this reference once `context` holds its own.
    ORXRefPtr<ORXICfgExpressionTransaction> transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
        ORXCfgExpressionTransactionFactory::GetExpressionTransaction(in_dependencies.Dictionaries, nullptr));
    if (!transaction) {
      ORX_CFG_TRACE_ERROR("ERROR: pTrans is a null pointer");
      return E_FAIL;
    }
    const HRESULT rc = transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(context));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface ORXICfgModelerToEngineContext FAILED.");
      return rc;
    }
  }
  if (!context) {
    ORX_CFG_TRACE_ERROR("ERROR: pModelerContext is a NULL pointer.");
    return E_FAIL;
  }

  HRESULT rc = FeedContext(*context, in_dependencies, in_dictionaries);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: AddElements FAILED.");
    return rc;
  }

  PLMCfgBinaryExprData* pData = nullptr;
  rc = GenerateEEBinaryExprData(*context, in_binaryExpression, in_dependencies, pData);
  // Owned before the test of rc, so that data returned together with an error is freed too.
  std::unique_ptr<PLMCfgBinaryExprData> data(pData);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: ORXCfgExpressionHelper::GenerateEEBinaryExprData FAILED.");
    return rc;
  }
  if (!data) {
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
    return E_FAIL;
  }

  MapPtr map;
  rc = ReadStoredMap(*data, map);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgBinaryExprParser::Read FAILED.");
    return rc;
  }
  if (!map) {
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
    return E_FAIL;
  }

  // The models to compile for, as engine objects. They are looked up in the context, which works
  // from the same in_dictionaries that FeedContext added to it earlier.
  PLMCfgInSet models(PLMCfgInObject::sType());
  for (int pos = 1; pos <= in_dictionaries.Size(); ++pos) {
    PLMCfgInObject* pModel = nullptr;
    // A null entry is an error rather than a skipped model: it becomes E_INVALIDARG and leaves
    // through the same path as a failed lookup. Positions in these lists start at 1.
    rc = in_dictionaries[pos] ? context->GetEEObjectForPCCObject(*in_dictionaries[pos], pModel) : E_INVALIDARG;
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObjectFAILED.");
      return rc;
    }
    if (!pModel) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }
    models.Put(pModel);
  }

  PLMCfgBioBufferOut compiled;
  rc = PLMCfgExpressionDBDataServices::ComputeCompiledBinary(*map, context->GetEeExpressionContext(), compiled, models,
                                                             in_view);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: PLMCfgExpressionDBDataServices::ComputeCompiledBinary FAILED.");
    return rc;
  }
  out_compiledBinary = ORXCfgTypesConversionServices::ConvertBinary(compiled);
  return S_OK;
}

// The answer is in the success code: S_OK for an infinite upper bound, S_FALSE for a finite one.
// SUCCEEDED is true for both, so a caller has to compare with S_OK. The compiled binary is decoded
// into an engine effectivity, and a visitor then collects its criteria types for the domain, view
// and model asked for.
HRESULT ORXCfgExpressionHelper::ChecksIfUpperBoundIsInfinite(const ORXBinary& in_compiledBinary,
                                                             const ORXCfgConfigCriteria& in_criterion,
                                                             ORXCfgDiversityDomain in_domain,
                                                             ORXCfgEffectivityView in_view, const ORXPLMID* in_pModel,
                                                             const ORXUnicodeString* /*in_pUnused*/) {
  PLMCfgInGuid model;
  // Without a model, `model` keeps its default value and is passed to the visitor like that. A
  // model that is given but has a null identifier is an error.
  HRESULT rc = in_pModel ? ModelGuid(*in_pModel, model) : S_OK;
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId has failed");
    return rc;
  }

  std::unique_ptr<PLMCfgInObject> read;
  {
    // The buffer is needed only for the parsing and is freed at the end of this block; the object
    // read from it outlives it in `read`.
    std::unique_ptr<PLMCfgBioBuffer> buffer(ORXCfgTypesConversionServices::ConvertBinary(in_compiledBinary, 0));
    if (!buffer) {
      ORX_CFG_TRACE_ERROR("ERROR : Call to ConvertBinary(ORXBinary) into PLMCfgBioBuffer has failed");
      return E_FAIL;
    }
    PLMCfgInObject* pRead = nullptr;
    rc = PLMCfgCompiledBinaryParser::Read(*buffer, pRead);
    read.reset(pRead);
  }
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to PLMCfgCompiledBinaryParser::Read() has failed");
    return rc;
  }
  if (!read) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to PLMCfgCompiledBinaryParser::Read() returned a null PLMCfgInObject pointer");
    return E_FAIL;
  }
  // The cast gives a second pointer to the object held by `read`, not a new object, so `compiled`
  // must not be deleted and is valid only as long as `read` is.
  const PLMCfgFltEffectivity* compiled = PLMCfgFltEffectivity::cast(read.get());
  if (!compiled) {
    ORX_CFG_TRACE_ERROR("ERROR: Unsupported FltObject");
    return E_FAIL;
  }

  PLMCfgEeVisitor_GetCriteriaTypes visitor(0, 0, 1);
  rc = compiled->accept(visitor, ORXCfgConstantsConversion::DiversityDomain(in_domain),
                        ORXCfgConstantsConversion::ApplyingView(in_view), model, 1);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to visitor to getCriteriaTypes failed");
    return rc;
  }
  const PLMCfgEVCClassification& classification = visitor.GetClassification();

  switch (in_criterion) {
    case CfgCriteria_Evolution_GlobalDate:
    case CfgCriteria_Evolution_ContextualDate:
      // An effectivity without any date criterion has no date bound and so counts as infinite. For
      // example, one on units alone gives S_OK, one with dates gives S_OK if the visitor found the
      // upper bound infinite, and S_FALSE otherwise.
      return !classification.isDate() || visitor.isDateUpperBoundInfinite() ? S_OK : S_FALSE;
    case CfgCriteria_Evolution_ProductState:
    case CfgCriteria_Evolution_ManufPlan:
    case CfgCriteria_Evolution_Unit:
    case CfgCriteria_Evolution_Milestone:
      return E_NOTIMPL;
    default:
      return E_INVALIDARG;
  }
}

// Reads each non-empty binary into an effectivity and has the engine intersect them if there are
// at least two. With none, the result is empty; with exactly one, it is that binary itself, byte
// for byte, without being written again.
HRESULT ORXCfgExpressionHelper::ComputeIntersectionOfEffectivitiesFromCompiledForm(
    const ORXListValORXBinary& in_compiledBinaries, const ORXICfgDictionary*& in_pDictionary,
    ORXBinary& io_compiledBinary) {
  // The output has to arrive empty: a binary already in it is refused, not taken as one more
  // operand.
  if (!io_compiledBinary.IsEmpty()) return E_INVALIDARG;

  // Every object read is deleted on every way out; the output is written
  // only when the call succeeds.
  std::vector<std::unique_ptr<PLMCfgInObject>> read;
  // Holds plain pointers to objects owned by `read`. It is declared after `read`, so the list goes
  // before the objects it points to.
  PLMCfgInList effectivities(PLMCfgFltEffectivity::sType());
  ORXBinary result;
  HRESULT rc = S_OK;
  for (int pos = 1; pos <= in_compiledBinaries.Size() && SUCCEEDED(rc); ++pos) {
    const ORXBinary& compiledBinary = in_compiledBinaries[pos];
    // An empty binary sets no restriction here: {A, empty, B} gives the intersection of A and B,
    // and {empty, A} gives A.
    if (compiledBinary.IsEmpty()) continue;
    // Keeps the latest non-empty binary. It survives as the result only when it is the single one;
    // with two or more, the written intersection replaces it below.
    result = compiledBinary;
    std::unique_ptr<PLMCfgBioBuffer> buffer(ORXCfgTypesConversionServices::ConvertBinary(compiledBinary, 0));
    if (!buffer) {
      ORX_CFG_TRACE_ERROR("ERROR : ConvertBinary FAILED");
      rc = E_FAIL;
      break;
    }
    PLMCfgInObject* pRead = nullptr;
    rc = PLMCfgCompiledBinaryParser::Read(*buffer, pRead);
    // Stored before any check, so that an object returned with an error, or one of an unexpected
    // type, is deleted as well.
    read.emplace_back(pRead);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : PLMCfgCompiledBinaryParser Read FAILED for : " << buffer->toString());
    } else if (!pRead) {
      ORX_CFG_TRACE_ERROR("ERROR : null pointer on output of compiled binary parser");
      rc = E_FAIL;
    } else if (!PLMCfgFltEffectivity::cast(pRead)) {
      ORX_CFG_TRACE_ERROR("ERROR : unexpected type on output of compiled binary parser");
      rc = E_FAIL;
    } else {
      rc = effectivities.PutBack(pRead);
    }
  }

  PLMCfgInGuid model;
  // The identifier is resolved even if there is nothing to intersect, so a dictionary whose
  // identifier can't be obtained fails the call for a single binary too.
  if (SUCCEEDED(rc) && in_pDictionary) {
    ORXPLMID id;
    rc = ORXCfgInfraServices::GetPLMID(in_pDictionary, id);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : GetPLMID of dico failed");
    } else {
      rc = ModelGuid(id, model);
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR : GenerateUuidFromPLMPhysicalId of dico failed");
    }
  }

  // Counts the effectivities read, not the size of the input: three binaries of which two are
  // empty leave one effectivity, and this step is skipped.
  if (SUCCEEDED(rc) && effectivities.GetLength() > 1) {
    PLMCfgFltEffectivity* pIntersection = nullptr;
    rc = PLMCfgFltObjectServices::GetIntersectionOfEffectivities(effectivities, model, pIntersection);
    std::unique_ptr<PLMCfgFltEffectivity> intersection(pIntersection);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : GetIntersectionOfEffectivities FAILED");
    } else if (!intersection) {
      ORX_CFG_TRACE_ERROR("ERROR : GetIntersectionOfEffectivities returns null");
      rc = E_FAIL;
    } else {
      PLMCfgBioBufferOut written;
      rc = PLMCfgCompiledBinaryParser::Write(*intersection, written);
      if (FAILED(rc))
        ORX_CFG_TRACE_ERROR("ERROR : Write FAILED");
      else
        result = ORXCfgTypesConversionServices::ConvertBinary(written);
    }
  }

  // Any success code left by the engine calls, such as S_FALSE, is turned into S_OK, so callers
  // see one success value.
  if (SUCCEEDED(rc)) {
    io_compiledBinary = result;
    rc = S_OK;
  }
  // Also reached after a failure; the output is then still empty, as it was on entry.
  ORX_CFG_TRACE("Result effectivity compiled binary : "
                << ORXCfgTypesConversionServices::ConvertBinaryToString(io_compiledBinary));
  return rc;
}
