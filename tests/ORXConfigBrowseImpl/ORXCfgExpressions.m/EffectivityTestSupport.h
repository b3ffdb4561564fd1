#pragma once
// Shared pieces of the effectivity-expression tests: an in-memory session
// with the car model, transactions and contexts on it, engine expressions
// read from XML inside a context, their compiled binaries and the decision
// core's verdict on two of them, and a context that can be told to fail.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgModelerToEngineContext.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXRefPtr.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2ParserError.h"

namespace eff_test {

inline const char* const kChannel = "ORXCfgEffectivityExpression";

inline const char* const kCarXml = R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Car" Id="00000000-0000-0000-0000-000000000001">
  <Feature Name="Color" Id="00000000-0000-0000-0000-000000000010" Exclusive="true">
    <Option Name="Red" Id="00000000-0000-0000-0000-000000000011"/>
    <Option Name="Blue" Id="00000000-0000-0000-0000-000000000012"/>
  </Feature>
  <SerialSeries Type="ProductState">
    <Revision Name="Car" Revision="A" Id="00000000-0000-0000-0000-000000000031"/>
    <Revision Name="Car" Revision="B" Id="00000000-0000-0000-0000-000000000032"/>
    <Revision Name="Car" Revision="C" Id="00000000-0000-0000-0000-000000000033"/>
  </SerialSeries>
</ModelDictionary>)";

inline const char* const kRed =
    "<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Red\"/></Feature>";
inline const char* const kBlue =
    "<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Blue\"/></Feature>";
inline const char* const kStatesAToB =
    "<SerialSeries Type=\"ProductState\" Name=\"Car\"><Range From=\"Car\" FromRevision=\"A\" To=\"Car\" "
    "ToRevision=\"B\"/></SerialSeries>";

// An effectivity of the domain whose car criteria are in_body.
inline std::string OnCar(int in_domain, const std::string& in_body) {
  return "<EffectivityExpression xmlns=\"urn:orx:cfg:xml:v2\" Domain=\"" + std::to_string(in_domain) +
         "\"><Context HolderType=\"Model\" HolderName=\"Car\">" + in_body + "</Context></EffectivityExpression>";
}
inline std::string And(const std::string& a, const std::string& b) { return "<And>" + a + b + "</And>"; }

// The count of an object's references.
inline unsigned long Count(ORXBaseUnknown* in_p) {
  in_p->AddRef();
  return in_p->Release();
}

// A modeler-to-engine context that can be told to fail: a look-up of one
// modeler object answers lookupRc (S_FALSE: unpaired) or pairs it with
// pairedWith; the loading of one kind of list answers addRc.
class ContextDouble : public ORXCfgModelerToEngineContext {
public:
  HRESULT GetEEObjectForPCCObject(const ORXBaseUnknown& in_object, PLMCfgInObject*& out_pEEObject) const override {
    if (Identity(in_object) == failLookupOf) {
      if (pairedWith) {
        out_pEEObject = pairedWith;
        return S_OK;
      }
      out_pEEObject = nullptr;
      return lookupRc;
    }
    return ORXCfgModelerToEngineContext::GetEEObjectForPCCObject(in_object, out_pEEObject);
  }
  HRESULT GetPCCObjectForEEObject(const PLMCfgInObject& in_object, IUnknown*& out_pObject) const override {
    if (failReverse) return E_ACCESSDENIED;
    return ORXCfgModelerToEngineContext::GetPCCObjectForEEObject(in_object, out_pObject);
  }
  HRESULT AddElements(const ORXListPtrORXICfgDictionary& in_list) override {
    if (failAdd == "dictionaries" || failAdd == "nothing") return addRc;
    return ORXCfgModelerToEngineContext::AddElements(in_list);
  }
  HRESULT AddElements(const ORXListPtrORXICfgPLMEntity& in_list, NAMEDEFF_MODE in_mode) override {
    if ((failAdd == "entities" && in_list.Size() >= failEntitiesOfSize) || failAdd == "nothing") return addRc;
    return ORXCfgModelerToEngineContext::AddElements(in_list, in_mode);
  }
  HRESULT AddElements(const ORXListPtrORXICfgFilterable& in_list, NAMEDEFF_MODE in_mode) override {
    if (failAdd == "filterables" || failAdd == "nothing") return addRc;
    return ORXCfgModelerToEngineContext::AddElements(in_list, in_mode);
  }
  using ORXCfgModelerToEngineContext::AddElements;

  static const ORXBaseUnknown* Identity(const ORXBaseUnknown& in_object) {
    void* p = nullptr;
    const_cast<ORXBaseUnknown&>(in_object).QueryInterface(IID_ORXBaseUnknown, &p);
    if (p) static_cast<ORXBaseUnknown*>(p)->Release();
    return static_cast<const ORXBaseUnknown*>(p);
  }

  const ORXBaseUnknown* failLookupOf = nullptr;
  HRESULT lookupRc = S_FALSE;
  PLMCfgInObject* pairedWith = nullptr;
  bool failReverse = false;
  // "dictionaries", "entities", "filterables": that loading answers addRc;
  // "nothing": every loading answers addRc and adds nothing.
  std::string failAdd;
  int failEntitiesOfSize = 0;
  HRESULT addRc = E_ACCESSDENIED;
};

// The session with the car loaded and active. At the end every modeler
// object holds the references it held at the start.
class EffectivityFixture : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(session->LoadModelXML(kCarXml, car), S_OK);
    session->Activate();
    for (ORXCfgMemObject* object : session->Objects()) start[object] = object->RefCount();
  }
  void TearDown() override {
    for (ORXCfgMemObject* object : session->Objects())
      EXPECT_EQ(object->RefCount(), start.count(object) ? start[object] : 1u) << object->MemClassName() << " " << object->Name().str();
  }

  // A transaction on the car (a modeler-to-engine context).
  ORXRefPtr<ORXICfgExpressionTransaction> CarTransaction() const {
    ORXListPtrORXICfgDictionary dicos;
    dicos.Append(car);
    return ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
        ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dicos, nullptr));
  }
  ORXRefPtr<ORXICfgModelerToEngineContext> ContextOf(ORXICfgExpressionTransaction& in_transaction) const {
    ORXRefPtr<ORXICfgModelerToEngineContext> context;
    EXPECT_EQ(in_transaction.QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(context)), S_OK);
    return context;
  }
  // A context double that already holds the car.
  ORXRefPtr<ContextDouble> CarDouble() const {
    ORXRefPtr<ContextDouble> context = ORXRefPtr<ContextDouble>::Adopt(new ContextDouble);
    ORXListPtrORXICfgDictionary dicos;
    dicos.Append(car);
    EXPECT_EQ(context->Init(dicos, nullptr), S_OK);
    return context;
  }
  // An effectivity of the domain, for engine view 3, holding the transaction's context when given.
  static ORXRefPtr<ORXCfgEffectivityExpression> Make(ORXCfgDiversityDomain in_domain,
                                                     const ORXICfgExpressionTransaction* in_pTransaction) {
    return ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
        new ORXCfgEffectivityExpression(in_domain, PLMCfgExpressionView_None, in_pTransaction));
  }

  // The engine expression of the text, read within the context.
  static std::unique_ptr<PLMCfgEeExpression> Parse(ORXICfgModelerToEngineContext& in_context, const std::string& in_xml) {
    const PLMCfgXMLV2IModelerContext* pCallback = nullptr;
    EXPECT_EQ(in_context.GetModelerContextForEeEngine(pCallback), S_OK);
    PLMCfgXMLV2ExpressionData data;
    PLMCfgXMLV2ParserError error;
    PLMCfgEeExpression* pExpr = nullptr;
    EXPECT_EQ(ORXCfgXMLExprParser::Read(ORXUnicodeString(in_xml), in_context.GetEeExpressionContext(), data, pCallback,
                                        pExpr, error, 0, 0, 1, 1),
              S_OK)
        << error.message.str() << " in " << in_xml;
    return std::unique_ptr<PLMCfgEeExpression>(pExpr);
  }
  // The compiled binary (engine view 3) of one expression under a domain, in the context.
  static ORXBinary Compiled(const ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expr,
                            int in_domain) {
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), nullptr);
    EXPECT_EQ(map.Put(PLMCfgInIntHolder(in_domain), const_cast<PLMCfgEeExpression*>(&in_expr)), S_OK);
    PLMCfgBioBufferOut out;
    PLMCfgInSet none(PLMCfgInObject::sType(), 0, 0.0);
    EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(map, in_context.GetEeExpressionContext(), out, none, 3),
              S_OK);
    map.RemoveAll();
    return ORXCfgTypesConversionServices::ConvertBinary(out);
  }
  // What the decision core says of two expressions of one domain: the same configurations.
  static bool SameMeaning(const ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_a,
                          const PLMCfgEeExpression& in_b, int in_domain) {
    unsigned char equal = 0;
    EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(Compiled(in_context, in_a, in_domain),
                                                          Compiled(in_context, in_b, in_domain),
                                                          PLMCfgComparisonMode_ValidConfigurations, equal),
              S_OK);
    return equal == 1;
  }

  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel* car = nullptr;
  std::map<ORXCfgMemObject*, unsigned long> start;
};

}  // namespace eff_test
