/*
 * Holds one effectivity expression as a binary expression, its dependency lists and a compiled
 * cache. Reads turn the binary expression into an engine copy through a modeler-to-engine context;
 * XML import, decoupling and substitution work on such a copy and hand the result to
 * SetEeExpression, which has the three forms rewritten together through SetBinaryExpression. XML
 * export changes and writes its copy without storing it, and the comparisons use only the compiled
 * cache. The held context is shared by the operations, so an engine object found in it must be
 * used with that same context. The domain is set at construction and stands in wherever a caller
 * passes CfgDomain_Unset. The first failure recorded in the consistency status stays for the
 * object's life.
 */
#include "ORXCfgEffectivityExpression.h"

#include <memory>
#include <new>
#include <vector>

#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgConstantsConversion.h"
#include "ORXCfgEffectivityExpressionHandler.h"
#include "ORXCfgEngineMapPtr.h"
#include "ORXCfgExpressionComparisons.h"
#include "ORXCfgExpressionCriteria.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionStoredForms.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgLeakTracking.h"
#include "ORXCfgModelerContextHelper.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgExpressionReview.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgOperationInputDomain.h"
#include "ORXICfgPrivateEffectivityExpression.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXRefPtr.h"
#include "ORXTie.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"
#include "PLMCfgPLMModelExprDataMgr.h"
#include "PLMCfgXMLV2ExpressionData.h"

// ---- adapters ------------------------------------------------------------------

// The private face, with the object's own domain.
class TIEORXICfgPrivateExpressionORXCfgEffectivityExpression
    : public ORXTieAdapter<ORXICfgPrivateExpression, ORXCfgEffectivityExpression> {
public:
  using ORXTieAdapter::ORXTieAdapter;
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_domain) const override {
    return Target()->GetDiversityDomain(out_domain);
  }
  // This face has no domain parameter, so CfgDomain_Unset is passed on and the target replaces it
  // with the domain kept in its extension. To read another domain's entry, such as the Evolution
  // part that Decouple stores, the class's own three-argument method is needed.
  HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& inout_pContext,
                          PLMCfgEeExpression*& out_pExpression) const override {
    return Target()->GetEeExpression(inout_pContext, out_pExpression, CfgDomain_Unset);
  }
  // As with the read, CfgDomain_Unset makes the store resolve the object's own domain, so a caller
  // of this face can replace only that domain's entry.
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

// A forwarding layer without checks or state of its own: argument checks, traces and the
// consistency status all come from the target. Where methods are overloaded, the parameter types
// alone choose the target's method, so a changed signature has to be changed on both sides.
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
  // The target uses neither in_mode nor in_flag. What sets this overload apart from the shorter
  // one is that it switches on development and simplification before it exports.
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
  // The target drops in_mode and goes on with the overload below, so two calls that differ only in
  // their mode have the same effect.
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
  // The order of the two texts is reversed here: the inherited text comes before the criteria
  // text, while the list overloads take the criteria first. Both have the same type, so swapped
  // arguments would compile and be read in the wrong role.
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

// The HRESULT tells whether the comparison could be made and out_result carries its answer, so a
// caller has to check the first before it uses the second.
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
// One channel for the class's source files (the operation stacks' file names it too).
ORX_CFG_TRACE_SHARED_CHANNEL(ORXCfgEffectivityExpression)
ORX_CFG_TRACE_CHANNEL_OF(ORXCfgEffectivityExpression)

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

// Told of construction, destruction and both reference-count calls, so that the life of an
// instance can be followed by its address.
ORXCfgTrackedClass s_tracked("ORXCfgEffectivityExpression");

typedef ORXCfgExpressionStoredForms Core;

// The dependency lists that are put into a context, in this order, each with the error line for
// its failure. The 3 that follows kFeed in kPlan is the length of this table: a step added here is
// not reached until that number is raised too.
const Core::FeedStep kFeed[] = {
    {Core::ImpactingCriteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL,
     "ERROR: Unable to Add impacting criterias to modelerContext."},
    {Core::InheritedEffectivities, ORXICfgModelerToEngineContext::NAMEDEFF_FULL,
     "ERROR: Unable to Add inherited effectivities to modelerContext."},
    {Core::Criteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL,
     "ERROR: Unable to Add Expression Criterias to modelerContext."}};
// The dependency lists that a commit fills again. The 5 after kRefill in kPlan is the length of
// this table and has to change with it.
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

// The data extension that keeps the object's domain, with one reference; a
// failed query or no extension writes its error.
HRESULT DomainExtension(const ORXCfgEffectivityExpression& in_eff, ORXRefPtr<ORXICfgOperationInputDomain>& out_ext) {
  // The const is cast away because QueryInterface is not a const method, while the getters that
  // come through here are.
  HRESULT rc = const_cast<ORXCfgEffectivityExpression&>(in_eff).QueryInterface(IID_ORXICfgOperationInputDomain,
                                                                              getter_AddRefs(out_ext));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgOperationInputDomain failed");
  } else if (!out_ext) {
    // A query that succeeds without an object is turned into E_FAIL, so that callers may use
    // out_ext after a mere SUCCEEDED check, as the constructor and GetDiversityDomain do.
    ORX_CFG_TRACE_ERROR("ERROR: pOpDomain is a null pointer");
    rc = E_FAIL;
  }
  return rc;
}

// True for the two halves only. CfgDomain_ConfigChange itself answers false, since it is the
// undivided domain that Decouple splits into these two.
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
  // The query takes a reference for the caller, which m_pModelerToEngineContext then holds until
  // the destructor, or an export with another transaction, releases it. Without a transaction the
  // context is made later, by CreateContext.
  if (in_pTransaction)
    const_cast<ORXICfgExpressionTransaction*>(in_pTransaction)
        ->QueryInterface(IID_ORXICfgModelerToEngineContext, reinterpret_cast<void**>(&m_pModelerToEngineContext));

  // The domain lives in a data extension and not in a member, so it has to be written here, before
  // any operation that is called with CfgDomain_Unset asks for it. A constructor has no return
  // value; a failure goes into the consistency status, where the creator can read it with
  // GetConsistencyStatus.
  ORXRefPtr<ORXICfgOperationInputDomain> opDomain;
  HRESULT rc = DomainExtension(*this, opDomain);
  if (SUCCEEDED(rc)) {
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
  // Gives back the one reference per entry that SetValidDictionariesToPropagate took.
  ORXCfgReleaseAll(m_ValidDictionariesToPropagate);
  if (m_pModelerToEngineContext) m_pModelerToEngineContext->Release();
  m_DecoupledDomains.RemoveAll();
}

// The count reported to the tracker is the one before the call takes effect: for an object with 2
// references the tracker is given 2, and CoreAddRef then makes it 3.
unsigned long ORXCfgEffectivityExpression::AddRef() {
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_AddRef, CoreRefCount());
  return CoreAddRef();
}

unsigned long ORXCfgEffectivityExpression::Release() {
  // The tracker has to be told first: CoreRelease may drop the last reference and destroy the
  // object, after which neither this nor the count could be read.
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_Release, CoreRefCount());
  return CoreRelease();
}

// ---- accessors -------------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const {
  ORX_CFG_TRACE_METHOD();
  // Asked from the extension at each call, with no copy in the object, so a domain changed in the
  // extension is seen at once.
  ORXRefPtr<ORXICfgOperationInputDomain> opDomain;
  HRESULT rc = DomainExtension(*this, opDomain);
  if (SUCCEEDED(rc)) {
    rc = opDomain->GetDomain(out_diversityDomain);
    // The range test guards the index into CfgDiversityDomainName. A value outside CfgDomain_Unset
    // to CfgDomain_ConfigChange_Variant is still returned to the caller with the extension's
    // success code, but its name is not traced.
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
  // m_View is the engine's kind of view and the caller expects the modeler's, hence the
  // conversion. The XML export gives the engine m_View itself.
  out_view = ORXCfgConstantsConversion::ApplyingView(m_View);
  ORX_CFG_TRACE_ENUM("out_view", out_view, ORXCfgTrace::kEffectivityView);
  ORX_CFG_TRACE_RC(S_OK);
  return S_OK;
}

namespace {

// Appends each entry with one reference; S_FALSE for none. The output must be empty.
HRESULT CopyDictionaries(const ORXListPtrORXICfgDictionary& in_list, ORXListPtrORXICfgDictionary& out_list,
                         const char* in_nullEntryText) {
  // Refused because the answer at the end is taken from the size of the output: one entry already
  // there would turn the S_FALSE of an empty source into S_OK, and the caller could not tell the
  // old entries from the new ones.
  if (out_list.Size() != 0) {
    ORX_CFG_TRACE_ERROR("ERROR: invalid arg.");
    return E_INVALIDARG;
  }
  // These lists count from 1 to Size() inclusive, here and in the loops below.
  for (int i = 1; i <= in_list.Size(); ++i) {
    ORXICfgDictionary* pDico = in_list[i];
    if (!pDico) {
      ORX_CFG_TRACE_ERROR(in_nullEntryText);
      return E_FAIL;
    }
    // The reference is taken only after the entry is in the list, so a failed Append leaves no
    // reference without an owner. Entries copied before a failure stay in the output with their
    // references: if the third entry is null, the caller gets E_FAIL and two entries that it still
    // has to release.
    const HRESULT rc = out_list.Append(pDico);
    if (FAILED(rc)) return rc;
    pDico->AddRef();
  }
  return out_list.Size() > 0 ? S_OK : S_FALSE;
}

}  // namespace

// Hands out the object's own dictionaries only. Those to propagate have their own getter below,
// and inherited ones are in neither answer. The caller releases each entry it receives.
HRESULT ORXCfgEffectivityExpression::GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = CopyDictionaries(m_Dependencies.Dictionaries, out_dictionaries, "ERROR: pDico is a NULL pointer.");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// The counterpart of SetValidDictionariesToPropagate, under the rules of CopyDictionaries: the
// output must come in empty, S_FALSE means that none are set, and the caller owns a reference on
// each entry.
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
  // Null entries are skipped rather than refused, so the kept list may be shorter than the given
  // one: three entries of which one is null leave two. If memory runs out, the references taken so
  // far are given back and the earlier list remains in force.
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
  // Only the pointers are copied. The references taken in the loop pass to the member along with
  // them, so kept must not be released here.
  m_ValidDictionariesToPropagate = kept;
  return S_OK;
}

// Adds the dictionaries whose component is not held yet, with one reference each. Duplicates
// within the input are caught as well, because the search runs over the list that is being
// extended: for A, B, A the second A finds the first. The loop stops at the first failure and what
// was added before it stays.
HRESULT ORXCfgEffectivityExpression::AttachDictionary(const ORXListPtrORXICfgDictionary& in_dictionaries) {
  ORX_CFG_TRACE_METHOD();
  // S_OK when a dictionary of the same component is held, S_FALSE when none.
  auto held = [this](const ORXICfgDictionary& in_dico) {
    for (int j = 1; j <= m_Dependencies.Dictionaries.Size(); ++j) {
      const ORXICfgDictionary* pHeld = m_Dependencies.Dictionaries[j];
      if (!pHeld) return E_FAIL;
      // Identity is that of the component, not of the pointer, so two interface pointers to one
      // dictionary count as the same. Any answer but S_OK, a failure included, counts as different
      // and lets the search go on.
      if (ORXCfgBasicInfraServices::AreSameComponent(&in_dico, pHeld) == S_OK) return S_OK;
    }
    return S_FALSE;
  };
  HRESULT rc = S_OK;
  for (int i = 1; SUCCEEDED(rc) && i <= in_dictionaries.Size(); ++i) {
    ORXICfgDictionary* pDico = in_dictionaries[i];
    // A null entry in the input and a null entry in the held list both arrive here as E_FAIL and
    // share the error below.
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

// Reports the recorded state without checking anything: a failure code seen here may stem from
// construction or from a store, import, substitution or domain removal long past.
HRESULT ORXCfgEffectivityExpression::GetConsistencyStatus() const { return m_ConsistencyStatus; }

// The first failure wins and no success clears it. With E_INVALIDARG, then S_OK, then E_FAIL
// passed in turn, the status stays E_INVALIDARG, so it shows where the trouble began and not what
// happened last.
void ORXCfgEffectivityExpression::SetConsistencyStatus(const HRESULT& in_rc) {
  if (FAILED(in_rc) && SUCCEEDED(m_ConsistencyStatus)) m_ConsistencyStatus = in_rc;
}

// Gives a new handler built over the compiled cache. The object keeps no pointer to it, so it is
// the caller's to delete.
HRESULT ORXCfgEffectivityExpression::GetExpressionHandler(ORXCfgEffectivityExpressionHandler*& out_pHandler) const {
  out_pHandler = new (std::nothrow) ORXCfgEffectivityExpressionHandler;
  // The internal part is built only when the handler exists, so a null pInternal covers both
  // failed allocations. The clean-up below may then delete a null handler, which C++ allows, and
  // the caller gets a complete handler or null.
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
  // Order: own dictionaries, those to propagate, inherited ones. The result borrows its entries,
  // without AddRef, so it must not be released and is good only while the member lists keep
  // theirs. Duplicates are not removed: a dictionary that is both own and to propagate appears
  // twice.
  ORXListPtrORXICfgDictionary dictionaries(m_Dependencies.Dictionaries);
  dictionaries.Append(m_ValidDictionariesToPropagate);
  dictionaries.Append(m_Dependencies.InheritedDictionaries);
  return dictionaries;
}

// Const although it fills m_pModelerToEngineContext, because reads are const and make their
// context only when they need one. The dictionaries are those of this moment; ones set later reach
// the context when it is fed.
HRESULT ORXCfgEffectivityExpression::CreateContext() const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = Core::CreateContext(kPlan, m_pModelerToEngineContext, WorkingDictionaries(), nullptr);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Reads one domain's entry into a new engine expression that the caller owns. The context
// reference handed out belongs to the caller too, which is why the callers in this file adopt it
// at once, before they look at the result. A success with a null out_pExpression means that
// nothing is stored.
HRESULT ORXCfgEffectivityExpression::GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                                     PLMCfgEeExpression*& out_pExpression,
                                                     const ORXCfgDiversityDomain& in_domain) const {
  ORX_CFG_TRACE_METHOD();
  // Cleared before anything can fail, so a caller that takes ownership without looking at the
  // result holds null and not an old pointer.
  out_pExpression = nullptr;
  // A copy, because CfgDomain_Unset is replaced by the object's own domain while the parameter is
  // const. An explicit domain is used as given and does not query the extension.
  ORXCfgDiversityDomain domain = in_domain;
  HRESULT rc = domain == CfgDomain_Unset ? GetDiversityDomain(domain) : S_OK;
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
  } else {
    const ORXListPtrORXICfgDictionary dictionaries = WorkingDictionaries();
    Core::ReadRequest request(m_BinaryExpression, m_Dependencies, m_pModelerToEngineContext, domain, dictionaries,
                              [this] { return CreateContext(); });
    // Needs both settings and one of the two split domains. A read of CfgDomain_ConfigChange is
    // therefore a plain one and does not classify the object, so AreEvolutionAndVariantMixed has
    // to classify that case by itself.
    request.decouplingAware = _Decoupling && _SmoothMigration && IsDecoupledDomain(domain);
    request.pTracedDecoupling = &_Decoupling;
    // The first aware read classifies the expression; nothing changes it afterwards.
    request.afterAwareRead = [this, domain](const PLMCfgInMap&, Core::DecouplingStatus in_status) {
      // A status other than the three tested leaves the member unclassified, so that a later aware
      // read can still decide. Whatever the status, the answer is the requested domain.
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
  // The key starts as given and is resolved only if it is CfgDomain_Unset. Decouple relies on
  // this: it stores the Evolution part under that domain although the object's own domain is
  // CfgDomain_ConfigChange.
  request.key = in_domain;
  request.resolveKey = [this](int& io_key) {
    if (io_key != CfgDomain_Unset) return S_OK;
    ORXCfgDiversityDomain domain = CfgDomain_Unset;
    const HRESULT rc = GetDiversityDomain(domain);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
    io_key = domain;
    return rc;
  };
  // This depends on the decoupling setting alone, unlike the aware read in GetEeExpression, which
  // also asks for smooth migration and a split domain.
  request.decouplingAwareReadBack = _Decoupling != 0;
  // The last step of the store, run with the updated map and its binary data. in_context is
  // captured by reference, which is enough because the store calls it before this method returns.
  request.commit = [this, &in_context](const PLMCfgInMap& in_map, const PLMCfgBinaryExprData& in_data) {
    const HRESULT rc = SetBinaryExpression(in_context, in_map, in_data);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: SetBinaryExpression failed");
    return rc;
  };
  const HRESULT rc =
      Core::Store(kPlan, {m_BinaryExpression, m_Dependencies, m_CompiledBinaryCache}, in_context, in_expression, request);
  // Recorded here for the internal callers as well. When they record the same failure again it has
  // no effect, as the first one stands.
  SetConsistencyStatus(rc);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// The single way to new stored forms, reached from SetEeExpression with a map in which one domain
// was replaced and from UnsetDomain with one from which a domain was removed. in_data must have
// been computed from in_map, since one commit takes both.
HRESULT ORXCfgEffectivityExpression::SetBinaryExpression(ORXICfgModelerToEngineContext& in_context,
                                                         const PLMCfgInMap& in_map, const PLMCfgBinaryExprData& in_data) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE(in_data.toString().ConvertToChar());
  // Binary expression, dependencies and compiled cache go in together because they describe the
  // same state. Changing one alone would let the comparisons, which look at the cache only,
  // disagree with what a read returns.
  const HRESULT rc = Core::Commit(kPlan, {m_BinaryExpression, m_Dependencies, m_CompiledBinaryCache}, in_context,
                                  in_map, in_data, &m_ValidDictionariesToPropagate);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---- XML output and input -----------------------------------------------------

namespace {

// The fill-description flag of the process, read at the first export.
unsigned char ProcessFillDescription() {
  // A function static, so the setting is looked up once and a change during the process has no
  // effect. Only its presence counts: CGE_FillDescriptionInEffXML set to any value, even 0, gives
  // 1 as long as it is not reported as unset.
  static const unsigned char s_fill = ORXCfgSettings::IsUnset("CGE_FillDescriptionInEffXML") ? 0 : 1;
  return s_fill;
}

// The engine model paired with a dictionary in the context, or null with
// the look-up's failure (texts: failed look-up, no object, not a model).
struct ModelTexts {
  const char* lookupFailed;
  const char* noObject;
  const char* notAModel;
};
// The context must already have been fed with the dictionary, otherwise there is no paired object
// and the answer is a failure. The model handed out still belongs to the context: callers must not
// delete it and must hold the context while they use it.
HRESULT EngineModelOf(const ORXICfgModelerToEngineContext& in_context, const ORXICfgDictionary& in_dictionary,
                      const ModelTexts& in_texts, PLMCfgEeModelDico*& out_pModel) {
  out_pModel = nullptr;
  PLMCfgInObject* pObject = nullptr;  // the context's
  const HRESULT rc = in_context.GetEEObjectForPCCObject(in_dictionary, pObject);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_texts.lookupFailed);
    return rc;
  }
  if (!pObject) {
    ORX_CFG_TRACE_ERROR(in_texts.noObject);
    return E_FAIL;
  }
  out_pModel = PLMCfgEeModelDico::cast(pObject);
  if (!out_pModel) {
    ORX_CFG_TRACE_ERROR(in_texts.notAModel);
    return E_FAIL;
  }
  return S_OK;
}

// The stored engine expression of the object's own domain, read through its
// held context (out_context: the reference the read hands out). S_FALSE and
// no expression when nothing is stored.
HRESULT ReadStoredEffectivity(const ORXCfgEffectivityExpression& in_expression,
                              ORXRefPtr<ORXICfgModelerToEngineContext>& out_context,
                              std::unique_ptr<PLMCfgEeEffectivityExpression>& out_stored) {
  ORXICfgModelerToEngineContext* pContext = nullptr;
  PLMCfgEeExpression* pRead = nullptr;
  const HRESULT rc = in_expression.GetEeExpression(pContext, pRead, CfgDomain_Unset);
  // Adopted before rc is examined, so that a reference handed out by a failing read is released as
  // well.
  out_context = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
  std::unique_ptr<PLMCfgEeExpression> read(pRead);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetEeExpression FAILED.");
    return rc;
  }
  if (!read) return S_FALSE;
  // The cast gives the same object under its derived type and makes no copy, so for a moment both
  // smart pointers would own it. If the cast fails, out_stored is empty and read alone deletes the
  // object.
  out_stored.reset(PLMCfgEeEffectivityExpression::cast(read.get()));
  if (!out_stored) {
    ORX_CFG_TRACE_ERROR("ERROR: pEffectivityExpression is a NULL pointer.");
    return E_FAIL;
  }
  // Ends the double ownership. Without it, read would delete the expression on return and leave
  // out_stored with a dangling pointer.
  read.release();
  return S_OK;
}

// The effectivity's texts of the XML steps it shares with the other classes.
const Core::XMLTexts kXMLTexts = {"ERROR: GetModelerContextForEeEngine FAILED.",
                                  "ERROR: pModelerContextForEngine is a NULL pointer.",
                                  "ERROR: GenerateXMLExpressionData FAILED.",
                                  "ERROR: pXMLExprData is a NULL pointer.",
                                  "ERROR: ORXCfgXMLExprParser::Read FAILED.",
                                  "ERROR: pInputEeExpression is a NULL pointer."};

template <class T>
using AttachedEntries = ORXCfgExpressionStoredForms::AttachedEntries<T>;

}  // namespace

// ---- XML input --------------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::SetXMLExpression(const ORXCfgExpressionMode&,
                                                      const ORXUnicodeString& in_criteria_ExpressionXML,
                                                      const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                                      ORXListPtrORXICfgDictionary in_dictionaries,
                                                      const ORXListPtrORXICfgFilterable& in_filterables,
                                                      ORXCfgXMLContentError& io_contentError) {
  // The mode has no influence; the two texts and the lists go on unchanged, and the trace and
  // consistency status are left to the overload called.
  return SetXMLExpression(in_criteria_ExpressionXML, in_inheritedEff_ExpressionXML, in_dictionaries, in_filterables,
                          io_contentError);
}

HRESULT ORXCfgEffectivityExpression::SetXMLExpression(const ORXICfgDictionary* in_pDictionary,
                                                      const ORXListPtrORXICfgFilterable& in_filterables,
                                                      const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                                      const ORXUnicodeString& in_criteria_ExpressionXML,
                                                      ORXCfgXMLContentError& io_contentError) {
  ORX_CFG_TRACE_METHOD();
  ORXListPtrORXICfgDictionary dictionaries;  // borrowed entries
  // A null dictionary leaves the list empty, which the list overload takes as the global case: the
  // text's global criteria are replaced instead of one model's. A caller that means a model must
  // therefore not let a failed look-up arrive here as null.
  if (in_pDictionary) dictionaries.Append(const_cast<ORXICfgDictionary*>(in_pDictionary));
  const HRESULT rc = SetXMLExpression(in_criteria_ExpressionXML, in_inheritedEff_ExpressionXML, dictionaries,
                                      in_filterables, io_contentError);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEffectivityExpression::SetXMLExpression(const ORXUnicodeString& in_criteria_ExpressionXML,
                                                      ORXCfgXMLContentError& io_contentError) {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  // Tested here because this face has one text only. Since the full overload is not reached on
  // this path, the failure has to be recorded in the consistency status here.
  if (in_criteria_ExpressionXML.IsEmpty()) {
    ORX_CFG_TRACE_ERROR("ERROR: XML expression is empty.");
    rc = E_INVALIDARG;
    SetConsistencyStatus(rc);
  } else {  // the global criteria of the text
    rc = SetXMLExpression(in_criteria_ExpressionXML, ORXUnicodeString(), ORXListPtrORXICfgDictionary(),
                          ORXListPtrORXICfgFilterable(), io_contentError);
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Merges the texts into the stored expression. Without dictionaries the text's global criteria
// replace the stored ones; with dictionaries the criteria of just those models are set, and the
// rest of the stored expression stays. The order matters: arguments are checked, dependencies
// attached, the stored expression read with them, the texts parsed and reviewed, and only then is
// the merged result stored. A refusal before that last step leaves the binary expression as it
// was.
HRESULT ORXCfgEffectivityExpression::SetXMLExpression(const ORXUnicodeString& in_criteria_ExpressionXML,
                                                      const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                                      ORXListPtrORXICfgDictionary in_dictionaries,
                                                      const ORXListPtrORXICfgFilterable& in_filterables,
                                                      ORXCfgXMLContentError& io_contentError) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_TEXT("in_criteria_ExpressionXML", in_criteria_ExpressionXML);
  // Dictionaries and filterables this call attaches; taken out again unless it succeeds.
  AttachedEntries<ORXICfgDictionary> attachedDictionaries(m_Dependencies.Dictionaries);
  // The filterables named by the text become inherited effectivities of this object, so that the
  // context can resolve them now and at later reads.
  AttachedEntries<ORXICfgFilterable> attachedFilterables(m_Dependencies.InheritedEffectivities);

  // The steps run in a lambda so that each early return meets the same ending, where the status is
  // recorded or the attached entries are kept.
  const HRESULT result = [&]() -> HRESULT {
    if (in_criteria_ExpressionXML.IsEmpty() && in_inheritedEff_ExpressionXML.IsEmpty()) {
      ORX_CFG_TRACE_ERROR("ERROR: Both XML expressions are empty.");
      return E_INVALIDARG;
    }
    // Both texts empty was refused above, so an empty criteria text here means that the inherited
    // one is present. It then needs at least one filterable: inherited text with 0 filterables
    // gives E_INVALIDARG, with 1 it passes.
    if (in_criteria_ExpressionXML.IsEmpty() &&
        (in_inheritedEff_ExpressionXML.IsEmpty() || in_filterables.Size() == 0)) {
      ORX_CFG_TRACE_ERROR("ERROR: Inherited effectivity expression and filterables are not set together.");
      return E_INVALIDARG;
    }
    ORXCfgDiversityDomain domain = CfgDomain_Unset;
    HRESULT rc = GetDiversityDomain(domain);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
      return rc;
    }
    // A configuration domain (S_OK) may come with or without dictionaries. Another domain
    // (S_FALSE) passes only without them, as it has global criteria but no per-model ones. A
    // failure of the check itself is refused in both cases.
    const HRESULT configDomain = ORXCfgBrowseServices::IsAConfigDomain(domain);
    if (configDomain != S_OK && !(configDomain == S_FALSE && in_dictionaries.Size() == 0)) {
      ORX_CFG_TRACE_ERROR(
          "ERROR: for other domains than config change we should be in global context and not in Model context.");
      return E_FAIL;
    }

    const int nbDic = in_dictionaries.Size();
    ORX_CFG_TRACE_NUMBER("nbDic", nbDic);
    if (nbDic != 0) {
      // Held and given dictionaries are simply added, before any is attached: 3 held and 2 given
      // count as 5, even if one of the 2 is held already. Refusing at this point leaves the lists
      // untouched.
      const unsigned int count = static_cast<unsigned int>(m_Dependencies.Dictionaries.Size() + nbDic);
      if (count > PLMCfgEeMultiModelExpression::getMaximumModelCriteriaNumberAllowed()) {
        ORX_CFG_TRACE_ERROR("ERROR: to many dictionaries");
        return E_CFG_TOO_MANY_MODELS;
      }
      for (int i = 1; i <= nbDic; ++i) {
        ORXICfgDictionary* pDictionary = in_dictionaries[i];
        if (!pDictionary) {
          ORX_CFG_TRACE_ERROR("ERROR: pDic is a null pointer");
          return E_FAIL;
        }
        // Attached before the read, because the read feeds the context from these lists and
        // EngineModelOf below finds a model only if its dictionary is in that context. If a later
        // entry is null, the entries attached so far are taken out again when the method ends.
        attachedDictionaries.Attach(*pDictionary);
      }
    }
    const int nbFilterables = in_filterables.Size();
    ORX_CFG_TRACE_NUMBER("nbFilterables", nbFilterables);
    for (int i = 1; i <= nbFilterables; ++i) {
      ORXICfgFilterable* pFilterable = in_filterables[i];
      if (!pFilterable) {
        ORX_CFG_TRACE_ERROR("ERROR: pFilterable is a null pointer");
        return E_FAIL;
      }
      attachedFilterables.Attach(*pFilterable);
    }

    // The stored expression, read through the held context, which the read
    // feeds with every dependency (those attached above included).
    ORXRefPtr<ORXICfgModelerToEngineContext> context;
    std::unique_ptr<PLMCfgEeEffectivityExpression> target;  // the merge's: the stored expression, or a new one
    // S_FALSE, nothing stored yet, is no failure here: target stays null and gets a new, empty
    // expression just before the merge.
    rc = ReadStoredEffectivity(*this, context, target);
    if (FAILED(rc)) return rc;

    const PLMCfgXMLV2IModelerContext* pCallBack = nullptr;
    rc = Core::GetCallBackContext(kPlan, kXMLTexts, *context, pCallBack);
    if (FAILED(rc)) return rc;
    // Both texts read into one expression: the inherited text's reading joins the criteria text's.
    PLMCfgEeExpression* pReadRaw = nullptr;
    const ORXListPtrORXICfgPLMEntity noEntities;
    // The same pReadRaw goes through both rounds, null in the first and holding the criteria in
    // the second. An empty text is skipped; the first check made sure that at least one is left to
    // read.
    for (const ORXUnicodeString* pText : {&in_criteria_ExpressionXML, &in_inheritedEff_ExpressionXML}) {
      if (pText->IsEmpty()) continue;
      const Core::XMLRead text = {*pText, in_filterables, noEntities, in_dictionaries, {0, 0, 1, 1}};
      rc = Core::ParseXML(kPlan, kXMLTexts, *context, pCallBack, text, io_contentError, pReadRaw);
      if (FAILED(rc)) break;
    }
    // Taken over after the loop because ParseXML works on the raw pointer. It stands before the
    // failure test, so that what the first text produced is freed when the second one fails.
    std::unique_ptr<PLMCfgEeExpression> read(pReadRaw);
    if (FAILED(rc)) return rc;

    ORXRefPtr<ORXICfgExpressionReview> review;
    rc = QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgExpressionReview failed");
      return rc;
    }
    if (!review) {
      ORX_CFG_TRACE_ERROR("ERROR: pExpressionReview is a null pointer");
      return E_FAIL;
    }
    ORXUnicodeString refusal;
    // The reviewers see the expression read from the texts, not the merged one, and they see it
    // before anything is stored. The text of a refusal goes to the trace only; the caller gets the
    // code.
    rc = ORXCfgExpressionHelper::Review(review->GetReviewers(), *read, refusal);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Review failed: " << refusal);
      return rc;
    }

    PLMCfgEeEffectivityExpression* pRead = PLMCfgEeEffectivityExpression::cast(read.get());
    if (!pRead) {
      ORX_CFG_TRACE_ERROR("ERROR: pEffectivityExpr is a NULL pointer.");
      return E_FAIL;
    }
    if (!target) target.reset(new PLMCfgEeEffectivityExpression);

    if (nbDic == 0) {  // the text's global criteria replace the stored ones
      PLMCfgEeNodeRef global;
      rc = pRead->getGlobalCriteria(global);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: getGlobalCriteria FAILED.");
        return rc;
      }
      // Without a dictionary the global criteria are the only thing this call could store. A text
      // that holds nothing but model criteria is refused instead of being accepted without effect.
      if (!global.getNode()) {
        ORX_CFG_TRACE_ERROR("ERROR : no dictionary in input but no global criteria");
        return E_FAIL;
      }
      // Cloned because the node came from the expression read from the text, which is deleted at
      // the end of this call while target is still to be stored.
      rc = target->setGlobalCriteria(global.getNode()->clone());
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: setGlobalCriteria FAILED.");
        return rc;
      }
    } else {  // each given model's criteria move from the text to the target
      static const ModelTexts kTexts = {"ERROR: GetEEObjectForPCCObject FAILED.", "ERROR: pInObject is a NULL pointer.",
                                        "ERROR: pEeModelDico is a NULL pointer."};
      // The entries can be dereferenced without a test, as the attaching loop above already
      // returned on a null one. Criteria in the text for a model that is not in the list are not
      // moved and disappear with the read expression.
      for (int i = 1; i <= nbDic; ++i) {
        PLMCfgEeModelDico* pModel = nullptr;
        rc = EngineModelOf(*context, *in_dictionaries[i], kTexts, pModel);
        if (FAILED(rc)) return rc;
        PLMCfgEeMultiModelExpression::ModelCriteria* pCriteria = nullptr;  // ours until handed on
        rc = pRead->removeModelCriteria(*pModel, pCriteria);
        if (FAILED(rc)) {
          // A failing removal may still have handed out a record, which would then have no owner;
          // deleting null does nothing.
          delete pCriteria;
          ORX_CFG_TRACE_ERROR("ERROR: removeModelCriteria FAILED.");
          return rc;
        }
        // Each dictionary given must have criteria in the text. For models A and B and a text
        // about A alone the whole call fails and nothing is stored, whereas the export answers
        // S_FALSE for a model without criteria.
        if (!pCriteria) {
          ORX_CFG_TRACE_ERROR("ERROR: pModelCriteria is a NULL pointer.");
          return E_FAIL;
        }
        rc = target->setModelCriteria(pCriteria);  // takes the record, also when it refuses it
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: setModelCriteria FAILED.");
          return rc;
        }
      }
    }

    // Stores the whole merged expression under the object's own domain, using the context in which
    // its models were found.
    rc = SetEeExpression(*context, *target, CfgDomain_Unset);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: SetEeExpression FAILED.");
      return rc;
    }
    return S_OK;
  }();
  // A refused argument counts as much as a failed store: after one call with two empty texts the
  // object reports E_INVALIDARG from GetConsistencyStatus, although its stored forms have not
  // changed.
  if (FAILED(result)) {
    SetConsistencyStatus(result);
  } else {
    attachedDictionaries.Keep();
    attachedFilterables.Keep();
  }
  ORX_CFG_TRACE_RC(result);
  return result;
}

// ---- XML output -------------------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::GetXMLExpression(ORXCfgExpressionMode, ORXUnicodeString& out_stExpressionXML,
                                                      ORXListPtrORXICfgFilterable& out_filterables,
                                                      ORXListPtrORXICfgPLMEntity& out_entities,
                                                      ExpressionCriteriaFilter in_filter,
                                                      unsigned char in_fillDescription,
                                                      ORXICfgDictionary* in_pDictionary,
                                                      ORXICfgExpressionTransaction* in_pTransaction,
                                                      unsigned char) const {
  ORX_CFG_TRACE_METHOD();
  // Both calls only set flags, and the flags remain: after one export through this overload, later
  // exports through the shorter one are developed and simplified too.
  HRESULT rc = Develop();
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Develop failed");
  } else if (FAILED(rc = Simplify())) {
    ORX_CFG_TRACE_ERROR("ERROR: Simplify failed");
  } else {
    rc = GetXMLExpression(out_stExpressionXML, out_filterables, out_entities, in_filter, in_fillDescription,
                          in_pDictionary, in_pTransaction);
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Works on an engine copy read for this call, so the projection, the filters and the rewriting
// below never reach the stored forms. The copy is first projected to the view, then cut down to
// what is asked for, then developed and simplified, and written last. S_FALSE with an empty text
// means that there was nothing to write.
HRESULT ORXCfgEffectivityExpression::GetXMLExpression(ORXUnicodeString& out_stExpressionXML,
                                                      ORXListPtrORXICfgFilterable& out_filterables,
                                                      ORXListPtrORXICfgPLMEntity& out_entities,
                                                      ExpressionCriteriaFilter in_filter,
                                                      unsigned char in_fillDescription,
                                                      ORXICfgDictionary* in_pDictionary,
                                                      ORXICfgExpressionTransaction* in_pTransaction) const {
  ORX_CFG_TRACE_METHOD();
  const unsigned char processFill = ProcessFillDescription();
  // Emptied at the start, so a text from an earlier call cannot be taken for the answer when this
  // one stops before writing.
  out_stExpressionXML = ORXUnicodeString();
  // The process setting can only switch descriptions on: with 0 from the caller and the setting
  // present the result is 1, and a 1 from the caller is never turned off.
  const unsigned char fill = (in_fillDescription || processFill) ? 1 : 0;

  const HRESULT result = [&]() -> HRESULT {
    // Tested before the transaction is looked at, so an unsupported filter leaves the held context
    // in place.
    if (in_filter == EXCLUDE_EVOLUTION_AND_VARIANT || in_filter == EXCLUDE_MODEL_CRITERIA) {
      ORX_CFG_TRACE_ERROR(
          "ERROR: criteria filter EXCLUDE_EVOLUTION_AND_VARIANT and EXCLUDE_MODEL_CRITERIA are not supported yet.");
      return E_NOTIMPL;
    }
    HRESULT rc = S_OK;
    if (in_pTransaction) {  // its context replaces the held one
      // The exchange lasts beyond this call: later reads and stores of the object go through the
      // transaction's context. The reference of the old context is given back here because the
      // member is about to be overwritten.
      if (m_pModelerToEngineContext) m_pModelerToEngineContext->Release();
      m_pModelerToEngineContext = nullptr;
      ORXRefPtr<ORXICfgModelerToEngineContext> given;
      rc = in_pTransaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(given));
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgModelerToEngineContext failed");
        return rc;
      }
      if (!given) {
        ORX_CFG_TRACE_ERROR("ERROR: m_pModelerToEngineContext is a null pointer");
        return E_FAIL;
      }
      // The reference obtained by the query moves into the member without a further AddRef, and
      // given no longer releases it.
      m_pModelerToEngineContext = given.detach();
    }

    ORXRefPtr<ORXICfgModelerToEngineContext> context;
    std::unique_ptr<PLMCfgEeEffectivityExpression> expression;  // the one written
    rc = ReadStoredEffectivity(*this, context, expression);
    // Compared with S_OK and not tested with FAILED, because after S_FALSE there is no expression
    // and the steps below would use a null pointer. The two output lists are then as the caller
    // passed them.
    if (rc != S_OK) return rc;  // a failure, or S_FALSE: nothing stored

    if (in_filter != NO_VIEW_PROJECTION) {
      ORXCfgDiversityDomain domain = CfgDomain_Unset;
      rc = GetDiversityDomain(domain);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
        return rc;
      }
      // Stays empty for a domain that is no configuration domain, and also when no dictionaries to
      // propagate were set. For a configuration domain, SetValidDictionariesToPropagate therefore
      // has to be called before an export whose projection depends on them.
      PLMCfgInSet models(PLMCfgInObject::sType());
      if (ORXCfgBrowseServices::IsAConfigDomain(domain) == S_OK) {
        static const ModelTexts kTexts = {"ERROR: GetEEObjectForPCCObject FAILED.", "ERROR: pEEModelDico is a NULL pointer.",
                                          "ERROR: pEEModelDico is a NULL pointer."};
        for (int i = 1; i <= m_ValidDictionariesToPropagate.Size(); ++i) {
          const ORXICfgDictionary* pDictionary = m_ValidDictionariesToPropagate[i];
          if (!pDictionary) {
            ORX_CFG_TRACE_ERROR("ERROR: pDico is a NULL pointer.");
            return E_FAIL;
          }
          PLMCfgEeModelDico* pModel = nullptr;
          rc = EngineModelOf(*context, *pDictionary, kTexts, pModel);
          if (FAILED(rc)) return rc;
          models.Put(pModel);
        }
      }
      // The projection comes before the narrowing to one model, so it works on the complete
      // expression. NO_VIEW_PROJECTION skips this block and exports the expression as stored,
      // apart from the other filters.
      rc = expression->transformToView(m_View, models, nullptr);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: transformToView FAILED.");
        return rc;
      }
    }

    if (in_pDictionary) {  // that model's criteria alone
      static const ModelTexts kTexts = {"ERROR: GetEEObjectForPCCObject FAILED.",
                                        "ERROR: No object retrieved in ModelerToEngineContext for input dictionary.",
                                        "ERROR: Retrieved object isn't a PLMCfgEeModelDico."};
      PLMCfgEeModelDico* pModel = nullptr;
      rc = EngineModelOf(*context, *in_pDictionary, kTexts, pModel);
      if (FAILED(rc)) return rc;
      PLMCfgEeMultiModelExpression::ModelCriteria* pCriteria = nullptr;
      // The wanted record is taken out first; the reset on the next line then deletes the
      // expression with everything else in it and starts an empty one. pModel outlives this
      // because it belongs to the context.
      rc = expression->removeModelCriteria(*pModel, pCriteria);
      expression.reset(new PLMCfgEeEffectivityExpression);
      if (FAILED(rc)) {
        delete pCriteria;
        ORX_CFG_TRACE_ERROR("ERROR: removeModelCriteria FAILED.");
        return rc;
      }
      // Not an error: the caller gets S_FALSE and an empty text. For an expression with criteria
      // for A only, asking for B ends here.
      if (!pCriteria) return S_FALSE;  // the model has no criteria here
      rc = expression->setModelCriteria(pCriteria);  // takes the record, also when it refuses it
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: setModelCriteria FAILED.");
        return rc;
      }
    } else if (in_filter == EXCLUDE_GLOBAL_CRITERIA && expression->hasGlobalCriteria()) {
      // Reached only without a dictionary. With one, the new expression holds nothing but that
      // model's criteria, so there are no global criteria to remove.
      rc = expression->deleteGlobalCriteria();
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : deleteGlobalCriteria FAILED");
        return rc;
      }
    }
    // A separate test and not part of the chain above, so inherited criteria are also removed from
    // the export of a single model.
    if (in_filter == EXCLUDE_INHERITED_CRITERIA) {
      rc = expression->deleteInheritedCriteria();
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : deleteInheritedCriteria FAILED");
        return rc;
      }
    }
    // Development runs before simplification, so the simplification also covers the terms that
    // development produced. Both come after the filters and are spent only on what will be
    // written.
    if (m_Develop) {
      rc = expression->develop();
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: develop FAILED.");
        return rc;
      }
    }
    if (m_Simplify) {
      rc = expression->simplify();
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: simplify FAILED.");
        return rc;
      }
    }

    // The object that answers the XML layer's questions about names and states. It belongs to the
    // context's owner and is only borrowed, so context has to stay held until the text is written.
    const PLMCfgXMLV2IModelerContext* pCallBack = nullptr;
    rc = Core::GetCallBackContext(kPlan, kXMLTexts, *context, pCallBack);
    if (FAILED(rc)) return rc;
    PLMCfgXMLV2ExpressionData named;
    // Besides the text, this collects in named the engine objects that the text refers to. They
    // mean nothing outside this context, so they are turned back into modeler objects below.
    rc = ORXCfgXMLExprParser::Write(*expression, pCallBack, out_stExpressionXML, named, 0, fill, 0, 1, 1);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ORXCfgXMLExprParser::Write FAILED.");
      return rc;
    }
    ORX_CFG_TRACE_TEXT("out_ExpressionXML", out_stExpressionXML);
    // The text has already been written at this point. When a conversion fails, the caller
    // receives the failure together with a filled text and perhaps one filled list, and should go
    // by the code.
    rc = ORXCfgModelerContextHelper::ConvertEngineToModeler(*context, named.GetPLMEntities(), out_entities);
    if (SUCCEEDED(rc))
      rc = ORXCfgModelerContextHelper::ConvertEngineToModeler(*context, named.GetFilterables(), out_filterables);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ORXCfgModelerContextHelper::ConvertEngineToModeler FAILED.");
      return rc;
    }
    return S_OK;
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

// ---- comparisons ------------------------------------------------------------------

namespace {
// Lets the shared comparison code write its lines under this class's trace channel.
const ORXCfgExpressionComparisons::Channel kChannel = {CfgTrace, CfgTraceBaseName};
}  // namespace

// The three comparisons differ only in the operation they name. They use the compiled cache and
// the view and build no engine expression, so what they compare is the state of the last
// successful store. An expression that a caller has read and changed is not seen until it is
// stored.
HRESULT ORXCfgEffectivityExpression::IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  return ORXCfgExpressionComparisons::Effectivity(kChannel, ORXCfgExpressionComparisons::Equal, m_CompiledBinaryCache,
                                                  m_View, in_other, out_result);
}

HRESULT ORXCfgEffectivityExpression::IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  return ORXCfgExpressionComparisons::Effectivity(kChannel, ORXCfgExpressionComparisons::Intersect,
                                                  m_CompiledBinaryCache, m_View, in_other, out_result);
}

HRESULT ORXCfgEffectivityExpression::IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  return ORXCfgExpressionComparisons::Effectivity(kChannel, ORXCfgExpressionComparisons::Including,
                                                  m_CompiledBinaryCache, m_View, in_other, out_result);
}

// ---- configuration criteria -------------------------------------------------------

HRESULT ORXCfgEffectivityExpression::GetConfigCriteria(ORXRawCollint& io_criteria) const {
  ORX_CFG_TRACE_METHOD();
  // The cache and the domain are passed as call-backs, so the shared code asks for them when it
  // needs them and their failures come back through it.
  return ORXCfgExpressionCriteria::GetConfigCriteria(
      kChannel, [this](ORXBinary& out_compiled) { return GetCompiledBinaryCache(out_compiled); },
      [this](ORXCfgDiversityDomain& out_domain) { return GetDiversityDomain(out_domain); }, io_criteria);
}

HRESULT ORXCfgEffectivityExpression::HasConfigCriteria(ORXCfgConfigCriteria in_criteria) const {
  ORX_CFG_TRACE_METHOD();
  // The kinds the dump names: 1, 2, 3, 21 to 26 and 31.
  if (in_criteria <= CfgCriteria_Variant ||
      (in_criteria >= CfgCriteria_Evolution_ProductState && in_criteria <= CfgCriteria_Evolution_Milestone) ||
      in_criteria == CfgCriteria_Variant_ConfigFeature)
    ORX_CFG_TRACE_ENUM("iConfigCriteria", in_criteria, ORXCfgTrace::kConfigCriteria);
  // The list starts empty, so the search sees this object's criteria only. A call costs a full
  // GetConfigCriteria; to test several kinds, get the list once and search in that.
  ORXRawCollint listed;
  HRESULT rc = GetConfigCriteria(listed);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : GetConfigCriteria FAILED");
  } else {
    rc = ORXCfgExpressionCriteria::Find(listed, in_criteria);
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---- decoupling -------------------------------------------------------------------

namespace {

// The classification's informational lines, written in the Latin-1 code page
// (each é is the byte 0xE9; the literals are split so that no letter joins an escape).
const char* const kDecoupledText = "d\xE9" "coupl\xE9";
const char* const kDecouplableText = "d\xE9" "couplable";
const char* const kUndecouplableText = "non d\xE9" "couplable";

// The stored expression of the object's own domain and the engine's split of
// it, all owned here; the context reference that the read handed out too.
struct Split {
  // Declared first so that it is released last: members are destroyed in reverse order, and the
  // expressions below, which were read through this context, go before it.
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  std::unique_ptr<PLMCfgEeExpression> read;
  std::unique_ptr<PLMCfgEeEffectivityExpression> evolution;
  std::unique_ptr<PLMCfgEeEffectivityExpression> variant;
};

// Reads the own domain's expression and asks the engine to split it: the
// engine's success code (S_OK: split), S_FALSE with nothing read when nothing
// is stored, or a failure.
HRESULT ReadAndSplit(const ORXCfgEffectivityExpression& in_object, Split& out_split) {
  ORXICfgModelerToEngineContext* pContext = nullptr;
  PLMCfgEeExpression* pRead = nullptr;
  HRESULT rc = in_object.GetEeExpression(pContext, pRead, CfgDomain_Unset);
  // Both results of the read get an owner before rc is tested, so the early returns below need no
  // clean-up.
  out_split.context = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
  out_split.read.reset(pRead);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetEeExpression failed");
    return rc;
  }
  // This S_FALSE has to be told apart from one that the engine returns for an expression it does
  // not split. The caller looks at out_split.read: null means that nothing is stored, otherwise
  // the code is the engine's.
  if (!out_split.read) return S_FALSE;
  const PLMCfgEeEffectivityExpression* pEffectivity = PLMCfgEeEffectivityExpression::cast(out_split.read.get());
  if (!pEffectivity) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to convert EeExpression into EeEffectivityExpression");
    return E_FAIL;
  }
  PLMCfgEeEffectivityExpression* pEvolution = nullptr;
  PLMCfgEeEffectivityExpression* pVariant = nullptr;
  // Either part may come back null, for example when the expression has only Evolution criteria,
  // so callers test each one. The parts are taken over before the failure test for the same reason
  // as above.
  rc = pEffectivity->classifyAndDecouple(pEvolution, pVariant);
  out_split.evolution.reset(pEvolution);
  out_split.variant.reset(pVariant);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: classifyAndDecouple failed");
  return rc;
}

}  // namespace

// S_OK stands for mixed, or not classified, and S_FALSE for separated or separable, so a SUCCEEDED
// test alone says nothing about the answer. The classification is kept in the object and made
// once: later calls answer from the members without reading the expression, even after a new
// store.
HRESULT ORXCfgEffectivityExpression::AreEvolutionAndVariantMixed(ORXRawCollint& io_domains) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  if (m_DecouplingStatus == S_UNCLASSIFIED_EFFECTIVITY) {
    ORXCfgDiversityDomain domain = CfgDomain_Unset;
    rc = GetDiversityDomain(domain);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    // Here the domain alone decides and nothing is read. No domain is noted either, so such an
    // object answers S_FALSE and adds nothing to io_domains.
    if (IsDecoupledDomain(domain)) {
      m_DecouplingStatus = S_DECOUPLED_EFFECTIVITY;
      ORX_CFG_TRACE(kDecoupledText);
    } else if (domain == CfgDomain_ConfigChange) {
      Split split;
      rc = ReadAndSplit(*this, split);
      // Without a stored expression there is nothing to classify, which is a failure here, while
      // Decouple accepts the same case with S_FALSE. The status stays unclassified, so the
      // question can be asked again after a store.
      if (rc == S_FALSE && !split.read) {
        ORX_CFG_TRACE_ERROR("ERROR: pEeExpression is a null pointer");
        rc = E_FAIL;
      }
      if (FAILED(rc)) {
        ORX_CFG_TRACE_RC(rc);
        return rc;
      }
      // Only S_OK means that the split worked; another success code leads to the undecouplable
      // branch. An expression with both parts notes Evolution and Variant and answers S_FALSE; one
      // that cannot be split notes CfgDomain_ConfigChange and answers S_OK.
      if (rc == S_OK) {
        m_DecouplingStatus = S_DECOUPLABLE_EFFECTIVITY;
        ORX_CFG_TRACE(kDecouplableText);
        if (split.evolution) {
          m_DecoupledDomains.Append(CfgDomain_ConfigChange_Evolution);
          ORX_CFG_TRACE("Evolution");
        }
        if (split.variant) {
          m_DecoupledDomains.Append(CfgDomain_ConfigChange_Variant);
          ORX_CFG_TRACE("Variant");
        }
      } else {
        m_DecouplingStatus = S_UNDECOUPLABLE_EFFECTIVITY;
        ORX_CFG_TRACE(kUndecouplableText);
        m_DecoupledDomains.Append(CfgDomain_ConfigChange);
      }
    }
  }
  rc = m_DecouplingStatus == S_DECOUPLED_EFFECTIVITY || m_DecouplingStatus == S_DECOUPLABLE_EFFECTIVITY ? S_FALSE
                                                                                                          : S_OK;
  // Appended to whatever the caller's list already holds, without clearing it, so a list used for
  // several objects collects the domains of them all, repeats included.
  for (int pos = 1; pos <= m_DecoupledDomains.Size(); ++pos) io_domains.Append(m_DecoupledDomains[pos]);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Adds separate Evolution and Variant entries beside the undivided one. It applies only to an
// object whose own domain is CfgDomain_ConfigChange; for another domain, or when nothing is
// stored, it answers S_FALSE and changes nothing.
HRESULT ORXCfgEffectivityExpression::Decouple() {
  ORX_CFG_TRACE_METHOD();
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  HRESULT rc = GetDiversityDomain(domain);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
  } else if (domain != CfgDomain_ConfigChange) {
    ORX_CFG_TRACE("the domain is not ConfigChange and has not to be decoupled");
    rc = S_FALSE;
  } else {
    Split split;
    rc = ReadAndSplit(*this, split);
    if (rc == S_FALSE && !split.read) ORX_CFG_TRACE("no ConfigChange effectivity");
    // Each part becomes a stored entry of its own domain; the whole stays under 2.
    const struct {
      const PLMCfgEeEffectivityExpression* part;
      ORXCfgDiversityDomain domain;
      const char* name;
    } parts[] = {{split.evolution.get(), CfgDomain_ConfigChange_Evolution, "Evolution"},
                 {split.variant.get(), CfgDomain_ConfigChange_Variant, "Variant"}};
    // Evolution is stored before Variant. A part that the engine did not produce is skipped, and
    // after a failure the remaining part is not tried. If neither part exists, the engine's own
    // code is returned.
    for (const auto& part : parts) {
      if (FAILED(rc) || !part.part) continue;
      ORX_CFG_TRACE(part.name);
      // The part goes in under an explicit domain, which the store takes as its key, so the entry
      // under the object's own domain is not overwritten. The context must be the one the
      // expression was read with, as the part refers to that context's engine objects.
      rc = SetEeExpression(*split.context, *part.part, part.domain);
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: SetEeExpression failed");
    }
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---- rewriting --------------------------------------------------------------------

// The flags take effect at each XML export; nothing clears them.
HRESULT ORXCfgEffectivityExpression::Develop() const {
  ORX_CFG_TRACE_METHOD();
  // Const because the const export calls it; the flag is a request for the export and no part of
  // the expression. Nothing is read or stored here, so the call works on an object without an
  // expression.
  m_Develop = 1;
  return S_OK;
}

HRESULT ORXCfgEffectivityExpression::Simplify() const {
  ORX_CFG_TRACE_METHOD();
  // Independent of the development flag: either can be set alone, and if both are, the export
  // develops first, whatever the order of the two calls.
  m_Simplify = 1;
  return S_OK;
}

// Replaces references to filterables' effectivities by the criteria behind them and stores the
// result under the object's own domain. The object must have a stored expression: reading nothing
// is E_FAIL here, and that failure is recorded in the consistency status.
HRESULT ORXCfgEffectivityExpression::SubstituteFilterableEffsByTheirCriteria() {
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext* pContext = nullptr;
  PLMCfgEeExpression* pRead = nullptr;
  HRESULT rc = GetEeExpression(pContext, pRead, CfgDomain_Unset);
  const auto context = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
  const std::unique_ptr<PLMCfgEeExpression> read(pRead);
  PLMCfgEeEffectivityExpression* pEffectivity = PLMCfgEeEffectivityExpression::cast(read.get());
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetEeExpression FAILED.");
  } else if (!pEffectivity || !context) {
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
    rc = E_FAIL;
  } else {
    // Changes the read copy only. The stored forms, and with them the comparisons, follow through
    // the store below, so a failure here leaves them as they were.
    rc = pEffectivity->substituteReferencedEffsByCriteria();
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: substituteReferencedEffsByCriteria FAILED.");
    } else {
      // Stored anew whether or not something was substituted.
      rc = SetEeExpression(*context, *pEffectivity, CfgDomain_Unset);
      // Any success code of the store is reported as plain S_OK, so callers see no difference
      // between kinds of success.
      if (FAILED(rc))
        ORX_CFG_TRACE_ERROR("ERROR: SetExpression FAILED.");
      else
        rc = S_OK;
    }
  }
  SetConsistencyStatus(rc);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// The domain is looked up as given (CfgDomain_Unset is key 0 here, not the
// own domain). The three forms are rewritten for the reduced map with its
// dependency lists computed anew, so that the record names only what the
// remaining entries use.
HRESULT ORXCfgEffectivityExpression::UnsetDomain(const ORXCfgDiversityDomain& in_domain) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = [&]() -> HRESULT {
    // Without a binary expression there is no map to take a domain from, and the call fails rather
    // than treating the domain as already gone.
    if (m_BinaryExpression.IsEmpty()) {
      ORX_CFG_TRACE_ERROR("No binary expression");
      return E_FAIL;
    }
    ORXRefPtr<ORXICfgModelerToEngineContext> created;  // the further reference of a context made here
    if (!m_pModelerToEngineContext) {
      const HRESULT rcCreate = CreateContext();
      if (FAILED(rcCreate)) {
        ORX_CFG_TRACE_ERROR("ERROR: CreateContext failed");
        return rcCreate;
      }
      created = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(m_pModelerToEngineContext);
    }
    if (!m_pModelerToEngineContext) {
      ORX_CFG_TRACE_ERROR("ERROR: m_pModelerToEngineContext is a null pointer");
      return E_FAIL;
    }
    ORXICfgModelerToEngineContext& context = *m_pModelerToEngineContext;
    // The context has to know the dictionaries and dependencies before the map is read, because
    // the entries refer to engine objects that are found in it. GetEeExpression leaves this to
    // Core::Read; here it is a step of its own because the whole map is needed and not one entry.
    HRESULT rc = Core::Feed(kPlan, context, WorkingDictionaries(), m_Dependencies);
    if (FAILED(rc)) return rc;

    PLMCfgInMap* pRead = nullptr;
    Core::DecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
    rc = Core::ReadMap(kPlan, context, m_BinaryExpression, m_Dependencies, false, false, pRead, status);
    // Takes ownership before rc is tested, so a map that comes with a failure is freed as well.
    const ORXCfgEngineMapPtr map(pRead);
    if (FAILED(rc)) return rc;
    if (map->IsEmpty()) {
      ORX_CFG_TRACE_ERROR("ERROR: unexpected input. no expressions found.");
      return E_FAIL;
    }
    ORX_CFG_TRACE_NUMBER("nbDomains", map->GetLength());
    // The map is keyed by the domain's number wrapped in an engine integer. With entries for
    // ConfigChange, Evolution and Variant, unsetting Evolution leaves the other two; unsetting it
    // a second time fails at the test below.
    const PLMCfgInIntHolder key(in_domain);
    if (!map->ContainsKey(key)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve EeExpression for domain " << static_cast<int>(in_domain));
      return E_FAIL;
    }
    PLMCfgInObject* pRemoved = nullptr;
    rc = map->Remove(key, pRemoved);
    // Remove takes the entry out of the map and hands it over, so it has to be deleted here. This
    // precedes the failure test so that both outcomes are covered, and a null pointer does no
    // harm.
    delete pRemoved;
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to remove specified domain from map.");
      return rc;
    }

    PLMCfgBinaryExprData data;
    // Computed from the reduced map, in the same context that the map was read with.
    // SetEeExpression would not do here, as it stores one expression under a key and cannot take
    // an entry away.
    rc = PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(*map, context.GetEeExpressionContext(), data, 0, 0);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData FAILED.");
      return rc;
    }
    rc = SetBinaryExpression(context, *map, data);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: SetBinaryExpression failed");
    return rc;
  }();
  // Asking to remove a domain that is not there also marks the object as inconsistent for good,
  // although its stored forms are unchanged. Callers that are unsure should find out first, for
  // instance by reading that domain.
  SetConsistencyStatus(rc);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// The operation stacks are in ORXCfgEffectivityExpressionOperationStacks.cpp.
