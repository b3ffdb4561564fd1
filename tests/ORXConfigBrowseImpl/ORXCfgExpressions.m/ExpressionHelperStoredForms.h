#pragma once
// Fixture of the expression helper's tests on stored forms: an in-memory
// session, a modeler-to-engine context fed with it, engine expressions built
// on the context's objects, and their stored forms (binary expression and
// dependencies record) written by the engine.
//
// The session: model Bike (plm:Bike) with the exclusive feature Color {Red,
// Blue}, the non-exclusive feature Extras {Radio, Rack} and product states
// A -> B -> C; model Car (plm:Car) with Color {Red, Blue} (the same options);
// the change CA1 (OFFICIALIZED) meaning Bike's Color:Red, the change CA2
// (REJECTED) meaning Bike's Extras:Rack.
//
// A record made by Store holds one reference per entry; the fixture resets
// every record it made before the context fixture checks the counts.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ModelerContextFixture.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionKernelServicesTestSupport.h"
#include "ORXCfgMemObjects.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgPLMEntity.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgCompiledBinaryParser.h"

namespace helper_test {

using kernel_test::OwnedMap;

// A binary expression and its dependencies record, as a store keeps them.
struct StoredForms {
  ORXBinary binary;
  ORXCfgDependencies dependencies;
};

class StoredFormsFixture : public ModelerContextFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(session->AddModel("Bike", ORXPLMID("plm:Bike"), bike), S_OK);
    ASSERT_EQ(session->AddModel("Car", ORXPLMID("plm:Car"), car), S_OK);
    ORXCfgMemFeature* color = nullptr;
    ASSERT_EQ(session->AddFeature(*bike, "Color", true, ORXPLMID("plm:Bike/Color", "plm:Color"), color), S_OK);
    ASSERT_EQ(session->AddOption(*color, "Red", ORXPLMID("plm:Red"), red), S_OK);
    ASSERT_EQ(session->AddOption(*color, "Blue", ORXPLMID("plm:Blue"), blue), S_OK);
    ORXCfgMemFeature* carColor = nullptr;
    ASSERT_EQ(session->AddFeature(*car, "Color", true, ORXPLMID("plm:Car/Color", "plm:Color"), carColor), S_OK);
    ASSERT_EQ(session->AddOption(*carColor, "Red", ORXPLMID("plm:Red"), red), S_OK);
    ASSERT_EQ(session->AddOption(*carColor, "Blue", ORXPLMID("plm:Blue"), blue), S_OK);
    ORXCfgMemFeature* extras = nullptr;
    ASSERT_EQ(session->AddFeature(*bike, "Extras", false, ORXPLMID("plm:Bike/Extras", "plm:Extras"), extras), S_OK);
    ASSERT_EQ(session->AddOption(*extras, "Radio", ORXPLMID("plm:Radio"), radio), S_OK);
    ASSERT_EQ(session->AddOption(*extras, "Rack", ORXPLMID("plm:Rack"), rack), S_OK);
    ASSERT_EQ(session->AddProductState(*bike, nullptr, "A", "1", ORXPLMID("plm:Bike/A"), stateA), S_OK);
    ASSERT_EQ(session->AddProductState(*bike, stateA, "B", "1", ORXPLMID("plm:Bike/B"), stateB), S_OK);
    ASSERT_EQ(session->AddProductState(*bike, stateB, "C", "1", ORXPLMID("plm:Bike/C"), stateC), S_OK);
    ca1 = Change("CA1", ORXICfgChangeApplicability::OFFICIALIZED, kernel_test::Opt("Color", "Red"), red);
    ca2 = Change("CA2", ORXICfgChangeApplicability::REJECTED, kernel_test::Opt("Extras", "Rack"), rack);
    session->Activate();

    ASSERT_EQ(context->AddElements(Dictionaries({bike, car})), S_OK);
    for (ORXCfgMemChange* change : {ca1, ca2})
      ASSERT_TRUE(SUCCEEDED(context->AddChange(*change, ORXICfgModelerToEngineContext::NAMEDEFF_FULL)));
  }

  void TearDown() override {
    for (auto& stored : m_stored) stored->dependencies.Reset();
    m_stored.clear();
    ModelerContextFixture::TearDown();
  }

  ORXCfgMemChange* Change(const char* in_name, ORXICfgChangeApplicability::PublicationStatus in_status,
                          const std::string& in_criteria, ORXCfgMemOption* in_option) {
    ORXCfgMemChange* change = nullptr;
    EXPECT_EQ(session->AddChange(in_name, ORXPLMID(std::string("plm:") + in_name), in_status, change), S_OK);
    ORXCfgMemExpressionContent& expression = change->m_pApplicability->m_expression;
    expression.m_xml = kernel_test::Eff(kernel_test::Ctx("Bike", in_criteria));
    expression.m_models = {bike};
    expression.m_criteria = {in_option};
    return change;
  }

  static ORXListPtrORXICfgDictionary Dictionaries(std::initializer_list<ORXCfgMemModel*> in_models) {
    ORXListPtrORXICfgDictionary list;
    for (ORXCfgMemModel* m : in_models) list.Append(static_cast<ORXICfgDictionary*>(m));
    return list;
  }

  // The engine counterpart of a session object in the fixture's context.
  template <typename T = PLMCfgInObject>
  T* Engine(ORXCfgMemObject& in_object) const {
    PLMCfgInObject* pEngine = nullptr;
    EXPECT_EQ(context->GetEEObjectForPCCObject(*in_object.Identity(), pEngine), S_OK) << in_object.Name().str();
    return T::cast(pEngine);
  }
  PLMCfgEeModelDico* Model(ORXCfgMemModel& in_model) const { return Engine<PLMCfgEeModelDico>(in_model); }
  PLMCfgEePredefEff* EngineChange(ORXCfgMemChange& in_change) const { return Engine<PLMCfgEePredefEff>(in_change); }

  PLMCfgEeNodeRef Leaf(ORXCfgMemOption& in_option) const {
    PLMCfgEeNodeRef node;
    EXPECT_EQ(PLMCfgEeOptionNode::Make(*Engine<PLMCfgEeDicoObject>(in_option), node), S_OK);
    return node;
  }
  // Product states from in_from on (to in_to when given).
  PLMCfgEeNodeRef States(ORXCfgMemProductState& in_from, ORXCfgMemProductState* in_to = nullptr) const {
    PLMCfgEeNodeRef node;
    EXPECT_EQ(PLMCfgEeSerialRangeNode::MakeRevisionRange(*Engine<PLMCfgEeSerialVarValue>(in_from),
                                                        in_to ? Engine<PLMCfgEeSerialVarValue>(*in_to) : nullptr, node),
              S_OK);
    return node;
  }
  static PLMCfgEeNodeRef And(const PLMCfgEeNodeRef& a, const PLMCfgEeNodeRef& b) {
    return PLMCfgEeNodeRef(new PLMCfgEeAnd(a, b));
  }
  static PLMCfgEeNodeRef Or(const PLMCfgEeNodeRef& a, const PLMCfgEeNodeRef& b) {
    return PLMCfgEeNodeRef(new PLMCfgEeOr(a, b));
  }

  // Engine expressions of each kind, for the caller to put into a map.
  std::unique_ptr<PLMCfgEeEffectivityExpression> Effectivity(ORXCfgMemModel& in_model, const PLMCfgEeNodeRef& in_criteria,
                                                             int in_domain = 2) const {
    auto expression = std::make_unique<PLMCfgEeEffectivityExpression>();
    expression->m_domain = in_domain;
    EXPECT_EQ(expression->setModelCriteria(*Model(in_model), in_criteria), S_OK);
    return expression;
  }
  std::unique_ptr<PLMCfgEeChangeExpression> ChangeExpression(ORXCfgMemModel& in_model,
                                                             const PLMCfgEeNodeRef& in_criteria) const {
    auto expression = std::make_unique<PLMCfgEeChangeExpression>();
    EXPECT_EQ(expression->setModelCriteria(*Model(in_model), in_criteria), S_OK);
    return expression;
  }
  std::unique_ptr<PLMCfgEeFilterExpression> Filter(ORXCfgMemModel& in_model, ORXCfgMemOption& in_option) const {
    auto expression = std::make_unique<PLMCfgEeFilterExpression>(Model(in_model));
    EXPECT_EQ(expression->selectOption(*Engine<PLMCfgEeDicoObject>(in_option), PLMCfgEeFilterExpression::SELECTED_BY_USER),
              S_OK);
    return expression;
  }

  // The stored forms of a map, written by the engine: the bytes, and the
  // record of the modeler objects of the nine lists it computed.
  StoredForms& Store(const PLMCfgInMap& in_map) {
    m_stored.push_back(std::make_unique<StoredForms>());
    StoredForms& stored = *m_stored.back();
    PLMCfgBinaryExprData data;
    EXPECT_EQ(PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(in_map, context->GetEeExpressionContext(), data, 0, 0),
              S_OK);
    PLMCfgBioBufferOut out;
    EXPECT_EQ(PLMCfgBinaryExprParser::Write(in_map, data, out, 1), S_OK);
    stored.binary = ORXCfgTypesConversionServices::ConvertBinary(out);
    ORXCfgDependencies& d = stored.dependencies;
    Fill(data.getListExprCriteria(), IID_ORXICfgPLMEntity, d.Criteria);
    Fill(data.getListExprCriteriaRule(), IID_ORXICfgPLMEntity, d.RuleCriteria);
    Fill(data.getListExprCriteriaDefault(), IID_ORXICfgPLMEntity, d.DefaultCriteria);
    Fill(data.getListExprCriteriaDismissed(), IID_ORXICfgPLMEntity, d.DismissedCriteria);
    Fill(data.getListExprCriteriaIncompatible(), IID_ORXICfgPLMEntity, d.IncompatibleCriteria);
    Fill(data.getListExprImpactingCriteria(), IID_ORXICfgPLMEntity, d.ImpactingCriteria);
    Fill(data.getListCriteriaEeModel(), IID_ORXICfgDictionary, d.Dictionaries);
    Fill(data.getListInheritedEffectivity(), IID_ORXICfgFilterable, d.InheritedEffectivities);
    Fill(data.getListInheritedEffectivityModel(), IID_ORXICfgDictionary, d.InheritedDictionaries);
    return stored;
  }
  // Stores one expression under one domain.
  StoredForms& Store(int in_domain, std::unique_ptr<PLMCfgEeExpression> in_expression) {
    OwnedMap map;
    EXPECT_EQ(map.Put(PLMCfgInIntHolder(in_domain), in_expression.release()), S_OK);
    return Store(map);
  }

  // The compiled binary of a map computed by the engine in the fixture's
  // context, for an engine view.
  ORXBinary Compiled(const PLMCfgInMap& in_map, int in_view) const {
    PLMCfgBioBufferOut out;
    PLMCfgInSet none(PLMCfgInObject::sType());
    EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(in_map, context->GetEeExpressionContext(), out,
                                                                     none, in_view),
              S_OK);
    return ORXCfgTypesConversionServices::ConvertBinary(out);
  }

  ORXCfgMemModel* bike = nullptr;
  ORXCfgMemModel* car = nullptr;
  ORXCfgMemOption *red = nullptr, *blue = nullptr, *radio = nullptr, *rack = nullptr;
  ORXCfgMemProductState *stateA = nullptr, *stateB = nullptr, *stateC = nullptr;
  ORXCfgMemChange *ca1 = nullptr, *ca2 = nullptr;

private:
  template <typename T>
  void Fill(const PLMCfgInList& in_engine, const IID& in_iid, ORXListPtr<T>& io_list) const {
    for (PLMCfgInObject* pEngine : in_engine) {
      IUnknown* pModeler = nullptr;
      ASSERT_EQ(context->GetPCCObjectForEEObject(*pEngine, pModeler), S_OK);
      void* pEntry = nullptr;
      ASSERT_EQ(pModeler->QueryInterface(in_iid, &pEntry), S_OK);
      io_list.Append(static_cast<T*>(pEntry));  // the query's reference is the entry's
    }
  }

  std::vector<std::unique_ptr<StoredForms>> m_stored;
};

// --- An independent oracle: compiled functions evaluated by enumeration --------

// A configuration of one model: the options it takes (their GUIDs).
struct Choice {
  PLMCfgInGuid model;
  std::set<PLMCfgInGuid> options;
};

inline bool Holds(const PLMCfgFltEffectivity& in_eff, const PLMCfgFltLiteral& in_literal, const Choice& in_choice) {
  const PLMCfgFltCriterion& criterion = in_eff.Criteria()[in_literal.criterion];
  switch (criterion.kind) {
    case PLMCfgFltCriterion::kExclusiveFeature:
      for (uint32_t index : in_literal.options)
        if (in_choice.options.count(criterion.values[index])) return true;
      return false;
    case PLMCfgFltCriterion::kFeature:
      return (in_choice.options.count(criterion.values[in_literal.option]) != 0) == in_literal.positive;
    default:
      ADD_FAILURE() << "criterion kind not used by these tests: " << int(criterion.kind);
      return false;
  }
}

// The function of the entry (domain, view) on the configuration; false
// when the binary holds no such entry.
inline bool Evaluate(const ORXBinary& in_compiled, int in_domain, int in_view, const Choice& in_choice) {
  std::unique_ptr<PLMCfgBioBuffer> buffer(ORXCfgTypesConversionServices::ConvertBinary(in_compiled, 0));
  PLMCfgInObject* pRead = nullptr;
  EXPECT_EQ(PLMCfgCompiledBinaryParser::Read(*buffer, pRead), S_OK);
  std::unique_ptr<PLMCfgInObject> read(pRead);
  const PLMCfgFltEffectivity* eff = PLMCfgFltEffectivity::cast(pRead);
  if (!eff) return false;
  const PLMCfgFltEntry* entry = eff->FindEntry(in_domain, in_view);
  if (!entry) return false;
  for (const PLMCfgFltCube& cube : entry->FunctionOf(in_choice.model)) {
    bool all = true;
    for (const PLMCfgFltLiteral& literal : cube) all = all && Holds(*eff, literal, in_choice);
    if (all) return true;
  }
  return false;
}

// The domains a compiled binary holds.
inline std::vector<int> CompiledDomains(const ORXBinary& in_compiled) {
  std::unique_ptr<PLMCfgBioBuffer> buffer(ORXCfgTypesConversionServices::ConvertBinary(in_compiled, 0));
  PLMCfgInObject* pRead = nullptr;
  if (FAILED(PLMCfgCompiledBinaryParser::Read(*buffer, pRead))) return {-1};
  std::unique_ptr<PLMCfgInObject> read(pRead);
  return PLMCfgFltEffectivity::cast(pRead)->GetDomains();
}

}  // namespace helper_test
