// The expression objects that the modeler's core expressions hand out, read
// within a modeler-to-engine context made here from the second road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ORXCfgExpressionContext.h"
#include "ORXCfgExpressionKernelServices.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgModelXMLServices.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXImplementation.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

// A context over an engine context that the test made; it records the
// additions it is asked for and adds nothing.
class RecordingContext : public ORXImplementationBase<RecordingContext, ORXICfgModelerToEngineContext> {
public:
  // Neither argument is owned. The engine context is kept by reference, so it must outlive this
  // object.
  RecordingContext(const PLMCfgEeExpressionContext& in_ctx, const PLMCfgXMLV2IModelerContext* in_pModelerCtx)
      : m_ctx(in_ctx), m_pModelerCtx(in_pModelerCtx) {}
  // Defined below the class, because the description needs the size of the complete class and the
  // create function that the macro makes for it.
  static const ORXClassDescription& ClassDescription();
  // One entry for each recorded addition, in call order: the kind and the list size, such as
  // "models 1".
  std::vector<std::string> m_calls;
  // The answer of every recorded addition; a test sets it to a failure to see whether the reader
  // goes on.
  HRESULT m_answer = S_OK;

  // Methods that the test does not expect to be called answer E_NOTIMPL and leave no entry in
  // m_calls.
  HRESULT Init(const ORXListPtrORXICfgDictionary&, const ORXRawCollint*) override { return E_NOTIMPL; }
  HRESULT AddFilterableEff(const ORXICfgFilterable&) override { return E_NOTIMPL; }
  HRESULT AddChange(const ORXICfgChangeApplicability&, NAMEDEFF_MODE) override { return E_NOTIMPL; }
  HRESULT ActivateDate() override { return E_NOTIMPL; }
  HRESULT AddDWS(const ORXICfgDWSHistory&) override { return E_NOTIMPL; }
  HRESULT AddElements(const ORXListPtrORXBaseUnknown&, NAMEDEFF_MODE) override { return E_NOTIMPL; }
  HRESULT AddElements(const ORXListPtrORXICfgDictionary& in_list) override { return Record("models", in_list.Size()); }
  HRESULT AddElements(const ORXListPtrORXICfgPLMEntity& in_list, NAMEDEFF_MODE) override {
    return Record("criteria", in_list.Size());
  }
  HRESULT AddElements(const ORXListPtrORXICfgFilterable& in_list, NAMEDEFF_MODE) override {
    return Record("inherited", in_list.Size());
  }
  HRESULT AddElement(const ORXICfgDictionary&) override { return E_NOTIMPL; }
  HRESULT GetEEObjectForPCCObject(const ORXBaseUnknown&, PLMCfgInObject*&) const override { return E_NOTIMPL; }
  HRESULT GetPCCObjectForEEObject(const PLMCfgInObject&, IUnknown*&) const override { return E_NOTIMPL; }
  // Lends the pointer given to the constructor; the test still deletes it at its end.
  HRESULT GetModelerContextForEeEngine(const PLMCfgXMLV2IModelerContext*& out_pContext) override {
    out_pContext = m_pModelerCtx;
    return S_OK;
  }
  const PLMCfgEeExpressionContext& GetEeExpressionContext() const override { return m_ctx; }
  HRESULT SetDictionaries(const ORXPLMID&, const ORXListPtrORXICfgDictionary&) override { return E_NOTIMPL; }
  HRESULT GetDictionaries(ORXListPtrORXICfgDictionary&) const override { return E_NOTIMPL; }
  HRESULT GetDictionaries(const ORXPLMID&, ORXListPtrORXICfgDictionary&) const override { return E_NOTIMPL; }

private:
  // The call is noted before it is answered, so an addition that fails shows up in m_calls too.
  HRESULT Record(const char* in_what, int in_size) {
    m_calls.push_back(std::string(in_what) + " " + std::to_string(in_size));
    return m_answer;
  }
  const PLMCfgEeExpressionContext& m_ctx;
  const PLMCfgXMLV2IModelerContext* m_pModelerCtx;
};
// Makes the create function that the interface table below names, so it has to come before the
// table.
ORX_DEFINE_CREATE_BOA(ORXICfgModelerToEngineContext, RecordingContext)
const ORXInterfaceEntry s_interfaces[] = {
    ORX_INTERFACE_ENTRY(ORXICfgModelerToEngineContext, CreateBOAORXICfgModelerToEngineContextRecordingContext)};
const ORXClassDescription s_class = {"RecordingContext", ORXTypeOfClass_Implementation,
                                     &ORXICfgModelerToEngineContext::MetaObject, "ORXnull", "tests",
                                     sizeof(RecordingContext), s_interfaces, 1, nullptr};
const ORXClassDescription& RecordingContext::ClassDescription() { return s_class; }

// Builds the engine context from the change's own text, wraps it in a RecordingContext and lets
// the change's private expression read itself there three times: with success, with a failing
// addition, and with no text. The recorded calls show what the expression asked for and in which
// order.
TEST(ORXCfgMemPrivateExpression, FeedsItsDependenciesThenReadsItsTextInTheContext) {
  auto session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel* car = nullptr;
  ASSERT_EQ(session->LoadModelXML(R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Car" Id="00000000-0000-0000-0000-000000000001">
  <Feature Name="Color" Id="00000000-0000-0000-0000-000000000010" Exclusive="true">
    <Option Name="Red" Id="00000000-0000-0000-0000-000000000011"/>
  </Feature>
  <SerialSeries Type="ProductState">
    <Revision Name="Car" Revision="A" Id="00000000-0000-0000-0000-000000000031"/>
  </SerialSeries>
</ModelDictionary>)", car),
            S_OK);
  ORXCfgMemChange* change = nullptr;
  ASSERT_EQ(session->AddChange("ECO-1", ORXPLMID("plm:eco-1"), ORXICfgChangeApplicability::OFFICIALIZED, change), S_OK);
  ORXCfgMemExpressionContent& content = change->m_pApplicability->m_expression;
  // The lists are filled by hand with one model and one criterion, and nothing is inherited. These
  // sizes come back below as "models 1", "criteria 1" and "inherited 0".
  content.m_models.push_back(car);
  content.m_criteria.push_back(car->m_features[0]);
  // The text refers to the model, the feature and the option by name, so the names must match
  // those in the dictionary loaded above.
  content.m_xml =
      "<ChangeExpression><Context HolderType=\"Model\" HolderName=\"Car\"><Feature Type=\"ConfigFeature\" "
      "Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Red\"/></Feature></Context></ChangeExpression>";
  session->Activate();

  // The engine context of the session's model, from the second road.
  ORXListValORXUnicodeString texts;
  texts.Append(content.m_xml);
  ORXCfgExpressionContext records;
  ASSERT_EQ(ORXCfgModelXMLServices::GetExpressionContext(texts, records), S_OK);
  PLMCfgEeExpressionContext* pCtx = nullptr;
  PLMCfgXMLV2IModelerContext* pModelerCtx = nullptr;
  PLMCfgXMLV2ParserError error;
  // Collects the engine objects made while the context is built; the test deletes them through
  // this set at the end.
  PLMCfgInSet created(PLMCfgInObject::sType());
  ASSERT_EQ(ORXCfgExpressionKernelServices::BuildEngineExpressionContext(records, pCtx, error, created, pModelerCtx, 1),
            S_OK);
  {
    // The inner block makes ctx and the expression go before the engine contexts are deleted,
    // since ctx refers to *pCtx.
    auto ctx = ORXRefPtr<RecordingContext>::Adopt(new RecordingContext(*pCtx, pModelerCtx));
    ORXICfgPrivateExpression* p = nullptr;
    ASSERT_EQ(change->m_pApplicability->GetPrivateExpression(CfgDomain_ConfigChange, p, nullptr, nullptr, 2), S_OK);
    auto expression = ORXRefPtr<ORXICfgPrivateExpression>::Adopt(p);
    // A named pointer, because GetEeExpression takes the context by reference; the same one serves
    // all three reads.
    ORXICfgModelerToEngineContext* inout = ctx.get();
    PLMCfgEeExpression* ee = nullptr;
    ASSERT_EQ(expression->GetEeExpression(inout, ee), S_OK);
    ASSERT_NE(ee, nullptr);
    EXPECT_NE(PLMCfgEeChangeExpression::cast(ee), nullptr);
    // The engine expression belongs to the caller and is not reference counted here, so it is
    // deleted by hand.
    delete ee;
    // Models come first, then inherited filterables, then criteria. The empty list of inherited
    // filterables is handed over as well, with size 0, rather than skipped.
    EXPECT_EQ(ctx->m_calls, (std::vector<std::string>{"models 1", "inherited 0", "criteria 1"}));

    // The first addition that fails ends the read.
    ctx->m_calls.clear();
    // Every addition now fails, but only the first is reached: m_calls ends with "models 1", and
    // the code of the context comes back unchanged.
    ctx->m_answer = E_ACCESSDENIED;
    ee = nullptr;
    EXPECT_EQ(expression->GetEeExpression(inout, ee), E_ACCESSDENIED);
    EXPECT_EQ(ee, nullptr);
    EXPECT_EQ(ctx->m_calls, (std::vector<std::string>{"models 1"}));

    // Without a text there is nothing to read.
    ctx->m_answer = S_OK;
    // The text is cleared on the owner after the expression was handed out, and the expression
    // notices. It reads the owner's current text at each call instead of keeping its own.
    content.m_xml = ORXUnicodeString();
    EXPECT_EQ(expression->GetEeExpression(inout, ee), S_FALSE);
    EXPECT_EQ(ee, nullptr);
  }
  // Nothing uses the engine objects any more once the block above has ended, so they can go, and
  // the two contexts after them.
  created.DeleteAll();
  delete pCtx;
  delete pModelerCtx;
}

}  // namespace
