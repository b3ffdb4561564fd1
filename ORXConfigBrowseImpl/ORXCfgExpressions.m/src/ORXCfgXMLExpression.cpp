/*
 * Keeps an expression's XML text and its domain from construction on and hands each back unchanged
 * with S_OK, an empty text included. Construction, destruction and each reference call are
 * reported to one tracker object shared by all instances, while the counting itself is left to the
 * base class. Both getters fill the output before tracing it, so the trace shows what the caller
 * receives.
 */
#include "ORXCfgXMLExpression.h"

#include "ORXCfgLeakTracking.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"

ORX_CFG_TRACE_CHANNEL(ORXCfgXMLExpression)

// The main interface's creation function makes no object from null: the
// class is not made by name.
ORX_DEFINE_CREATE_BOA(ORXICfgXMLExpression, ORXCfgXMLExpression)
ORX_CFG_INTERFACES(ORXCfgXMLExpression) = {
    ORX_INTERFACE_ENTRY(ORXICfgXMLExpression, CreateBOAORXICfgXMLExpressionORXCfgXMLExpression)};
ORX_CFG_REGISTER_CLASS(ORXCfgXMLExpression, ORXTypeOfClass_Implementation, ORXBaseUnknown, "ORXNull", nullptr)

namespace {
ORXCfgTrackedClass s_tracked("ORXCfgXMLExpression");
}  // namespace

ORXCfgXMLExpression::ORXCfgXMLExpression(ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_XMLExpression)
    : m_domain(in_domain), m_XMLExpression(in_XMLExpression) {
  s_tracked.Constructed(this, &ORXCfgXMLExpression::MetaObject);
}

ORXCfgXMLExpression::~ORXCfgXMLExpression() { s_tracked.Destroyed(this); }

unsigned long ORXCfgXMLExpression::AddRef() {
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_AddRef, CoreRefCount());
  return CoreAddRef();
}

// The tracker has to be told first: CoreRelease may end the object, and reading the count
// afterwards would touch freed memory. The last release therefore reports 1, not 0.
unsigned long ORXCfgXMLExpression::Release() {
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_Release, CoreRefCount());
  return CoreRelease();
}

HRESULT ORXCfgXMLExpression::GetXMLExpression(ORXUnicodeString& out_XMLExpression) const {
  ORX_CFG_TRACE_METHOD();
  out_XMLExpression = m_XMLExpression;
  ORX_CFG_TRACE_TEXT("out_XMLExpression", out_XMLExpression);
  return S_OK;
}

HRESULT ORXCfgXMLExpression::GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const {
  ORX_CFG_TRACE_METHOD();
  out_diversityDomain = m_domain;
  ORX_CFG_TRACE_ENUM("out_diversityDomain", out_diversityDomain, ::ORXCfgTrace::kDiversityDomain);
  return S_OK;
}
