/*
 * Holds an effectivity as XML text, together with its domain and the identifiers of its
 * dictionaries, all three given to the constructor and handed out as they were received. Three
 * getters answer from these fields with S_OK; the other effectivity operations return E_NOTIMPL
 * and leave their arguments untouched, so a caller must test the return code before using an
 * output. Construction, destruction and reference counting all report to one leak tracker shared
 * by the instances.
 */
#include "ORXCfgEffectivityXMLExpression.h"

#include <utility>

#include "ORXCfgLeakTracking.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"

ORX_CFG_TRACE_CHANNEL(ORXCfgEffectivityXMLExpression)

// The main interface's creation function makes no object from null: the
// class is not made by name.
ORX_DEFINE_CREATE_BOA(ORXICfgEffectivityExpression, ORXCfgEffectivityXMLExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgEffectivityXMLExpression, ORXCfgEffectivityXMLExpression)
ORX_CFG_INTERFACES(ORXCfgEffectivityXMLExpression) = {
    ORX_INTERFACE_ENTRY(ORXICfgEffectivityExpression,
                        CreateBOAORXICfgEffectivityExpressionORXCfgEffectivityXMLExpression),
    ORX_INTERFACE_ENTRY(ORXICfgEffectivityXMLExpression,
                        CreateTIEORXICfgEffectivityXMLExpressionORXCfgEffectivityXMLExpression)};
ORX_CFG_REGISTER_CLASS(ORXCfgEffectivityXMLExpression, ORXTypeOfClass_Implementation, ORXICfgEffectivityExpression,
                       "ORXnull", nullptr)

namespace {
ORXCfgTrackedClass s_tracked("ORXCfgEffectivityXMLExpression");
}  // namespace

// The text and the list are taken by value and moved into the fields, so the body must read the
// fields, not the parameters. Nothing is checked here: an empty text or an unset domain is kept as
// given.
ORXCfgEffectivityXMLExpression::ORXCfgEffectivityXMLExpression(ORXCfgDiversityDomain in_domain,
                                                               ORXUnicodeString in_XMLExpression,
                                                               ORXListValORXPLMID in_dictionaryIds)
    : m_XMLExpression(std::move(in_XMLExpression)), m_domain(in_domain), m_DictionaryIds(std::move(in_dictionaryIds)) {
  s_tracked.Constructed(this, &ORXCfgEffectivityXMLExpression::MetaObject);
}

ORXCfgEffectivityXMLExpression::~ORXCfgEffectivityXMLExpression() {
  s_tracked.Destroyed(this);
  // The list holds identifiers, not interface pointers, so emptying it has no references to
  // release.
  m_DictionaryIds.RemoveAll();
}

unsigned long ORXCfgEffectivityXMLExpression::AddRef() {
  // The count is read before it changes: an AddRef on an object with two references reports 2, not
  // 3.
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_AddRef, CoreRefCount());
  return CoreAddRef();
}

unsigned long ORXCfgEffectivityXMLExpression::Release() {
  // The report must come before CoreRelease, since dropping the last reference can destroy the
  // object, and neither its address nor its count could be used afterwards. The final Release
  // therefore reports 1, not 0.
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_Release, CoreRefCount());
  return CoreRelease();
}

// The domain is the constructor's value and is not derived from the text, so S_OK does not mean
// that a domain was set.
HRESULT ORXCfgEffectivityXMLExpression::GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const {
  ORX_CFG_TRACE_METHOD();
  out_diversityDomain = m_domain;
  ORX_CFG_TRACE_ENUM("out_diversityDomain", out_diversityDomain, ::ORXCfgTrace::kDiversityDomain);
  return S_OK;
}

HRESULT ORXCfgEffectivityXMLExpression::GetXMLExpression(ORXUnicodeString& out_XMLExpression) const {
  ORX_CFG_TRACE_METHOD();
  out_XMLExpression = m_XMLExpression;
  ORX_CFG_TRACE_TEXT("out_XMLExpression", out_XMLExpression);
  return S_OK;
}

HRESULT ORXCfgEffectivityXMLExpression::GetDictionaries(ORXListValORXPLMID& out_dictionaryIds) const {
  ORX_CFG_TRACE_METHOD();
  // Assignment replaces whatever the caller's list held; an object without dictionaries gives an
  // empty list and still S_OK.
  out_dictionaryIds = m_DictionaryIds;
  ORX_CFG_TRACE_NUMBER("nbDic", m_DictionaryIds.Size());
  // The list is indexed from 1, so the loop includes Size(): three identifiers are read at 1, 2
  // and 3, and an empty list is skipped.
  for (int i = 1; i <= m_DictionaryIds.Size(); ++i) ORX_CFG_TRACE_TEXT("plmid", m_DictionaryIds[i].ToString(0));
  return S_OK;
}

// The effectivity operations that a text-held effectivity cannot answer.

HRESULT ORXCfgEffectivityXMLExpression::GetEffectivityView(ORXCfgEffectivityView&) const { return E_NOTIMPL; }

// Only identifiers are stored, so there are no dictionary objects to give; the overload taking a
// list of ORXPLMID answers instead.
HRESULT ORXCfgEffectivityXMLExpression::GetDictionaries(ORXListPtrORXICfgDictionary&) const { return E_NOTIMPL; }

// Unlike ORXCfgEffectivityExpression, which empties the caller's lists on entry, this leaves them
// as they are: references they already held remain the caller's to release.
HRESULT ORXCfgEffectivityXMLExpression::GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView,
                                                                           std::vector<ORXListPtrORXICfgPLMEntity>&,
                                                                           std::vector<ORXListValORXBoolean>&) const {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityXMLExpression::GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView,
                                                                           ORXListPtrORXICfgPLMEntity&,
                                                                           ORXListValORXBoolean&) const {
  return E_NOTIMPL;
}

// Answers by itself instead of forwarding to the list overload, so implementing that one would not
// change this one.
HRESULT ORXCfgEffectivityXMLExpression::GetOrderedStackOfAppliedChanges(ORXCfgEffectivityView, ORXListPtrORXICfgPLMEntity&,
                                                                        ORXListValORXBoolean&) const {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityXMLExpression::GetXMLExpression(ORXCfgExpressionMode, ORXUnicodeString&,
                                                         ORXListPtrORXICfgFilterable&, ORXListPtrORXICfgPLMEntity&,
                                                         ExpressionCriteriaFilter, unsigned char, ORXICfgDictionary*,
                                                         ORXICfgExpressionTransaction*, unsigned char) const {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityXMLExpression::GetXMLExpression(ORXUnicodeString&, ORXListPtrORXICfgFilterable&,
                                                         ORXListPtrORXICfgPLMEntity&, ExpressionCriteriaFilter,
                                                         unsigned char, ORXICfgDictionary*,
                                                         ORXICfgExpressionTransaction*) const {
  return E_NOTIMPL;
}

// The stored text stays as constructed and the content error is not filled in, so the return code
// is the only sign that nothing was set.
HRESULT ORXCfgEffectivityXMLExpression::SetXMLExpression(const ORXCfgExpressionMode&, const ORXUnicodeString&,
                                                         const ORXUnicodeString&, ORXListPtrORXICfgDictionary,
                                                         const ORXListPtrORXICfgFilterable&, ORXCfgXMLContentError&) {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityXMLExpression::SetXMLExpression(const ORXUnicodeString&, const ORXUnicodeString&,
                                                         ORXListPtrORXICfgDictionary, const ORXListPtrORXICfgFilterable&,
                                                         ORXCfgXMLContentError&) {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityXMLExpression::SetXMLExpression(const ORXICfgDictionary*, const ORXListPtrORXICfgFilterable&,
                                                         const ORXUnicodeString&, const ORXUnicodeString&,
                                                         ORXCfgXMLContentError&) {
  return E_NOTIMPL;
}

HRESULT ORXCfgEffectivityXMLExpression::Develop() const { return E_NOTIMPL; }

HRESULT ORXCfgEffectivityXMLExpression::Simplify() const { return E_NOTIMPL; }

HRESULT ORXCfgEffectivityXMLExpression::SubstituteFilterableEffsByTheirCriteria() { return E_NOTIMPL; }

// The handler pointer is not even set to null, so a caller that did not initialise it must not
// read it after this call.
HRESULT ORXCfgEffectivityXMLExpression::GetExpressionHandler(ORXCfgEffectivityExpressionHandler*&) const {
  return E_NOTIMPL;
}
