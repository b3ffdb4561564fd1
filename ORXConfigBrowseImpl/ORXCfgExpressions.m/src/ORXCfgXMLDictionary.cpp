/*
 * Collects the data that a set of expressions depends on and turns it into one expression context,
 * kept in m_Context. An Init overload gathers identifiers, expression data records or XML texts
 * from its arguments and hands them to ORXCfgModelXMLServices::GetExpressionContext, which fills
 * m_Context; some overloads only convert their arguments and pass them to another overload. One of
 * them has to succeed before GetContext has anything useful to copy out. Every failure is traced
 * and returned at once, and S_FALSE reports that there was nothing to build a context from.
 */
#include "ORXCfgXMLDictionary.h"

#include "ORXCfgDependenciesUID.h"
#include "ORXCfgExpressionData.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgLeakTracking.h"
#include "ORXCfgModelXMLServices.h"
#include "ORXCfgModelerServices.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXICfgChangeApplicability.h"
#include "ORXICfgConfiguration.h"
#include "ORXICfgCoreExpression.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgPrivateFilterable.h"
#include "ORXListValORXCfgExpressionData.h"
#include "ORXRefPtr.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgXMLDictionary)

// The main interface's creation function makes no object from null
// (CreateItself is the base's): an XML dictionary is not made by name.
ORX_DEFINE_CREATE_BOA(ORXICfgExpressionTransaction, ORXCfgXMLDictionary)
ORX_DEFINE_CREATE_TIE(ORXICfgXMLData, ORXCfgXMLDictionary)
ORX_CFG_INTERFACES(ORXCfgXMLDictionary) = {
    ORX_INTERFACE_ENTRY(ORXICfgExpressionTransaction, CreateBOAORXICfgExpressionTransactionORXCfgXMLDictionary),
    ORX_INTERFACE_ENTRY(ORXICfgXMLData, CreateTIEORXICfgXMLDataORXCfgXMLDictionary)};
ORX_CFG_REGISTER_CLASS(ORXCfgXMLDictionary, ORXTypeOfClass_Implementation, ORXICfgExpressionTransaction, "ORXNull",
                       nullptr)

namespace {

// Shared by the constructor, the destructor, AddRef and Release below, which report each event of
// an object's life to it.
ORXCfgTrackedClass s_tracked("ORXCfgXMLDictionary");

// The first JSON text built from the identifiers, appended to io_texts when
// there is one (an empty result adds nothing).
HRESULT AppendJsonList(const ORXListValORXPLMID& in_ids, std::vector<ORXUnicodeString>& io_texts) {
  // These lists count from 1, so json[1] is the first text, and further texts are ignored. On
  // failure io_texts is left as it was; on success the text goes after those already there.
  ORXListValORXUnicodeString json;
  const HRESULT rc = ORXCfgModelerServices::BuildJsonList(in_ids, json);
  if (SUCCEEDED(rc) && json.Size() > 0) io_texts.push_back(json[1]);
  return rc;
}

}  // namespace

ORXCfgXMLDictionary::ORXCfgXMLDictionary() {
  ORX_CFG_TRACE_METHOD();
  s_tracked.Constructed(this, &ORXCfgXMLDictionary::MetaObject);
}

ORXCfgXMLDictionary::~ORXCfgXMLDictionary() { s_tracked.Destroyed(this); }

unsigned long ORXCfgXMLDictionary::AddRef() {
  // The tracker is given the count as it stands before the change: with a count of 1 it receives
  // 1, and only then does CoreAddRef run.
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_AddRef, CoreRefCount());
  return CoreAddRef();
}

unsigned long ORXCfgXMLDictionary::Release() {
  // Reporting has to come first, because the last release can end the object and its count could
  // not be read afterwards.
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_Release, CoreRefCount());
  return CoreRelease();
}

// Converts the dictionaries to identifiers and leaves the rest to the overload that takes
// identifiers. The conversion is all or nothing: one null entry gives E_FAIL, and m_Context is not
// touched. An empty list is accepted and simply yields no identifiers.
HRESULT ORXCfgXMLDictionary::Init(const ORXListPtrORXICfgDictionary& in_dictionaries,
                                  ORXICfgConfiguration* in_pConfiguration) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_NUMBER("nbDic", in_dictionaries.Size());
  HRESULT rc = S_OK;
  if (!in_pConfiguration) {
    ORX_CFG_TRACE_ERROR("ERROR: in_pConfiguration is a null pointer");
    rc = E_INVALIDARG;
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORXListValORXPLMID ids;
  for (int i = 1; i <= in_dictionaries.Size(); ++i) {
    const ORXICfgDictionary* pDic = in_dictionaries[i];
    if (!pDic) {
      ORX_CFG_TRACE_ERROR("ERROR: pDic is a null pointer");
      rc = E_FAIL;
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    ORXPLMID id;
    rc = ORXCfgModelerServices::GetPLMID(pDic, id);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetPLMID failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    ids.Append(id);
  }
  rc = Init(ids, in_pConfiguration);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: Init failed");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Builds one list of records, the change first and then the filterables in their order, and passes
// the XML texts beside it. With a change and three filterables, one of which answers S_FALSE, the
// list holds 1 + 2 = 3 records.
HRESULT ORXCfgXMLDictionary::Init(const ORXListPtrORXICfgFilterable& in_filterables,
                                  const ORXListValORXUnicodeString& in_XMLExpressions,
                                  ORXICfgChangeApplicability* in_pChange) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_NUMBER("nbExp", in_XMLExpressions.Size());
  ORX_CFG_TRACE_NUMBER("nbFilterables", in_filterables.Size());
  HRESULT rc = S_OK;
  // A change alone is not enough: with both lists empty the answer is S_FALSE even when in_pChange
  // is given, and m_Context keeps its earlier content. Callers that test only for failure will not
  // notice this case.
  if (in_XMLExpressions.Size() == 0 && in_filterables.Size() == 0) {
    ORX_CFG_TRACE("no filterables nor expressions");
    rc = S_FALSE;
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORXListValORXCfgExpressionData records;
  if (in_pChange) {
    ORX_CFG_TRACE("Change");
    ORXListValORXPLMID ids(1);
    ORXPLMID id;
    rc = ORXCfgModelerServices::GetPLMID(in_pChange, id);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetPLMID failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    ids.Append(id);
    // The change travels as a record of its own, carrying its identifier as impacting criteria. It
    // is appended even when the JSON list came back empty.
    ORXCfgExpressionData record;
    rc = AppendJsonList(ids, record.m_expressionImpactingCriteria);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: BuildJsonList Impacting failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    ORX_CFG_TRACE(record.toString());
    records.Append(record);
  }
  ORX_CFG_TRACE("Get the effectivities expressin data");
  for (int i = 1; i <= in_filterables.Size(); ++i) {
    ORXICfgFilterable* pInst = in_filterables[i];
    if (!pInst) {
      ORX_CFG_TRACE_ERROR("ERROR: pInst is a null pointer");
      rc = E_FAIL;
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    ORXRefPtr<ORXICfgPrivateFilterable> pPrivate;
    rc = pInst->QueryInterface(IID_ORXICfgPrivateFilterable, getter_AddRefs(pPrivate));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgPrivateFilterable failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    // Guards against a query that reports success but delivers no pointer, since the next step
    // dereferences it.
    if (!pPrivate) {
      ORX_CFG_TRACE_ERROR("ERROR: pPrivate is a null pointer");
      rc = E_FAIL;
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    // Declared inside the loop so that each filterable starts from a fresh record and nothing
    // carries over from the one before.
    ORXCfgExpressionData data;
    rc = pPrivate->GetExpressionData(data);
    pPrivate.reset();
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetExpressionData failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    ORX_CFG_TRACE(data.toString());
    if (rc == S_OK) records.Append(data);  // any other answer means no data
  }
  // A change has already put a record in the list, so this exit is taken only without one, when
  // there are no texts and no filterable answered S_OK.
  if (in_XMLExpressions.Size() == 0 && records.Size() == 0) {
    ORX_CFG_TRACE("no effectivities found: no context");
    rc = S_FALSE;
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORX_CFG_TRACE("Get the Expression Context");
  // Replaces rc, which may still hold S_FALSE from the last filterable, so that answer does not
  // reach the caller.
  rc = ORXCfgModelXMLServices::GetExpressionContext(records, in_XMLExpressions, m_Context);
  if (FAILED(rc))
    ORX_CFG_TRACE_ERROR("ERROR: GetExpressionContext failed");
  else
    ORX_CFG_TRACE(m_Context.toString());
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Same as the overload above with no XML texts, so an empty filterable list gives S_FALSE here
// too.
HRESULT ORXCfgXMLDictionary::Init(const ORXListPtrORXICfgFilterable& in_filterables,
                                  ORXICfgChangeApplicability* in_pChange) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = Init(in_filterables, ORXListValORXUnicodeString(), in_pChange);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: Init failed");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Starts from the configuration's own expression data and adds the models to that same record, so
// the context is built from exactly one record.
HRESULT ORXCfgXMLDictionary::Init(const ORXListValORXPLMID& in_ModelPLMIDs, ORXICfgConfiguration* in_pConfiguration) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_NUMBER("nbDic", in_ModelPLMIDs.Size());
  HRESULT rc = S_OK;
  if (!in_pConfiguration) {
    ORX_CFG_TRACE_ERROR("ERROR: in_pConfiguration is a null pointer");
    rc = E_INVALIDARG;
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORX_CFG_TRACE("Get ORXICfgCoreExpression itf on in_pConfiguration");
  ORXRefPtr<ORXICfgCoreExpression> pCore;
  rc = in_pConfiguration->QueryInterface(IID_ORXICfgCoreExpression, getter_AddRefs(pCore));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgCoreExpression failed");
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  if (!pCore) {
    ORX_CFG_TRACE_ERROR("ERROR: pCore is a null pointer");
    rc = E_FAIL;
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORX_CFG_TRACE("Calling GetExpressionData()");
  ORXCfgExpressionData record;
  rc = pCore->GetExpressionData(record);  // S_FALSE: no data, the record goes on as it came back
  pCore.reset();
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetExpressionData failed");
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  // The models' JSON text is added behind any dictionary texts the configuration supplied. Without
  // identifiers the record goes on with those texts alone.
  if (in_ModelPLMIDs.Size() > 0) {
    rc = AppendJsonList(in_ModelPLMIDs, record.m_expressionCriteriaDictionaries);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: BuildJsonList Dictionaries failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
  }
  ORX_CFG_TRACE(record.toString());
  ORXListValORXCfgExpressionData records;
  records.Append(record);
  ORX_CFG_TRACE("Get the Expression Context");
  rc = ORXCfgModelXMLServices::GetExpressionContext(records, ORXListValORXUnicodeString(), m_Context);
  if (FAILED(rc))
    ORX_CFG_TRACE_ERROR("ERROR: GetExpressionContext failed");
  else
    ORX_CFG_TRACE(m_Context.toString());
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// The texts go straight to the service without a record, and an empty list is not tested here. The
// service's code is returned unchanged.
HRESULT ORXCfgXMLDictionary::Init(const ORXListValORXUnicodeString& in_XMLExpressions) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = ORXCfgModelXMLServices::GetExpressionContext(in_XMLExpressions, m_Context);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: GetExpressionContext failed");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Both kinds of dependency share one record: models become dictionary criteria and change actions
// become impacting criteria. Both lists are converted before the service is called, so a failed
// conversion leaves m_Context as it was.
HRESULT ORXCfgXMLDictionary::Init(const ORXUnicodeString& in_XMLExpression,
                                  const ORXCfgDependenciesUID& in_dependencies) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_TEXT("in_XMLExpression", in_XMLExpression);
  ORX_CFG_TRACE("in_dependencies: " << in_dependencies.toString());
  ORXListValORXUnicodeString texts(1);
  texts.Append(in_XMLExpression);
  ORXCfgExpressionData record;
  ORX_CFG_TRACE("BuildJsonList on Models");
  HRESULT rc = AppendJsonList(in_dependencies.Models, record.m_expressionCriteriaDictionaries);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: BuildJsonList Dictionaries failed");
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORX_CFG_TRACE("BuildJsonList on Change Actions");
  rc = AppendJsonList(in_dependencies.ChangeActions, record.m_expressionImpactingCriteria);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: BuildJsonList Change Actions failed");
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORXListValORXCfgExpressionData records;
  records.Append(record);
  rc = ORXCfgModelXMLServices::GetExpressionContext(records, texts, m_Context);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: GetExpressionContext failed");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Copies the whole context over out_context and returns S_OK in every case, so the result does not
// tell whether an Init has succeeded. That has to be known from the code Init returned.
HRESULT ORXCfgXMLDictionary::GetContext(ORXCfgExpressionContext& out_context) const {
  ORX_CFG_TRACE_METHOD();
  out_context = m_Context;
  ORX_CFG_TRACE_RC(S_OK);
  return S_OK;
}
