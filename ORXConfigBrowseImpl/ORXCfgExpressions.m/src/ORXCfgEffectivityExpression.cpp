#include "ORXCfgEffectivityExpression.h"

#include <new>

#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgConstantsConversion.h"
#include "ORXCfgEffectivityExpressionHandler.h"
#include "ORXCfgExpressionStoredForms.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgLeakTracking.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgOperationInputDomain.h"
#include "ORXICfgPrivateEffectivityExpression.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXRefPtr.h"
#include "ORXTie.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgInMap.h"

// ---- adapters ------------------------------------------------------------------

// The private face, with the object's own domain.
class TIEORXICfgPrivateExpressionORXCfgEffectivityExpression
    : public ORXTieAdapter<ORXICfgPrivateExpression, ORXCfgEffectivityExpression> {
public:
  using ORXTieAdapter::ORXTieAdapter;
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_domain) const override {
    return Target()->GetDiversityDomain(out_domain);
  }
  HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& inout_pContext,
                          PLMCfgEeExpression*& out_pExpression) const override {
    return Target()->GetEeExpression(inout_pContext, out_pExpression, CfgDomain_Unset);
  }
  HRESULT SetEeExpression(ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expression) override {
    return Target()->SetEeExpression(in_context, in_expression, CfgDomain_Unset);
  }
  HRESULT UnsetDomain(const ORXCfgDiversityDomain& in_domain) override { return Target()->UnsetDomain(in_domain); }
  HRESULT HasConfigCriteria(const ORXCfgConfigCriteria in_criteria) const override {
    return Target()->HasConfigCriteria(in_criteria);
  }
  HRESULT GetConfigCriteria(ORXRawCollint& io_criteria) const override {
    return Target()->GetConfigCriteria(io_criteria);
  }
  HRESULT GetCompiledBinaryCache(ORXBinary& out_compiled) const override {
    return Target()->GetCompiledBinaryCache(out_compiled);
  }
  HRESULT GetConsistencyStatus() const override { return Target()->GetConsistencyStatus(); }
  HRESULT Decouple() override { return Target()->Decouple(); }
};

class TIEORXICfgPrivateEffectivityExpressionORXCfgEffectivityExpression
    : public ORXTieAdapter<ORXICfgPrivateEffectivityExpression, ORXCfgEffectivityExpression> {
public:
  using ORXTieAdapter::ORXTieAdapter;
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_domain) const override {
    return Target()->GetDiversityDomain(out_domain);
  }
  HRESULT GetEffectivityView(ORXCfgEffectivityView& out_view) const override {
    return Target()->GetEffectivityView(out_view);
  }
  HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const override {
    return Target()->GetDictionaries(out_dictionaries);
  }
  HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view,
                                             std::vector<ORXListPtrORXICfgPLMEntity>& out_handlers,
                                             std::vector<ORXListValORXBoolean>& out_isCut) const override {
    return Target()->GetOrderedStackOfOperationHandlers(in_view, out_handlers, out_isCut);
  }
  HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view, ORXListPtrORXICfgPLMEntity& out_handlers,
                                             ORXListValORXBoolean& out_isCut) const override {
    return Target()->GetOrderedStackOfOperationHandlers(in_view, out_handlers, out_isCut);
  }
  HRESULT GetOrderedStackOfAppliedChanges(ORXCfgEffectivityView in_view, ORXListPtrORXICfgPLMEntity& out_changes,
                                          ORXListValORXBoolean& out_isCut) const override {
    return Target()->GetOrderedStackOfAppliedChanges(in_view, out_changes, out_isCut);
  }
  HRESULT GetXMLExpression(ORXCfgExpressionMode in_mode, ORXUnicodeString& out_xml,
                           ORXListPtrORXICfgFilterable& out_filterables, ORXListPtrORXICfgPLMEntity& out_entities,
                           ExpressionCriteriaFilter in_filter, unsigned char in_fillDescription,
                           ORXICfgDictionary* in_pDictionary, ORXICfgExpressionTransaction* in_pTransaction,
                           unsigned char in_flag) const override {
    return Target()->GetXMLExpression(in_mode, out_xml, out_filterables, out_entities, in_filter, in_fillDescription,
                                      in_pDictionary, in_pTransaction, in_flag);
  }
  HRESULT GetXMLExpression(ORXUnicodeString& out_xml, ORXListPtrORXICfgFilterable& out_filterables,
                           ORXListPtrORXICfgPLMEntity& out_entities, ExpressionCriteriaFilter in_filter,
                           unsigned char in_fillDescription, ORXICfgDictionary* in_pDictionary,
                           ORXICfgExpressionTransaction* in_pTransaction) const override {
    return Target()->GetXMLExpression(out_xml, out_filterables, out_entities, in_filter, in_fillDescription,
                                      in_pDictionary, in_pTransaction);
  }
  HRESULT SetXMLExpression(const ORXCfgExpressionMode& in_mode, const ORXUnicodeString& in_criteriaXML,
                           const ORXUnicodeString& in_inheritedXML, ORXListPtrORXICfgDictionary in_dictionaries,
                           const ORXListPtrORXICfgFilterable& in_filterables,
                           ORXCfgXMLContentError& io_contentError) override {
    return Target()->SetXMLExpression(in_mode, in_criteriaXML, in_inheritedXML, in_dictionaries, in_filterables,
                                      io_contentError);
  }
  HRESULT SetXMLExpression(const ORXUnicodeString& in_criteriaXML, const ORXUnicodeString& in_inheritedXML,
                           ORXListPtrORXICfgDictionary in_dictionaries, const ORXListPtrORXICfgFilterable& in_filterables,
                           ORXCfgXMLContentError& io_contentError) override {
    return Target()->SetXMLExpression(in_criteriaXML, in_inheritedXML, in_dictionaries, in_filterables,
                                      io_contentError);
  }
  HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgFilterable& in_filterables,
                           const ORXUnicodeString& in_inheritedXML, const ORXUnicodeString& in_criteriaXML,
                           ORXCfgXMLContentError& io_contentError) override {
    return Target()->SetXMLExpression(in_pDictionary, in_filterables, in_inheritedXML, in_criteriaXML,
                                      io_contentError);
  }
  HRESULT Develop() const override { return Target()->Develop(); }
  HRESULT Simplify() const override { return Target()->Simplify(); }
  HRESULT SubstituteFilterableEffsByTheirCriteria() override {
    return Target()->SubstituteFilterableEffsByTheirCriteria();
  }
  HRESULT GetExpressionHandler(ORXCfgEffectivityExpressionHandler*& out_pHandler) const override {
    return Target()->GetExpressionHandler(out_pHandler);
  }
  HRESULT SetValidDictionariesToPropagate(const ORXListPtrORXICfgDictionary& in_dictionaries) override {
    return Target()->SetValidDictionariesToPropagate(in_dictionaries);
  }
  HRESULT GetValidDictionariesToPropagate(ORXListPtrORXICfgDictionary& out_dictionaries) const override {
    return Target()->GetValidDictionariesToPropagate(out_dictionaries);
  }
  HRESULT AreEvolutionAndVariantMixed(ORXRawCollint& io_domains) const override {
    return Target()->AreEvolutionAndVariantMixed(io_domains);
  }
};

class TIEORXICfgExpressionAnalysisORXCfgEffectivityExpression
    : public ORXTieAdapter<ORXICfgExpressionAnalysis, ORXCfgEffectivityExpression> {
public:
  using ORXTieAdapter::ORXTieAdapter;
  HRESULT IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const override {
    return Target()->IsEqual(in_other, out_result);
  }
  HRESULT IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const override {
    return Target()->IsIntersect(in_other, out_result);
  }
  HRESULT IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const override {
    return Target()->IsIncluding(in_other, out_result);
  }
};

// ---- load-time statics ---------------------------------------------------------

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgEffectivityExpression)

ORX_DEFINE_CREATE_BOA(ORXICfgEffectivityExpression, ORXCfgEffectivityExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgPrivateExpression, ORXCfgEffectivityExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgPrivateEffectivityExpression, ORXCfgEffectivityExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgExpressionAnalysis, ORXCfgEffectivityExpression)
ORX_CFG_INTERFACES(ORXCfgEffectivityExpression) = {
    ORX_INTERFACE_ENTRY(ORXICfgEffectivityExpression, CreateBOAORXICfgEffectivityExpressionORXCfgEffectivityExpression),
    ORX_INTERFACE_ENTRY(ORXICfgPrivateExpression, CreateTIEORXICfgPrivateExpressionORXCfgEffectivityExpression),
    ORX_INTERFACE_ENTRY(ORXICfgPrivateEffectivityExpression,
                        CreateTIEORXICfgPrivateEffectivityExpressionORXCfgEffectivityExpression),
    ORX_INTERFACE_ENTRY(ORXICfgExpressionAnalysis, CreateTIEORXICfgExpressionAnalysisORXCfgEffectivityExpression)};
ORX_CFG_REGISTER_CLASS(ORXCfgEffectivityExpression, ORXTypeOfClass_Implementation, ORXICfgEffectivityExpression,
                       "ORXnull", nullptr)

ORX_CFG_SETTING_DECOUPLING()
ORX_CFG_SETTING_SMOOTH_MIGRATION()

namespace {

ORXCfgTrackedClass s_tracked("ORXCfgEffectivityExpression");

typedef ORXCfgExpressionStoredForms Core;

const Core::FeedStep kFeed[] = {
    {Core::ImpactingCriteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL,
     "ERROR: Unable to Add impacting criterias to modelerContext."},
    {Core::InheritedEffectivities, ORXICfgModelerToEngineContext::NAMEDEFF_FULL,
     "ERROR: Unable to Add inherited effectivities to modelerContext."},
    {Core::Criteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL,
     "ERROR: Unable to Add Expression Criterias to modelerContext."}};
const Core::RefillStep kRefill[] = {{Core::Criteria, false},
                                    {Core::ImpactingCriteria, false},
                                    {Core::Dictionaries, false},
                                    {Core::InheritedEffectivities, false},
                                    {Core::InheritedDictionaries, false}};

// What the effectivity's read and store do differently from the other
// expression classes.
const Core::Plan kPlan = {
    CfgTrace,
    CfgTraceBaseName,
    "ERROR: pTrans is a null pointer",
    "ERROR: Unable to create ORXCfgModelerToEngineContext.",
    "ERROR: inout_pModelerToEngineContext is a null pointer",
    "ERROR: Unable to Add model dicos to modelerContext.",
    kFeed,
    3,
    true,
    nullptr,
    &PLMCfgEeExpression::sType,
    "ERROR: Retrieved EeExpression isn't a PLMCfgEeExpression.",
    &PLMCfgEeEffectivityExpression::sType,
    "ERROR: the expression is not an effectivity expression",
    true,
    &PLMCfgEeEffectivityExpression::sType,
    kRefill,
    5,
    PLMCfgExpressionView_None,
    true,
    true};

bool IsDecoupledDomain(int in_domain) {
  return in_domain == CfgDomain_ConfigChange_Evolution || in_domain == CfgDomain_ConfigChange_Variant;
}

}  // namespace

// ---- construction ----------------------------------------------------------------

ORXCfgEffectivityExpression::ORXCfgEffectivityExpression(ORXCfgDiversityDomain in_domain, PLMCfgExpressionView in_view,
                                                         const ORXICfgExpressionTransaction* in_pTransaction)
    : m_View(in_view) {
  ORX_CFG_TRACE_METHOD();
  s_tracked.Constructed(this, &ORXCfgEffectivityExpression::MetaObject);
  if (in_pTransaction)
    const_cast<ORXICfgExpressionTransaction*>(in_pTransaction)
        ->QueryInterface(IID_ORXICfgModelerToEngineContext, reinterpret_cast<void**>(&m_pModelerToEngineContext));

  ORXRefPtr<ORXICfgOperationInputDomain> opDomain;
  HRESULT rc = QueryInterface(IID_ORXICfgOperationInputDomain, getter_AddRefs(opDomain));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgOperationInputDomain failed");
  } else if (!opDomain) {
    ORX_CFG_TRACE_ERROR("ERROR: pOpDomain is a null pointer");
    rc = E_FAIL;
  } else {
    rc = opDomain->SetDomain(in_domain);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: SetDomain failed");
  }
  // An object whose domain could not be kept says so for its whole life.
  SetConsistencyStatus(rc);
  ORX_CFG_TRACE_RC(rc);
}

ORXCfgEffectivityExpression::~ORXCfgEffectivityExpression() {
  s_tracked.Destroyed(this);
  m_Dependencies.Reset();
  ORXCfgReleaseAll(m_ValidDictionariesToPropagate);
  if (m_pModelerToEngineContext) m_pModelerToEngineContext->Release();
  m_DecoupledDomains.RemoveAll();
}

unsigned long ORXCfgEffectivityExpression::AddRef() {
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_AddRef, CoreRefCount());
  return CoreAddRef();
}

unsigned long ORXCfgEffectivityExpression::Release() {
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_Release, CoreRefCount());
  return CoreRelease();
}

// ---- accessors -------------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const {
  ORX_CFG_TRACE_METHOD();
  ORXRefPtr<ORXICfgOperationInputDomain> opDomain;
  HRESULT rc = const_cast<ORXCfgEffectivityExpression*>(this)->QueryInterface(IID_ORXICfgOperationInputDomain,
                                                                             getter_AddRefs(opDomain));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgOperationInputDomain failed");
  } else if (!opDomain) {
    ORX_CFG_TRACE_ERROR("ERROR: pOpDomain is a null pointer");
    rc = E_FAIL;
  } else {
    rc = opDomain->GetDomain(out_diversityDomain);
    if (FAILED(rc))
      ORX_CFG_TRACE_ERROR("ERROR: GetDomain failed");
    else if (out_diversityDomain >= CfgDomain_Unset && out_diversityDomain <= CfgDomain_ConfigChange_Variant)
      ORX_CFG_TRACE_TEXT("out_diversityDomain", CfgDiversityDomainName[out_diversityDomain]);
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::GetEffectivityView(ORXCfgEffectivityView& out_view) const {
  ORX_CFG_TRACE_METHOD();
  out_view = ORXCfgConstantsConversion::ApplyingView(m_View);
  ORX_CFG_TRACE_ENUM("out_view", out_view, ORXCfgTrace::kEffectivityView);
  ORX_CFG_TRACE_RC(S_OK);
  return S_OK;
}

namespace {

// Appends each entry with one reference; S_FALSE for none. The output must be empty.
HRESULT CopyDictionaries(const ORXListPtrORXICfgDictionary& in_list, ORXListPtrORXICfgDictionary& out_list,
                         const char* in_nullEntryText) {
  if (out_list.Size() != 0) {
    ORX_CFG_TRACE_ERROR("ERROR: invalid arg.");
    return E_INVALIDARG;
  }
  for (int i = 1; i <= in_list.Size(); ++i) {
    ORXICfgDictionary* pDico = in_list[i];
    if (!pDico) {
      ORX_CFG_TRACE_ERROR(in_nullEntryText);
      return E_FAIL;
    }
    const HRESULT rc = out_list.Append(pDico);
    if (FAILED(rc)) return rc;
    pDico->AddRef();
  }
  return out_list.Size() > 0 ? S_OK : S_FALSE;
}

}  // namespace

HRESULT ORXCfgEffectivityExpression::GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = CopyDictionaries(m_Dependencies.Dictionaries, out_dictionaries, "ERROR: pDico is a NULL pointer.");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::GetValidDictionariesToPropagate(
    ORXListPtrORXICfgDictionary& out_dictionaries) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = CopyDictionaries(m_ValidDictionariesToPropagate, out_dictionaries, "ERROR: NULL pointer.");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::SetValidDictionariesToPropagate(
    const ORXListPtrORXICfgDictionary& in_dictionaries) {
  // The new references are taken before the old ones go, so that an entry of
  // both lists survives.
  ORXListPtrORXICfgDictionary kept;
  for (int i = 1; i <= in_dictionaries.Size(); ++i) {
    ORXICfgDictionary* pDico = in_dictionaries[i];
    if (!pDico) continue;
    if (FAILED(kept.Append(pDico))) {
      ORXCfgReleaseAll(kept);
      return E_OUTOFMEMORY;
    }
    pDico->AddRef();
  }
  ORXCfgReleaseAll(m_ValidDictionariesToPropagate);
  m_ValidDictionariesToPropagate = kept;
  return S_OK;
}

HRESULT ORXCfgEffectivityExpression::AttachDictionary(const ORXListPtrORXICfgDictionary& in_dictionaries) {
  ORX_CFG_TRACE_METHOD();
  // S_OK when a dictionary of the same component is held, S_FALSE when none.
  auto held = [this](const ORXICfgDictionary& in_dico) {
    for (int j = 1; j <= m_Dependencies.Dictionaries.Size(); ++j) {
      const ORXICfgDictionary* pHeld = m_Dependencies.Dictionaries[j];
      if (!pHeld) return E_FAIL;
      if (ORXCfgBasicInfraServices::AreSameComponent(&in_dico, pHeld) == S_OK) return S_OK;
    }
    return S_FALSE;
  };
  HRESULT rc = S_OK;
  for (int i = 1; SUCCEEDED(rc) && i <= in_dictionaries.Size(); ++i) {
    ORXICfgDictionary* pDico = in_dictionaries[i];
    const HRESULT rcHeld = pDico ? held(*pDico) : E_FAIL;
    if (FAILED(rcHeld)) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      rc = E_FAIL;
    } else if (rcHeld == S_FALSE) {
      rc = m_Dependencies.Dictionaries.Append(pDico);
      if (SUCCEEDED(rc)) pDico->AddRef();
    }
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::GetCompiledBinaryCache(ORXBinary& out_compiled) const {
  return Core::GetCompiledBinaryCache(m_CompiledBinaryCache, out_compiled);
}

HRESULT ORXCfgEffectivityExpression::GetConsistencyStatus() const { return m_ConsistencyStatus; }

void ORXCfgEffectivityExpression::SetConsistencyStatus(const HRESULT& in_rc) {
  if (FAILED(in_rc) && SUCCEEDED(m_ConsistencyStatus)) m_ConsistencyStatus = in_rc;
}

HRESULT ORXCfgEffectivityExpression::GetExpressionHandler(ORXCfgEffectivityExpressionHandler*& out_pHandler) const {
  out_pHandler = new (std::nothrow) ORXCfgEffectivityExpressionHandler;
  ORXCfgEffectivityExpressionHandlerInternal* pInternal =
      out_pHandler ? new (std::nothrow) ORXCfgEffectivityExpressionHandlerInternal(m_CompiledBinaryCache) : nullptr;
  if (!pInternal) {
    delete out_pHandler;
    out_pHandler = nullptr;
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
    return E_FAIL;
  }
  out_pHandler->setInternal(pInternal);
  return S_OK;
}

// ---- context, read and store -------------------------------------------------------

ORXListPtrORXICfgDictionary ORXCfgEffectivityExpression::WorkingDictionaries() const {
  ORXListPtrORXICfgDictionary dictionaries(m_Dependencies.Dictionaries);
  dictionaries.Append(m_ValidDictionariesToPropagate);
  dictionaries.Append(m_Dependencies.InheritedDictionaries);
  return dictionaries;
}

HRESULT ORXCfgEffectivityExpression::CreateContext() const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = Core::CreateContext(kPlan, m_pModelerToEngineContext, WorkingDictionaries(), nullptr);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                                     PLMCfgEeExpression*& out_pExpression,
                                                     const ORXCfgDiversityDomain& in_domain) const {
  ORX_CFG_TRACE_METHOD();
  out_pExpression = nullptr;
  ORXCfgDiversityDomain domain = in_domain;
  HRESULT rc = domain == CfgDomain_Unset ? GetDiversityDomain(domain) : S_OK;
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
  } else {
    const ORXListPtrORXICfgDictionary dictionaries = WorkingDictionaries();
    Core::ReadRequest request(m_BinaryExpression, m_Dependencies, m_pModelerToEngineContext, domain, dictionaries,
                              [this] { return CreateContext(); });
    request.decouplingAware = _Decoupling && _SmoothMigration && IsDecoupledDomain(domain);
    request.pTracedDecoupling = &_Decoupling;
    // The first aware read classifies the expression; nothing changes it afterwards.
    request.afterAwareRead = [this, domain](const PLMCfgInMap&, Core::DecouplingStatus in_status) {
      if (m_DecouplingStatus == S_UNCLASSIFIED_EFFECTIVITY) {
        if (in_status == PLMCfgBinaryExprParser::Decoupled) {
          m_DecouplingStatus = S_DECOUPLED_EFFECTIVITY;
          ORX_CFG_TRACE("decoupled");
        } else if (in_status == PLMCfgBinaryExprParser::Decouplable) {
          m_DecouplingStatus = S_DECOUPLABLE_EFFECTIVITY;
          ORX_CFG_TRACE("decouplable");
        } else if (in_status == PLMCfgBinaryExprParser::Undecouplable) {
          m_DecouplingStatus = S_UNDECOUPLABLE_EFFECTIVITY;
          ORX_CFG_TRACE("undecouplable");
        }
      }
      return static_cast<int>(domain);
    };
    rc = Core::Read(kPlan, request, inout_pModelerToEngineContext, out_pExpression);
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::SetEeExpression(ORXICfgModelerToEngineContext& in_context,
                                                     const PLMCfgEeExpression& in_expression,
                                                     const ORXCfgDiversityDomain& in_domain) {
  ORX_CFG_TRACE_METHOD();
  Core::StoreRequest request;
  request.key = in_domain;
  request.resolveKey = [this](int& io_key) {
    if (io_key != CfgDomain_Unset) return S_OK;
    ORXCfgDiversityDomain domain = CfgDomain_Unset;
    const HRESULT rc = GetDiversityDomain(domain);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
    io_key = domain;
    return rc;
  };
  request.decouplingAwareReadBack = _Decoupling != 0;
  request.commit = [this, &in_context](const PLMCfgInMap& in_map, const PLMCfgBinaryExprData& in_data) {
    const HRESULT rc = SetBinaryExpression(in_context, in_map, in_data);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: SetBinaryExpression failed");
    return rc;
  };
  const HRESULT rc =
      Core::Store(kPlan, {m_BinaryExpression, m_Dependencies, m_CompiledBinaryCache}, in_context, in_expression, request);
  SetConsistencyStatus(rc);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::SetBinaryExpression(ORXICfgModelerToEngineContext& in_context,
                                                         const PLMCfgInMap& in_map, const PLMCfgBinaryExprData& in_data) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE(in_data.toString().ConvertToChar());
  const HRESULT rc = Core::Commit(kPlan, {m_BinaryExpression, m_Dependencies, m_CompiledBinaryCache}, in_context,
                                  in_map, in_data, &m_ValidDictionariesToPropagate);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---- XML input --------------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::SetXMLExpression(const ORXCfgExpressionMode&, const ORXUnicodeString&,
                                                      const ORXUnicodeString&, ORXListPtrORXICfgDictionary,
                                                      const ORXListPtrORXICfgFilterable&, ORXCfgXMLContentError&) {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityExpression::SetXMLExpression(const ORXUnicodeString&, const ORXUnicodeString&,
                                                      ORXListPtrORXICfgDictionary, const ORXListPtrORXICfgFilterable&,
                                                      ORXCfgXMLContentError&) {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityExpression::SetXMLExpression(const ORXICfgDictionary*, const ORXListPtrORXICfgFilterable&,
                                                      const ORXUnicodeString&, const ORXUnicodeString&,
                                                      ORXCfgXMLContentError&) {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityExpression::SetXMLExpression(const ORXUnicodeString&, ORXCfgXMLContentError&) {
  return E_NOTIMPL;
}

// ---- XML output -------------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::GetXMLExpression(ORXCfgExpressionMode, ORXUnicodeString&,
                                                      ORXListPtrORXICfgFilterable&, ORXListPtrORXICfgPLMEntity&,
                                                      ExpressionCriteriaFilter, unsigned char, ORXICfgDictionary*,
                                                      ORXICfgExpressionTransaction*, unsigned char) const {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityExpression::GetXMLExpression(ORXUnicodeString&, ORXListPtrORXICfgFilterable&,
                                                      ORXListPtrORXICfgPLMEntity&, ExpressionCriteriaFilter,
                                                      unsigned char, ORXICfgDictionary*,
                                                      ORXICfgExpressionTransaction*) const {
  return E_NOTIMPL;
}

// ---- comparisons ------------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::IsEqual(const ORXICfgExpressionAnalysis&, int&) const { return E_NOTIMPL; }

HRESULT ORXCfgEffectivityExpression::IsIntersect(const ORXICfgExpressionAnalysis&, int&) const { return E_NOTIMPL; }

HRESULT ORXCfgEffectivityExpression::IsIncluding(const ORXICfgExpressionAnalysis&, int&) const { return E_NOTIMPL; }

// ---- configuration criteria -------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::GetConfigCriteria(ORXRawCollint&) const { return E_NOTIMPL; }

HRESULT ORXCfgEffectivityExpression::HasConfigCriteria(ORXCfgConfigCriteria) const { return E_NOTIMPL; }

// ---- decoupling -------------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::Decouple() { return E_NOTIMPL; }

HRESULT ORXCfgEffectivityExpression::AreEvolutionAndVariantMixed(ORXRawCollint&) const { return E_NOTIMPL; }

// ---- rewriting --------------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::Develop() const { return E_NOTIMPL; }

HRESULT ORXCfgEffectivityExpression::Simplify() const { return E_NOTIMPL; }

HRESULT ORXCfgEffectivityExpression::SubstituteFilterableEffsByTheirCriteria() { return E_NOTIMPL; }

HRESULT ORXCfgEffectivityExpression::UnsetDomain(const ORXCfgDiversityDomain&) { return E_NOTIMPL; }

// ---- operation stacks -------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView,
                                                                        std::vector<ORXListPtrORXICfgPLMEntity>&,
                                                                        std::vector<ORXListValORXBoolean>&) const {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityExpression::GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView,
                                                                        ORXListPtrORXICfgPLMEntity&,
                                                                        ORXListValORXBoolean&) const {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityExpression::GetOrderedStackOfAppliedChanges(ORXCfgEffectivityView,
                                                                     ORXListPtrORXICfgPLMEntity&,
                                                                     ORXListValORXBoolean&) const {
  return E_NOTIMPL;
}
