/*
 * Holds one stored filter for a diversity domain, in a binary form, a compiled form and the
 * dependencies both rest on, and converts it to and from XML. SetXMLExpression runs the inbound
 * path: it gets a context, parses the text, has reviewers accept the result and stores it through
 * SetEeExpression. WriteXML runs the other way, reading the filter back with GetEeExpression
 * before writing text and entities. Criteria and comparison queries skip the context and work from
 * the compiled form. The reading, storing and parsing are done by ORXCfgExpressionStoredForms,
 * which kPlan adapts to filters.
 */
#include "ORXCfgFilterExpression.h"

#include <iterator>
#include <memory>

#include "ORXCfgExpressionAdapters.h"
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
#include "ORXICfgExpressionReview.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPrivateFilterExpression.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgInObjectTypeClass.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2IModelerContext.h"

// These macros create load-time statics in the order they are written, so the name texts and the
// trace channel stay above the registrations further down.
ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgFilterExpression)

using TIEORXICfgPrivateExpressionORXCfgFilterExpression = ORXCfgPrivateExpressionTie<ORXCfgFilterExpression>;
using TIEORXICfgExpressionAnalysisORXCfgFilterExpression = ORXCfgExpressionAnalysisTie<ORXCfgFilterExpression>;

// Adapter that gives ORXICfgPrivateFilterExpression its own object in front of the expression. The
// two aliases above get theirs from shared templates; this interface has its forwarding method
// written out here.
class TIEORXICfgPrivateFilterExpressionORXCfgFilterExpression
    : public ORXTieAdapter<ORXICfgPrivateFilterExpression, ORXCfgFilterExpression> {
public:
  using ORXTieAdapter::ORXTieAdapter;
  HRESULT GetXMLExpressionWithPLMID(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgPLMEntity& out_entities,
                                    unsigned char in_fillDescription) const override {
    // Pure forwarding: the HRESULT and both outputs are those of the target's method, so any
    // change in behaviour belongs there.
    return Target()->GetXMLExpressionWithPLMID(out_stExpressionXML, out_entities, in_fillDescription);
  }
};

// The main interface is reached through a BOA creator and the other three through TIE creators. A
// further interface needs both a creator here and a row in the table below.
ORX_DEFINE_CREATE_BOA(ORXICfgFilterExpression, ORXCfgFilterExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgPrivateExpression, ORXCfgFilterExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgExpressionAnalysis, ORXCfgFilterExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgPrivateFilterExpression, ORXCfgFilterExpression)
ORX_CFG_INTERFACES(ORXCfgFilterExpression) = {
    ORX_INTERFACE_ENTRY(ORXICfgFilterExpression, CreateBOAORXICfgFilterExpressionORXCfgFilterExpression),
    ORX_INTERFACE_ENTRY(ORXICfgPrivateExpression, CreateTIEORXICfgPrivateExpressionORXCfgFilterExpression),
    ORX_INTERFACE_ENTRY(ORXICfgExpressionAnalysis, CreateTIEORXICfgExpressionAnalysisORXCfgFilterExpression),
    ORX_INTERFACE_ENTRY(ORXICfgPrivateFilterExpression, CreateTIEORXICfgPrivateFilterExpressionORXCfgFilterExpression)};
ORX_CFG_REGISTER_CLASS(ORXCfgFilterExpression, ORXTypeOfClass_Implementation, ORXICfgFilterExpression, "ORXnull",
                       nullptr)

namespace {

// The plan and tables below are written in this class's terms; Core supplies the algorithms that
// run on them.
typedef ORXCfgExpressionStoredForms Core;

// The type lookups are wrapped in functions so that kPlan can hold their addresses: sType() then
// runs when the plan is used, not while this file's statics are being made.
PLMCfgInObjectTypeClass* FilterType() { return PLMCfgEeFilterExpression::sType(); }
PLMCfgInObjectTypeClass* AnyObjectType() { return PLMCfgInObject::sType(); }

// One row for each kind of criterion fed to a context, with the mode and the error text for that
// step. Here the four rows share NAMEDEFF_ONLY.
const Core::FeedStep kFeed[] = {
    {Core::Criteria, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY,
     "ERROR: Unable to Add Expression Criterias to modelerContext."},
    {Core::RuleCriteria, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY,
     "ERROR: Unable to Add Expression Criterias to modelerContext."},
    {Core::DefaultCriteria, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY,
     "ERROR: Unable to Add Expression Criterias to modelerContext."},
    {Core::ImpactingCriteria, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY,
     "ERROR: Unable to Add impacting criterias to modelerContext."}};
// The lists concerned by a refill. Only the two inherited lists carry true; a new row has to
// choose its flag with that split in mind.
const Core::RefillStep kRefill[] = {{Core::Criteria, false},          {Core::RuleCriteria, false},
                                    {Core::DefaultCriteria, false},   {Core::ImpactingCriteria, false},
                                    {Core::Dictionaries, false},      {Core::InheritedEffectivities, true},
                                    {Core::InheritedDictionaries, true}};
// Filled by position, so the entries must follow the field order of Core::Plan; two neighbouring
// texts or flags swapped by mistake would still compile. The table lengths come from std::size, so
// a row added to kFeed or kRefill is counted without a change here.
const Core::Plan kPlan = {CfgTrace,
                          CfgTraceBaseName,
                          "ERROR: GetExpressionTransaction failed",
                          "ERROR: Unable to create ORXCfgModelerToEngineContext.",
                          "ERROR: inout_pModelerToEngineContext is a null pointer",
                          "ERROR: Unable to Add model dicos to modelerContext.",
                          kFeed,
                          static_cast<int>(std::size(kFeed)),
                          false,
                          "ERROR: Unable to retrieve EeExpression for domain ",
                          &FilterType,
                          "ERROR: Retrieved EeExpression isn't a PLMCfgEeFilterExpression.",
                          &FilterType,
                          "ERROR: must be a filter expression.",
                          false,
                          &AnyObjectType,
                          kRefill,
                          static_cast<int>(std::size(kRefill)),
                          1,
                          false,
                          false};

// Also positional. The same "NULL pointer" text appears three times because each entry belongs to
// a different check.
const Core::XMLTexts kReadTexts = {"ERROR: GetModelerContextForEeEngine FAILED.",
                                   "ERROR: NULL pointer.",
                                   "ERROR: ORXCfgExpressionHelper::GenerateXMLExpressionData FAILED.",
                                   "ERROR: NULL pointer.",
                                   "ERROR: ORXCfgXMLExprParser::Read FAILED.",
                                   "ERROR: NULL pointer."};

// One tracker for the class, shared by its instances: constructors, destructor, AddRef and Release
// all report to it.
ORXCfgTrackedClass s_tracked("ORXCfgFilterExpression");

// The 0x80090126 of a reviewer that refuses the expression.
constexpr HRESULT kReviewRefused = static_cast<HRESULT>(0x80090126L);

}  // namespace

ORXCfgFilterExpression::ORXCfgFilterExpression(ORXCfgDiversityDomain in_domain) : m_domain(in_domain) {
  // Reported with the object's address, the same key the destructor uses to sign the object off.
  s_tracked.Constructed(this, &ORXCfgFilterExpression::MetaObject);
}

ORXCfgFilterExpression::ORXCfgFilterExpression(ORXCfgDiversityDomain in_domain, ORXListValORXUnicodeString)
    : m_domain(in_domain) {
  s_tracked.Constructed(this, &ORXCfgFilterExpression::MetaObject);
}

ORXCfgFilterExpression::~ORXCfgFilterExpression() {
  // The dependencies go first, then the context, whose raw pointer stands for one reference owned
  // by this object. The tracker is told last, once both are given up.
  m_Dependencies.Reset();
  if (m_pModelerToEngineContext) m_pModelerToEngineContext->Release();
  m_pModelerToEngineContext = nullptr;
  s_tracked.Destroyed(this);
}

unsigned long ORXCfgFilterExpression::AddRef() {
  // The tracker gets the count as it is before the call: a second reference is reported with 1,
  // then CoreAddRef raises it to 2.
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_AddRef, CoreRefCount());
  return CoreAddRef();
}

unsigned long ORXCfgFilterExpression::Release() {
  // Reporting has to come before CoreRelease, because dropping the last reference may destroy the
  // object and neither this nor its count could be read afterwards.
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_Release, CoreRefCount());
  return CoreRelease();
}

HRESULT ORXCfgFilterExpression::GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const {
  ORX_CFG_TRACE_METHOD();
  out_diversityDomain = m_domain;
  return S_OK;
}

// ---- context -------------------------------------------------------------

HRESULT ORXCfgFilterExpression::CreateContext(const ORXRawCollint* in_pCriteriaToLoad) const {
  ORX_CFG_TRACE_METHOD();
  // Works on the held m_pModelerToEngineContext although the method is const, since reading also
  // needs a context. The dictionaries are taken from m_Dependencies as they are now, so one that
  // should count must be attached before this call.
  return Core::CreateContext(kPlan, m_pModelerToEngineContext, m_Dependencies.Dictionaries, in_pCriteriaToLoad);
}

// ---- read and store ------------------------------------------------------

HRESULT ORXCfgFilterExpression::GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                                PLMCfgEeExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  // The request carries the stored form, its dependencies and m_domain as the key. Creating a
  // context is passed as a callback with null criteria, which leaves it to Core::Read whether and
  // when to run it.
  const Core::ReadRequest request(m_BinaryExpression, m_Dependencies, m_pModelerToEngineContext, m_domain,
                                  m_Dependencies.Dictionaries, [this] { return CreateContext(nullptr); });
  // Both outputs belong to the caller: WriteXML adopts the context reference and deletes the
  // expression, even when the result is a failure.
  return Core::Read(kPlan, request, inout_pModelerToEngineContext, out_pExpression);
}

HRESULT ORXCfgFilterExpression::SetEeExpression(ORXICfgModelerToEngineContext& in_context,
                                                const PLMCfgEeExpression& in_expression) {
  ORX_CFG_TRACE_METHOD();
  Core::StoreRequest request;
  // The same key that GetEeExpression reads with; a different one here would store an expression
  // that a later read does not ask for.
  request.key = m_domain;
  // The three members are stored together because they must describe the same filter: reads use
  // the binary form and the dependencies, while comparisons and criteria use the compiled cache.
  HRESULT rc = Core::Store(kPlan, {m_BinaryExpression, m_Dependencies, m_CompiledBinaryCache}, in_context,
                           in_expression, request);
  // Other success codes are folded into S_OK, so S_FALSE (1) becomes 0 while a failure code passes
  // unchanged.
  if (SUCCEEDED(rc)) rc = S_OK;
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---- XML -------------------------------------------------------------------

HRESULT ORXCfgFilterExpression::SetXMLExpression(const ORXICfgDictionary* in_pDictionary,
                                                 const ORXListPtrORXICfgPLMEntity& in_entities,
                                                 const ORXUnicodeString& in_stExpressionXML,
                                                 ORXCfgXMLContentError& io_contentError, unsigned char in_parserFlag,
                                                 const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries,
                                                 const ORXRawCollint* in_pCriteriaToLoad,
                                                 const ORXICfgExpressionTransaction* in_pTransaction) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE("Input XML Expression : " << in_stExpressionXML);

  // The dictionary builds the context and the XML data in domain 2 only; it
  // is taken out again unless the call succeeds.
  Core::AttachedEntries<ORXICfgDictionary> attached(m_Dependencies.Dictionaries);
  ORXListPtrORXICfgDictionary dictionaries;  // borrowed: the XML data's dictionary
  if (in_pDictionary) {
    // For another domain, such as Variant, a given dictionary is only traced: the call goes on
    // with nothing attached and an empty list for the XML data.
    if (m_domain == CfgDomain_ConfigChange) {
      attached.Attach(*const_cast<ORXICfgDictionary*>(in_pDictionary));
      dictionaries.Append(const_cast<ORXICfgDictionary*>(in_pDictionary));
    } else {
      ORX_CFG_TRACE(
          "ERROR : problem with context used for domain. For these domains we should be on global context.");
    }
  }

  HRESULT rc = S_OK;
  ORXRefPtr<ORXICfgModelerToEngineContext> context;  // this operation's reference
  // A transaction brings its own context, so in_pCriteriaToLoad has no effect on this branch.
  // Without one, a context is built from the dictionaries, including the one just attached.
  if (in_pTransaction) {
    if (m_pModelerToEngineContext) m_pModelerToEngineContext->Release();
    const_cast<ORXICfgExpressionTransaction*>(in_pTransaction)
        ->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(context));
    // The temporary copy takes a second reference and detach hands it to the member. The member
    // and the local pointer then each own one, and the context outlives this call.
    m_pModelerToEngineContext = ORXRefPtr<ORXICfgModelerToEngineContext>(context).detach();  // the held one
  } else {
    rc = CreateContext(in_pCriteriaToLoad);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: CreateContext failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    context = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(m_pModelerToEngineContext);
  }
  // Also catches a transaction that does not offer the context interface: its query leaves the
  // pointer null and the call ends here with E_FAIL.
  if (!context) {
    ORX_CFG_TRACE_ERROR("ERROR: m_pModelerToEngineContext is a null pointer");
    rc = E_FAIL;
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }

  if (in_pComplementaryDictionaries) {
    // These dictionaries join the context only; unlike in_pDictionary, they are not attached to
    // m_Dependencies here. They must be in place before the text is parsed.
    rc = context->AddElements(*in_pComplementaryDictionaries);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ORXICfgModelerToEngineContext::AddElements (complimentary dictionaries) failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
  }

  const PLMCfgXMLV2IModelerContext* pCallBack = nullptr;
  // From here on a failure no longer returns at once. Each step runs only while rc is a success,
  // so every outcome reaches the single trace and return at the end.
  rc = Core::GetCallBackContext(kPlan, kReadTexts, *context, pCallBack);
  if (SUCCEEDED(rc)) {
    // The entities go into the context before parsing, and the same list is passed to the parser
    // with the text.
    rc = context->AddElements(in_entities, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: AddElements FAILED.");
  }
  PLMCfgEeExpression* pParsed = nullptr;
  if (SUCCEEDED(rc)) {
    const Core::XMLRead read = {in_stExpressionXML, ORXListPtrORXICfgFilterable(), in_entities, dictionaries,
                                {0, in_parserFlag, 1, 1}};
    rc = Core::ParseXML(kPlan, kReadTexts, *context, pCallBack, read, io_contentError, pParsed);
  }
  // Takes ownership whatever the result, so a parsed expression is freed on each path below.
  // SetEeExpression receives it by reference and does not take it over.
  std::unique_ptr<PLMCfgEeExpression> parsed(pParsed);

  if (SUCCEEDED(rc)) {
    ORXRefPtr<ORXICfgExpressionReview> review;
    // The review interface is not in this class's table above, so the query can fail; the
    // expression is then rejected, not stored unreviewed.
    rc = QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgExpressionReview failed");
    } else if (!review) {
      ORX_CFG_TRACE_ERROR("ERROR: pExpressionReview is a null pointer");
      rc = E_FAIL;
    } else {
      ORXUnicodeString message;
      // Reviewing comes before storing, so a refused expression leaves the previously stored
      // filter in place.
      rc = ORXCfgExpressionHelper::Review(review->GetReviewers(), *parsed, message);
      // Tested before FAILED because 0x80090126 has its top bit set and is a failure code too. A
      // refusal is an answer about the content: it goes to the caller as a message, without an
      // error trace, and rc still carries the code.
      if (rc == kReviewRefused) {
        // Appended, not assigned, so that text already in the content error is kept.
        io_contentError.m_Message += message;
      } else if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : Review FAILED");
      }
    }
  }

  if (SUCCEEDED(rc)) {
    rc = SetEeExpression(*context, *parsed);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: SetExpression FAILED.");
    } else {
      rc = S_OK;
      // Only now does the attached dictionary stay in m_Dependencies. On the earlier exits, and
      // when parsing, review or storing fails, it is taken out again as attached goes out of
      // scope.
      attached.Keep();
    }
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgFilterExpression::GetXMLExpression(ORXUnicodeString& out_stExpressionXML,
                                                 ORXListPtrORXICfgPLMEntity& out_entities,
                                                 unsigned char in_fillDescription) const {
  ORX_CFG_TRACE_METHOD();
  // The last argument is the only difference from GetXMLExpressionWithPLMID: 0 here, 1 there.
  const HRESULT rc = WriteXML(out_stExpressionXML, out_entities, in_fillDescription, 0);
  return rc;
}

HRESULT ORXCfgFilterExpression::GetXMLExpressionWithPLMID(ORXUnicodeString& out_stExpressionXML,
                                                          ORXListPtrORXICfgPLMEntity& out_entities,
                                                          unsigned char in_fillDescription) const {
  ORX_CFG_TRACE_METHOD();
  return WriteXML(out_stExpressionXML, out_entities, in_fillDescription, 1);
}

// Both writers: the stored filter as XML, with or without PLM identifiers,
// and the PLM entities that the text names.
HRESULT ORXCfgFilterExpression::WriteXML(ORXUnicodeString& out_stExpressionXML,
                                         ORXListPtrORXICfgPLMEntity& out_entities, unsigned char in_fillDescription,
                                         unsigned char in_withPLMID) const {
  ORXICfgModelerToEngineContext* pContext = nullptr;
  PLMCfgEeExpression* pRead = nullptr;
  HRESULT rc = GetEeExpression(pContext, pRead);
  // Both results are put under ownership before rc is looked at, so whatever a failed read has
  // left behind is still released.
  ORXRefPtr<ORXICfgModelerToEngineContext> context = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
  std::unique_ptr<PLMCfgEeExpression> expression(pRead);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetEeExpression FAILED.");
    return rc;
  }
  if (!context) {
    if (in_withPLMID)
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
    else
      ORX_CFG_TRACE_ERROR("ERROR: m_pModelerToEngineContext is a NULL pointer.");
    return E_FAIL;
  }
  // The cast gives null for an expression of another kind, so one test covers both a missing and a
  // non-filter expression.
  if (!expression || !PLMCfgEeFilterExpression::cast(expression.get())) {
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
    return E_FAIL;
  }

  const PLMCfgXMLV2IModelerContext* pCallBack = nullptr;
  rc = Core::GetCallBackContext(kPlan, kReadTexts, *context, pCallBack);
  if (FAILED(rc)) return rc;
  PLMCfgXMLV2ExpressionData data;
  // Fills the text and also data, which collects the PLM entities the text refers to; the
  // conversion below depends on it.
  rc = ORXCfgXMLExprParser::Write(*expression, pCallBack, out_stExpressionXML, data, 0, in_fillDescription,
                                  in_withPLMID, 1, 1);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: ORXCfgXMLExprParser::Write FAILED.");
    return rc;
  }
  if (!in_withPLMID) ORX_CFG_TRACE_TEXT("out_stExpressionXML", out_stExpressionXML);
  // Turns the engine's entities into modeler ones through the context the filter was read with. If
  // this fails, the text output has already been written, so callers should go by the HRESULT and
  // not by the text.
  rc = ORXCfgModelerContextHelper::ConvertEngineToModeler(*context, data.GetPLMEntities(), out_entities);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: ORXCfgModelerContextHelper::ConvertEngineToModeler FAILED.");
    return rc;
  }
  return S_OK;
}

// ---- accessors ----------------------------------------------------------------

HRESULT ORXCfgFilterExpression::GetDictionary(ORXICfgDictionary*& out_pDictionary) const {
  ORX_CFG_TRACE_METHOD();
  const int count = m_Dependencies.Dictionaries.Size();
  if (count == 0) {
    out_pDictionary = nullptr;
    // S_FALSE passes SUCCEEDED, so a caller has to test the pointer as well before using it.
    return S_FALSE;
  }
  // The method can hand out only one dictionary. With two or more it fails, and out_pDictionary
  // keeps the value it came in with.
  if (count > 1) {
    ORX_CFG_TRACE_ERROR("ERROR: unexpected.");
    return E_FAIL;
  }
  // These lists count from 1: with a size of 1, the sole element is at index 1.
  ORXICfgDictionary* pDictionary = m_Dependencies.Dictionaries[1];
  out_pDictionary = pDictionary;
  if (!pDictionary) {
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
    return E_FAIL;
  }
  // The caller gets its own reference and must release it; the list keeps its own.
  pDictionary->AddRef();
  return S_OK;
}

HRESULT ORXCfgFilterExpression::GetCompiledBinaryCache(ORXBinary& out_compiled) const {
  // Reads the compiled form written by the last store. GetConfigCriteria goes through this method,
  // while the comparisons take the member directly.
  return Core::GetCompiledBinaryCache(m_CompiledBinaryCache, out_compiled);
}

// A constant answer: neither the stored forms nor the context are examined.
HRESULT ORXCfgFilterExpression::GetConsistencyStatus() const { return S_OK; }

// Changes nothing: the domain given to the constructor stays, and the caller gets E_NOTIMPL.
HRESULT ORXCfgFilterExpression::UnsetDomain(const ORXCfgDiversityDomain&) {
  ORX_CFG_TRACE_METHOD();
  return E_NOTIMPL;
}

HRESULT ORXCfgFilterExpression::Decouple() {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_RC(E_NOTIMPL);
  return E_NOTIMPL;
}

// ---- configuration criteria ----------------------------------------------------

namespace {
// Passes this file's trace channel to the shared helpers, so that their messages appear under this
// class.
const ORXCfgExpressionComparisons::Channel kChannel = {CfgTrace, CfgTraceBaseName};
}  // namespace

HRESULT ORXCfgFilterExpression::HasConfigCriteria(const ORXCfgConfigCriteria in_criteria) const {
  ORX_CFG_TRACE_METHOD();
  ORXRawCollint listed;
  // The list starts empty and is built anew on each call, so the answer follows the current
  // compiled form. A failure to build it is returned as such and does not count as "not found".
  const HRESULT rc = GetConfigCriteria(listed);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : GetConfigCriteria FAILED");
    return rc;
  }
  return ORXCfgExpressionCriteria::Find(listed, in_criteria);
}

HRESULT ORXCfgFilterExpression::GetConfigCriteria(ORXRawCollint& io_criteria) const {
  ORX_CFG_TRACE_METHOD();
  // The shared code asks for its inputs through two callbacks. The first yields the compiled form;
  // the second copies m_domain and cannot fail.
  return ORXCfgExpressionCriteria::GetConfigCriteria(
      kChannel, [this](ORXBinary& out_compiled) { return GetCompiledBinaryCache(out_compiled); },
      [this](ORXCfgDiversityDomain& out_domain) {
        out_domain = m_domain;
        return S_OK;
      },
      io_criteria);
}

// ---- comparisons -------------------------------------------------------------------

HRESULT ORXCfgFilterExpression::IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  // The three comparisons differ only in the operation they name. Each sets this object's compiled
  // form against in_other, so neither a context nor the XML text is needed on this side.
  return ORXCfgExpressionComparisons::Filter(kChannel, ORXCfgExpressionComparisons::Equal, m_CompiledBinaryCache,
                                            in_other, out_result);
}

HRESULT ORXCfgFilterExpression::IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  return ORXCfgExpressionComparisons::Filter(kChannel, ORXCfgExpressionComparisons::Intersect, m_CompiledBinaryCache,
                                            in_other, out_result);
}

HRESULT ORXCfgFilterExpression::IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  // Unlike equality, inclusion depends on direction: this object's form is passed first and
  // in_other second, and swapping them would ask a different question.
  return ORXCfgExpressionComparisons::Filter(kChannel, ORXCfgExpressionComparisons::Including, m_CompiledBinaryCache,
                                            in_other, out_result);
}
