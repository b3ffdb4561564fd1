// ORXCfgExpressionHelper, XML output: the record of engine objects that the
// XML parser reads a text with.
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionHelperStatics.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPLMEntity.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgXMLV2ExpressionData.h"

namespace {

// Appends the engine object of each entry of the list, in order, to
// io_engineObjects. S_OK when the list is empty.
template <class Entry>
HRESULT AppendEngineObjects(const ORXICfgModelerToEngineContext& in_context, const ORXListPtr<Entry>& in_list,
                            PLMCfgInList& io_engineObjects) {
  HRESULT rc = S_OK;
  // The list counts from 1 and its size is the last valid index: a list of three is read at 1, 2
  // and 3. A failure ends the loop at once, and the objects put before it stay in
  // io_engineObjects.
  for (int i = 1; i <= in_list.Size(); ++i) {
    const Entry* pEntry = in_list[i];
    if (!pEntry) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      return E_FAIL;
    }
    PLMCfgInObject* pEngine = nullptr;  // the context's
    rc = in_context.GetEEObjectForPCCObject(*pEntry, pEngine);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObject FAILED.");
      return rc;
    }
    if (!pEngine) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      return E_FAIL;
    }
    io_engineObjects.PutBack(pEngine);
  }
  return rc;
}

}  // namespace

// Fills one new record with entities, then filterables, then the model dictionary. The record is
// handed out before the first step that can fail, so after an error the caller still holds a
// partly filled object and must delete it. The incoming value of out_pXMLExprData is overwritten
// unread, so pass a pointer that owns nothing.
HRESULT ORXCfgExpressionHelper::GenerateXMLExpressionData(const ORXICfgModelerToEngineContext& in_context,
                                                          const ORXListPtrORXICfgFilterable& in_filterables,
                                                          const ORXListPtrORXICfgPLMEntity& in_entities,
                                                          const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                          PLMCfgXMLV2ExpressionData*& out_pXMLExprData) {
  ORX_CFG_TRACE_METHOD();
  out_pXMLExprData = new PLMCfgXMLV2ExpressionData;
  PLMCfgXMLV2ExpressionData& data = *out_pXMLExprData;

  HRESULT rc = AppendEngineObjects(in_context, in_entities, data.GetPLMEntities());
  if (FAILED(rc)) return rc;
  rc = AppendEngineObjects(in_context, in_filterables, data.GetFilterables());
  if (FAILED(rc)) return rc;

  // The record has room for one model dictionary, while the list may hold several. With three,
  // each is looked up and checked, the trace line appears for the second and third, and the third
  // is the one that stays set. An empty list leaves the dictionary unset and is no error.
  for (int i = 1; i <= in_dictionaries.Size(); ++i) {
    if (i > 1) ORX_CFG_TRACE("Possible source of ERROR : several dictionaries to put in PLMCfgXMLV2ExpressionData");
    const ORXICfgDictionary* pDictionary = in_dictionaries[i];
    if (!pDictionary) {
      ORX_CFG_TRACE_ERROR("ERROR : Null pointer, unexpected");
      return E_FAIL;
    }
    PLMCfgInObject* pEngine = nullptr;  // the context's
    rc = in_context.GetEEObjectForPCCObject(*pDictionary, pEngine);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObject FAILED.");
      return rc;
    }
    if (!pEngine) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      return E_FAIL;
    }
    // The lookup answers with the general engine type, so the kind is checked here before the
    // record takes it.
    PLMCfgEeModelDico* pModel = PLMCfgEeModelDico::cast(pEngine);
    if (!pModel) {
      ORX_CFG_TRACE_ERROR("ERROR : unexpected, engine object for a dictionary is NOT a ModelDico.");
      return E_FAIL;
    }
    data.SetModelDico(pModel);  // the last dictionary wins
  }
  return rc;
}
