/*
 * Turns stored expression XML into an engine expression, and describes the class to the object
 * framework. GetEeExpression first passes the models, inherited filterables and criteria to the
 * caller's context, and then parses the XML with the two contexts obtained from it. The object
 * copies none of the content: it reads its owner's and holds a reference on the owner for that
 * reason.
 */
#include "ORXCfgMemPrivateExpression.h"

#include <new>

#include "ORXCfgXMLExprParser.h"
#include "ORXICfgModelerToEngineContext.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2ParserError.h"

ORX_DEFINE_CREATE_BOA(ORXICfgPrivateExpression, ORXCfgMemPrivateExpression)

namespace {
const ORXInterfaceEntry s_interfaces[] = {
    ORX_INTERFACE_ENTRY(ORXICfgPrivateExpression, CreateBOAORXICfgPrivateExpressionORXCfgMemPrivateExpression)};
const ORXClassDescription s_class = {"ORXCfgMemPrivateExpression", ORXTypeOfClass_Implementation,
                                     &ORXICfgPrivateExpression::MetaObject, "ORXnull", "OrxCfgInMemoryModelerLib",
                                     sizeof(ORXCfgMemPrivateExpression), s_interfaces, 1, nullptr};

// Lists of the content's objects as the context takes them: pointers
// copied without references (the owner keeps the objects alive).
template <class T, class O>
ORXListPtr<T> Borrowed(const std::vector<O*>& in_objects) {
  ORXListPtr<T> list;
  // The cast needs a type relation known at compile time, which is why the criteria, held as plain
  // ORXCfgMemObject, go through QueryInterface instead.
  for (O* p : in_objects) list.Append(static_cast<T*>(p));
  return list;
}
}  // namespace

const ORXClassDescription& ORXCfgMemPrivateExpression::ClassDescription() { return s_class; }

ORXCfgMemPrivateExpression::ORXCfgMemPrivateExpression(ORXCfgMemObject& in_owner,
                                                       const ORXCfgMemExpressionContent& in_content)
    : m_switches(in_owner), m_owner(ORXRefPtr<ORXBaseUnknown>::Share(in_owner.Identity())), m_content(in_content) {}

ORXCfgMemPrivateExpression* ORXCfgMemPrivateExpression::Create(ORXCfgMemObject& in_owner,
                                                               const ORXCfgMemExpressionContent& in_content) {
  // The nothrow form yields null when memory runs out, which CorePrivateExpression turns into
  // E_OUTOFMEMORY.
  return new (std::nothrow) ORXCfgMemPrivateExpression(in_owner, in_content);
}

HRESULT ORXCfgMemPrivateExpression::GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const {
  out_diversityDomain = m_content.m_domain;
  return S_OK;
}

HRESULT ORXCfgMemPrivateExpression::GetCompiledBinaryCache(ORXBinary& out_compiled) const {
  // An empty cache counts as a failure, and out_compiled is not touched.
  if (m_content.m_compiled.IsEmpty()) return E_FAIL;
  out_compiled = m_content.m_compiled;
  return S_OK;
}

HRESULT ORXCfgMemPrivateExpression::GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                                    PLMCfgEeExpression*& out_pExpression) const {
  HRESULT rcSwitch = S_OK;
  // The switch is tested before the context argument, so an injected answer comes even with a null
  // context.
  if (m_switches.Injected("GetEeExpression", rcSwitch)) {
    out_pExpression = nullptr;
    return rcSwitch;
  }
  ORXICfgModelerToEngineContext* ctx = inout_pModelerToEngineContext;
  if (!ctx) return E_INVALIDARG;
  // The dependencies first, in the order the expressions of the library use.
  ORXListPtrORXICfgDictionary models;
  for (ORXCfgMemModel* m : m_content.m_models) models.Append(static_cast<ORXICfgDictionary*>(m));
  HRESULT rc = ctx->AddElements(models);
  if (FAILED(rc)) return rc;
  rc = ctx->AddElements(Borrowed<ORXICfgFilterable>(m_content.m_inherited),
                        ORXICfgModelerToEngineContext::NAMEDEFF_FULL);
  if (FAILED(rc)) return rc;
  ORXListPtrORXICfgPLMEntity criteria;
  for (ORXCfgMemObject* p : m_content.m_criteria) {
    void* entity = nullptr;
    // A criterion without this interface is left out and does not fail the call.
    if (FAILED(p->Identity()->QueryInterface(IID_ORXICfgPLMEntity, &entity))) continue;
    static_cast<ORXBaseUnknown*>(entity)->Release();  // the owner keeps it alive
    criteria.Append(static_cast<ORXICfgPLMEntity*>(entity));
  }
  rc = ctx->AddElements(criteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL);
  if (FAILED(rc)) return rc;

  // This test comes after the dependencies were added, so the context receives them even when
  // there is nothing to parse.
  if (m_content.m_xml.IsEmpty()) return S_FALSE;
  const PLMCfgXMLV2IModelerContext* pModelerContext = nullptr;
  rc = ctx->GetModelerContextForEeEngine(pModelerContext);
  if (FAILED(rc)) return rc;
  PLMCfgXMLV2ExpressionData data;
  PLMCfgXMLV2ParserError error;
  // The parser fills a local, so a failed read leaves out_pExpression as it was.
  PLMCfgEeExpression* pExpression = nullptr;
  rc = ORXCfgXMLExprParser::Read(m_content.m_xml, ctx->GetEeExpressionContext(), data, pModelerContext, pExpression,
                                 error, 0, 0, 1, 1);
  if (FAILED(rc)) return rc;
  out_pExpression = pExpression;
  return S_OK;
}
