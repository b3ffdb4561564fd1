/*
 * Keeps a change's expression as stored binary forms and serves it as an engine expression, as
 * XML, or for comparison. Reads go through Read, which hands the shared core the stored forms and
 * the plan below; ReadWhole wraps it for the paths that write back or write XML. SetEeExpression
 * is where these methods replace the stored forms, so SetXMLExpression, Develop and Simplify read,
 * alter the result and end there with the same context. Comparisons and criteria queries skip that
 * read and work on the compiled binary.
 */
#include "ORXCfgChangeExpression.h"

#include <iterator>
#include <memory>

#include "ORXCfgExpressionAdapters.h"
#include "ORXCfgExpressionComparisons.h"
#include "ORXCfgExpressionCriteria.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionStoredForms.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXRefPtr.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEeSemanticServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInObjectTypeClass.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2IModelerContext.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgChangeExpression)

using TIEORXICfgPrivateExpressionORXCfgChangeExpression = ORXCfgPrivateExpressionTie<ORXCfgChangeExpression>;
using TIEORXICfgExpressionAnalysisORXCfgChangeExpression = ORXCfgExpressionAnalysisTie<ORXCfgChangeExpression>;

ORX_DEFINE_CREATE_BOA(ORXICfgChangeExpression, ORXCfgChangeExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgPrivateExpression, ORXCfgChangeExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgExpressionAnalysis, ORXCfgChangeExpression)
ORX_CFG_INTERFACES(ORXCfgChangeExpression) = {
    ORX_INTERFACE_ENTRY(ORXICfgChangeExpression, CreateBOAORXICfgChangeExpressionORXCfgChangeExpression),
    ORX_INTERFACE_ENTRY(ORXICfgPrivateExpression, CreateTIEORXICfgPrivateExpressionORXCfgChangeExpression),
    ORX_INTERFACE_ENTRY(ORXICfgExpressionAnalysis, CreateTIEORXICfgExpressionAnalysisORXCfgChangeExpression)};
ORX_CFG_REGISTER_CLASS(ORXCfgChangeExpression, ORXTypeOfClass_Implementation, ORXICfgChangeExpression, "ORXnull",
                       nullptr)

namespace {

typedef ORXCfgExpressionStoredForms Core;

// Wrapped in a function so that the plan can hold its address. The type object is then asked for
// when the plan is used, not while this file's constants are being initialised.
PLMCfgInObjectTypeClass* ChangeType() { return PLMCfgEeChangeExpression::sType(); }
PLMCfgInObjectTypeClass* AnyObjectType() { return PLMCfgInObject::sType(); }

// Each row has its own error line, so the trace tells which of the two lists could not be added.
// The dictionaries have no row here; the plan carries a separate text for the model dicos.
const Core::FeedStep kFeed[] = {{Core::Criteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL,
                                 "ERROR: Unable to Add Expression Criterias to modelerContext."},
                                {Core::ImpactingCriteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL,
                                 "ERROR: Unable to Add impacting criterias to modelerContext."}};
const Core::RefillStep kRefill[] = {{Core::Criteria, false},
                                    {Core::ImpactingCriteria, true},
                                    {Core::Dictionaries, false},
                                    {Core::InheritedEffectivities, true},
                                    {Core::InheritedDictionaries, true}};
// The values are positional and must stay in the member order of Core::Plan. Several neighbours
// share a type, so two swapped texts or flags would still compile. The row counts come from
// std::size, so a row added to kFeed or kRefill needs no second edit here.
const Core::Plan kPlan = {CfgTrace,
                          CfgTraceBaseName,
                          "ERROR: m_pModelerToEngineContext is a null pointer",
                          "ERROR: QueryInterface on ORXICfgModelerToEngineContext failed",
                          "ERROR: m_pModelerToEngineContext is a null pointer",
                          "ERROR: Unable to Add model dicos to modelerContext.",
                          kFeed,
                          static_cast<int>(std::size(kFeed)),
                          true,
                          nullptr,
                          &ChangeType,
                          "ERROR: Retrieved EeExpression isn't a PLMCfgEeChangeExpression.",
                          &ChangeType,
                          "ERROR: must be a change expression.",
                          false,
                          &AnyObjectType,
                          kRefill,
                          static_cast<int>(std::size(kRefill)),
                          3,
                          false,
                          true};

// The change's own texts for the steps of the XML paths it shares.
const Core::XMLTexts kXMLTexts = {"ERROR: GetModelerContextForEeEngine FAILED.",
                                  "ERROR: NULL pointer.",
                                  "ERROR: ORXCfgExpressionHelper::GenerateXMLExpressionData FAILED.",
                                  "ERROR: NULL pointer.",
                                  "ERROR: ORXCfgXMLExprParser::Read FAILED.",
                                  "ERROR: NULL pointer."};

// The engine model of a dictionary in the context: S_OK and the model, or a
// failure with its error line.
HRESULT ModelOfDictionary(const ORXICfgModelerToEngineContext& in_context, const ORXICfgDictionary& in_dictionary,
                          PLMCfgEeModelDico*& out_pModel) {
  // Cleared first, so that a failed lookup leaves null and not the pointer the caller had before.
  out_pModel = nullptr;
  PLMCfgInObject* pObject = nullptr;
  HRESULT rc = in_context.GetEEObjectForPCCObject(in_dictionary, pObject);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObject FAILED.");
    return rc;
  }
  // A lookup can succeed and still find nothing. That counts as a failure here, because both
  // callers need the model to say whose criteria they move.
  if (!pObject) {
    ORX_CFG_TRACE_ERROR("ERROR: No object retrieved in ModelerToEngineContext for input dictionary.");
    return E_FAIL;
  }
  // The context answers with a general engine object, while criteria are kept per model dico, so
  // an object of another kind is refused. The model is lent: neither this function nor its callers
  // release or delete it.
  out_pModel = PLMCfgEeModelDico::cast(pObject);
  if (!out_pModel) {
    ORX_CFG_TRACE_ERROR("ERROR: Retrieved object isn't a PLMCfgEeModelDico.");
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace

// A new object has no stored forms and holds no context; the domain is the one thing fixed now,
// and it later becomes the key under which SetEeExpression stores.
ORXCfgChangeExpression::ORXCfgChangeExpression(const ORXCfgDiversityDomain& in_domain) : m_domain(in_domain) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_ENUM("m_domain", m_domain, ORXCfgTrace::kDiversityDomain);
}

// The dependencies give back their references through Reset. The context is a raw pointer, so its
// single reference has to be dropped by hand.
ORXCfgChangeExpression::~ORXCfgChangeExpression() {
  m_Dependencies.Reset();
  if (m_pModelerToEngineContext) m_pModelerToEngineContext->Release();
  m_pModelerToEngineContext = nullptr;
}

HRESULT ORXCfgChangeExpression::GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const {
  ORX_CFG_TRACE_METHOD();
  out_diversityDomain = m_domain;
  ORX_CFG_TRACE_ENUM("m_domain", m_domain, ORXCfgTrace::kDiversityDomain);
  return S_OK;
}

HRESULT ORXCfgChangeExpression::GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const {
  ORX_CFG_TRACE_METHOD();
  // Appending to a list already in use would mix the caller's entries with the new ones, and
  // nothing would show which of them carry a reference added here.
  if (out_dictionaries.Size() != 0) {
    ORX_CFG_TRACE_ERROR("ERROR: invalid arg.");
    return E_INVALIDARG;
  }
  // These lists count from 1, so the walk runs from 1 up to and including Size(); an empty list
  // gives no pass at all.
  for (int i = 1; i <= m_Dependencies.Dictionaries.Size(); ++i) {
    ORXICfgDictionary* pDictionary = m_Dependencies.Dictionaries[i];
    if (!pDictionary) continue;
    // The added reference goes to the caller with the entry; the stored list keeps its own, so
    // releasing the output leaves the stored dictionaries alive.
    pDictionary->AddRef();
    out_dictionaries.Append(pDictionary);
  }
  return S_OK;
}

// ---- context, read and store ---------------------------------------------------

HRESULT ORXCfgChangeExpression::CreateContext() const {
  ORX_CFG_TRACE_METHOD();
  // Can be const because the held context is a mutable member: it is built from the stored
  // dictionaries and is not part of the expression itself.
  return Core::CreateContext(kPlan, m_pModelerToEngineContext, m_Dependencies.Dictionaries, nullptr);
}

HRESULT ORXCfgChangeExpression::GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                                PLMCfgEeExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  return Read(inout_pModelerToEngineContext, out_pExpression, ReadMode::Public);
}

// Both modes share one request. Public adds the decoupling-aware flag and a callback that picks
// the key; Whole leaves both unset, so the core reads the entry of m_domain plainly.
HRESULT ORXCfgChangeExpression::Read(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                     PLMCfgEeExpression*& out_pExpression, ReadMode in_mode) const {
  out_pExpression = nullptr;
  ORXCfgDiversityDomain domain = m_domain;
  if (in_mode == ReadMode::Public) {
    // The getter is virtual, so an override can change the domain a public read uses. Whole keeps
    // to the member, which is the key SetEeExpression stores under, so a read made to write back
    // meets the same entry.
    const HRESULT rc = GetDiversityDomain(domain);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
      return rc;
    }
  }
  // CreateContext goes in as a callback so that a context is built only when the read needs one.
  // It captures this, so the request must not outlive the object.
  Core::ReadRequest request(m_BinaryExpression, m_Dependencies, m_pModelerToEngineContext, domain,
                            m_Dependencies.Dictionaries, [this] { return CreateContext(); });
  if (in_mode == ReadMode::Public) {
    // A decouplable expression gives its evolution part, else its variant part.
    request.decouplingAware = true;
    request.afterAwareRead = [domain](const PLMCfgInMap& in_map, Core::DecouplingStatus in_status) {
      // An int because the map is keyed by integer holders. Example: a decouplable map without an
      // evolution entry first gets the evolution key, fails the ContainsKey test and falls back to
      // the variant key. The variant key is not tested itself, and any other status keeps the
      // domain passed in.
      int key = domain;
      if (in_status == PLMCfgBinaryExprParser::Decouplable) {
        key = CfgDomain_ConfigChange_Evolution;
        if (!in_map.ContainsKey(PLMCfgInIntHolder(key))) key = CfgDomain_ConfigChange_Variant;
      }
      ORX_CFG_TRACE_ENUM("domain", key, ORXCfgTrace::kDiversityDomain);
      return key;
    };
  }
  return Core::Read(kPlan, request, inout_pModelerToEngineContext, out_pExpression);
}

HRESULT ORXCfgChangeExpression::ReadWhole(ORXRefPtr<ORXICfgModelerToEngineContext>& out_context,
                                          std::unique_ptr<PLMCfgEeExpression>& out_expression) const {
  // Null on entry tells Read that no context is given, so the held one is handed out, made first
  // if need be.
  ORXICfgModelerToEngineContext* pContext = nullptr;
  PLMCfgEeExpression* pExpression = nullptr;
  const HRESULT rc = Read(pContext, pExpression, ReadMode::Whole);
  // Both raw outputs get their owners before the result is looked at, because a failed read can
  // still hand out a context reference. S_FALSE passes as success with a null expression, so
  // callers must test the pointer as well as the code.
  out_context = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
  out_expression.reset(pExpression);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: GetEeExpression FAILED.");
  return rc;
}

HRESULT ORXCfgChangeExpression::SetEeExpression(ORXICfgModelerToEngineContext& in_context,
                                                const PLMCfgEeExpression& in_expression) {
  ORX_CFG_TRACE_METHOD();
  Core::StoreRequest request;
  // The key is m_domain whatever is passed in, so callers that write back must start from
  // ReadWhole. A part obtained through GetEeExpression would be filed as if it were the whole
  // expression.
  request.key = m_domain;
  HRESULT rc = Core::Store(kPlan, {m_BinaryExpression, m_Dependencies, m_CompiledBinaryCache}, in_context,
                           in_expression, request);
  // Folds every success code of the store into S_OK, so callers see one success value and failures
  // pass through unchanged.
  if (SUCCEEDED(rc)) rc = S_OK;
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---- XML -------------------------------------------------------------------

HRESULT ORXCfgChangeExpression::SetXMLExpression(const ORXICfgDictionary* in_pDictionary,
                                                 const ORXUnicodeString& in_stExpressionXML,
                                                 ORXCfgXMLContentError& io_contentError) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_TEXT("in_stExpressionXML", in_stExpressionXML);

  // The dictionary feeds the context of the read below; it is taken out
  // again unless the call succeeds.
  Core::AttachedEntries<ORXICfgDictionary> attached(m_Dependencies.Dictionaries);
  ORXListPtrORXICfgDictionary dictionaries;  // borrowed: the XML data's dictionary
  if (in_pDictionary) {
    // Const is cast away because both lists hold plain pointers. This has to come before
    // ReadWhole, as a context built there takes its dictionaries from m_Dependencies.
    attached.Attach(*const_cast<ORXICfgDictionary*>(in_pDictionary));
    dictionaries.Append(const_cast<ORXICfgDictionary*>(in_pDictionary));
  }

  // A lambda, so that each early return still reaches the one place that decides whether the
  // attached dictionary stays. The context, the expressions and the parse result are all destroyed
  // before that decision.
  const HRESULT rc = [&]() -> HRESULT {
    ORXRefPtr<ORXICfgModelerToEngineContext> context;
    std::unique_ptr<PLMCfgEeExpression> current;
    HRESULT hr = ReadWhole(context, current);
    if (FAILED(hr)) return hr;
    // An empty store is accepted: current is then null and a new expression is made further down.
    // Only an expression of another kind or a missing context fails here.
    if ((current && !PLMCfgEeChangeExpression::cast(current.get())) || !context) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }

    const PLMCfgXMLV2IModelerContext* pCallBack = nullptr;
    hr = Core::GetCallBackContext(kPlan, kXMLTexts, *context, pCallBack);
    if (FAILED(hr)) return hr;
    // The filterables and the PLM entities are passed as empty lists, so the dictionary, when
    // there is one, is the only modeler object offered to the parser.
    const Core::XMLRead read = {in_stExpressionXML, ORXListPtrORXICfgFilterable(), ORXListPtrORXICfgPLMEntity(),
                                dictionaries, {0, 0, 1, 1}};
    PLMCfgEeExpression* pParsed = nullptr;
    hr = Core::ParseXML(kPlan, kXMLTexts, *context, pCallBack, read, io_contentError, pParsed);
    // Owned before the result is tested, so that whatever a failed parse hands out is deleted too.
    std::unique_ptr<PLMCfgEeExpression> parsed(pParsed);
    if (FAILED(hr)) return hr;

    PLMCfgEeChangeExpression* const parsedChange = PLMCfgEeChangeExpression::cast(parsed.get());
    std::unique_ptr<PLMCfgEeExpression> created;
    // Picks where the parsed criteria go: into the expression already stored, which keeps its
    // other criteria, or into a new one when nothing is stored. It must run once at most per call,
    // since a second run with nothing stored would throw away the first new expression.
    auto target = [&]() -> PLMCfgEeChangeExpression& {
      if (current) return *PLMCfgEeChangeExpression::cast(current.get());
      created.reset(new PLMCfgEeChangeExpression());
      return *PLMCfgEeChangeExpression::cast(created.get());
    };
    if (in_pDictionary) {
      PLMCfgEeModelDico* pModel = nullptr;
      // Looked up in the context that also serves the read, the parse and the store, so that all
      // of them speak of the same engine objects.
      hr = ModelOfDictionary(*context, *in_pDictionary, pModel);
      if (FAILED(hr)) return hr;
      if (!parsedChange) {
        ORX_CFG_TRACE_ERROR("ERROR: pChangeExpr is a NULL pointer.");
        return E_FAIL;
      }
      PLMCfgEeMultiModelExpression::ModelCriteria* pCriteria = nullptr;
      // Taking the record out, instead of reading it, passes it from the parsed expression to this
      // code, so it can be handed on without a copy.
      hr = parsedChange->removeModelCriteria(*pModel, pCriteria);
      if (FAILED(hr)) {
        ORX_CFG_TRACE_ERROR("ERROR: removeModelCriteria FAILED.");
        return hr;
      }
      // S_FALSE without a record passes the test above and stops here. XML that holds nothing for
      // the given model is an error when setting, while GetXMLExpression answers it with an empty
      // text.
      if (!pCriteria) {
        ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
        return E_FAIL;
      }
      hr = target().setModelCriteria(pCriteria);  // takes the record on every path
      if (FAILED(hr)) {
        ORX_CFG_TRACE_ERROR("ERROR: setModelCriteria FAILED.");
        return hr;
      }
    } else {
      ORX_CFG_TRACE("SetXMLExpression : set global criteria");
      if (!parsedChange) {
        ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
        return E_FAIL;
      }
      PLMCfgEeNodeRef global;
      hr = parsedChange->getGlobalCriteria(global);
      if (FAILED(hr)) {
        ORX_CFG_TRACE_ERROR("ERROR: getGlobalCriteria FAILED.");
        return hr;
      }
      if (!global) {
        ORX_CFG_TRACE_ERROR("ERROR : NULL dictionary in input but no global criteria");
        return E_FAIL;
      }
      // The parsed expression keeps its own node and is destroyed on return, so the target is
      // given a clone.
      hr = target().setGlobalCriteria(global->clone());
      if (FAILED(hr)) {
        ORX_CFG_TRACE_ERROR("ERROR: setGlobalCriteria FAILED.");
        return hr;
      }
    }

    // Each path to this point has run target(), so created is set whenever current is null.
    hr = SetEeExpression(*context, current ? *current : *created);
    if (FAILED(hr)) {
      ORX_CFG_TRACE_ERROR("ERROR: SetExpression FAILED.");
      return hr;
    }
    return S_OK;
  }();
  // Kept only now, because the stored dependencies need the dictionary from a successful store
  // onwards; before that it served the read alone.
  if (SUCCEEDED(rc)) attached.Keep();
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgChangeExpression::GetXMLExpression(ORXUnicodeString& out_stExpressionXML,
                                                 unsigned char in_fillDescription,
                                                 ORXICfgDictionary* in_pDictionary) const {
  ORX_CFG_TRACE_METHOD();
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  std::unique_ptr<PLMCfgEeExpression> expression;
  HRESULT rc = ReadWhole(context, expression);
  if (FAILED(rc)) return rc;
  // Here an empty store is an error: the read answers S_FALSE with no expression, and the call
  // ends in E_FAIL.
  if (!context || !expression || !PLMCfgEeChangeExpression::cast(expression.get())) {
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
    return E_FAIL;
  }

  // One model's criteria are written as an expression of their own.
  std::unique_ptr<PLMCfgEeExpression> modelOnly;
  if (in_pDictionary) {
    PLMCfgEeModelDico* pModel = nullptr;
    rc = ModelOfDictionary(*context, *in_pDictionary, pModel);
    if (FAILED(rc)) return rc;
    PLMCfgEeMultiModelExpression::ModelCriteria* pCriteria = nullptr;
    // The expression was built for this call by the read, so taking criteria out of it leaves the
    // stored forms as they are.
    rc = PLMCfgEeChangeExpression::cast(expression.get())->removeModelCriteria(*pModel, pCriteria);
    // Tested before the failure check because S_FALSE is a success code; without this branch a
    // model with no criteria would reach the null check below and give E_FAIL.
    if (rc == S_FALSE && !pCriteria) {
      out_stExpressionXML = ORXUnicodeString();
      return S_FALSE;
    }
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: removeModelCriteria FAILED.");
      return rc;
    }
    if (!pCriteria) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }
    auto* pModelOnly = new PLMCfgEeChangeExpression();
    // Owned at once, so the early return after a failed setModelCriteria frees it; the raw pointer
    // remains for the call to the setter.
    modelOnly.reset(pModelOnly);
    rc = pModelOnly->setModelCriteria(pCriteria);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: setModelCriteria FAILED.");
      return rc;
    }
  }

  const PLMCfgXMLV2IModelerContext* pCallBack = nullptr;
  rc = Core::GetCallBackContext(kPlan, kXMLTexts, *context, pCallBack);
  if (FAILED(rc)) return rc;
  PLMCfgXMLV2ExpressionData data;
  rc = ORXCfgXMLExprParser::Write(modelOnly ? *modelOnly : *expression, pCallBack, out_stExpressionXML, data, 0,
                                  in_fillDescription, 0, 1, 1);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: ORXCfgXMLExprParser::Write FAILED.");
    return rc;
  }
  return S_OK;
}

// ---- rewriting ----------------------------------------------------------------

HRESULT ORXCfgChangeExpression::Develop() {
  ORX_CFG_TRACE_METHOD();
  return Rewrite(true);
}

HRESULT ORXCfgChangeExpression::Simplify() {
  ORX_CFG_TRACE_METHOD();
  return Rewrite(false);
}

HRESULT ORXCfgChangeExpression::Rewrite(bool in_develop) {
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  std::unique_ptr<PLMCfgEeExpression> expression;
  HRESULT rc = ReadWhole(context, expression);
  if (FAILED(rc)) return rc;
  // With nothing stored the read still succeeds, but there is no change expression to rewrite and
  // the call ends here.
  PLMCfgEeChangeExpression* pChange = PLMCfgEeChangeExpression::cast(expression.get());
  if (!pChange || !context) {
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
    return E_FAIL;
  }
  // The service rewrites the expression in place. A failure spoils only this working copy, since
  // the stored forms are not touched before SetEeExpression.
  rc = in_develop ? PLMCfgEeSemanticServices::Develop(*pChange) : PLMCfgEeSemanticServices::Simplify(*pChange);
  if (FAILED(rc)) {
    if (in_develop)
      ORX_CFG_TRACE_ERROR("ERROR: develop FAILED.");
    else
      ORX_CFG_TRACE_ERROR("ERROR: simplify FAILED.");
    return rc;
  }
  // The store needs the expression's objects to be in the context it is given, so the context of
  // the read is passed on instead of a new one.
  rc = SetEeExpression(*context, *pChange);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: SetExpression FAILED.");
    return rc;
  }
  return S_OK;
}

// ---- accessors ----------------------------------------------------------------

HRESULT ORXCfgChangeExpression::GetCompiledBinaryCache(ORXBinary& out_compiled) const {
  return Core::GetCompiledBinaryCache(m_CompiledBinaryCache, out_compiled);
}

HRESULT ORXCfgChangeExpression::GetConsistencyStatus() const { return S_OK; }

HRESULT ORXCfgChangeExpression::UnsetDomain(const ORXCfgDiversityDomain&) {
  ORX_CFG_TRACE_METHOD();
  return E_NOTIMPL;
}

HRESULT ORXCfgChangeExpression::Decouple() {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_RC(E_NOTIMPL);
  return E_NOTIMPL;
}

// ---- configuration criteria ----------------------------------------------------

namespace {
// Hands this file's trace names to the shared helpers, so that what they report goes out under
// this class's channel.
const ORXCfgExpressionComparisons::Channel kChannel = {CfgTrace, CfgTraceBaseName};
}  // namespace

HRESULT ORXCfgChangeExpression::HasConfigCriteria(const ORXCfgConfigCriteria in_criteria) const {
  ORX_CFG_TRACE_METHOD();
  ORXRawCollint listed;
  const HRESULT rc = GetConfigCriteria(listed);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : GetConfigCriteria FAILED");
    return rc;
  }
  // There is no output parameter: the answer is the code Find returns. Callers must look at the
  // code itself, not just test it for failure.
  return ORXCfgExpressionCriteria::Find(listed, in_criteria);
}

HRESULT ORXCfgChangeExpression::GetConfigCriteria(ORXRawCollint& io_criteria) const {
  ORX_CFG_TRACE_METHOD();
  // The compiled binary is fetched through the virtual getter, so an override is respected, and no
  // engine context has to be built for the query.
  return ORXCfgExpressionCriteria::GetConfigCriteria(
      kChannel, [this](ORXBinary& out_compiled) { return GetCompiledBinaryCache(out_compiled); },
      [](ORXCfgDiversityDomain& out_domain) {
        out_domain = CfgDomain_ConfigChange;  // whatever its own domain
        return S_OK;
      },
      io_criteria);
}

// ---- comparisons -------------------------------------------------------------------

HRESULT ORXCfgChangeExpression::IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  // The three comparisons differ only in the operation they name. Each works from this object's
  // compiled form, so the expression is not read through a context first.
  return ORXCfgExpressionComparisons::Change(kChannel, ORXCfgExpressionComparisons::Equal, m_CompiledBinaryCache,
                                            in_other, out_result);
}

HRESULT ORXCfgChangeExpression::IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  return ORXCfgExpressionComparisons::Change(kChannel, ORXCfgExpressionComparisons::Intersect, m_CompiledBinaryCache,
                                            in_other, out_result);
}

HRESULT ORXCfgChangeExpression::IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  // Operand order matters for this one: this object's compiled form goes first and in_other
  // second, so a.IsIncluding(b) and b.IsIncluding(a) are different questions.
  return ORXCfgExpressionComparisons::Change(kChannel, ORXCfgExpressionComparisons::Including, m_CompiledBinaryCache,
                                            in_other, out_result);
}
