// The operation stacks of an effectivity: which applied changes each view
// lists, with their cut flags, in the list and vector forms, and the
// failures. Every reference taken is given back (the fixture checks the
// modeler objects' counts) and the engine expression read is deleted (LSan).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "EffectivityTestSupport.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgPrivateAttrAccess.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEePredefEff.h"

namespace {

using namespace eff_test;

using Op = PLMCfgEeExpressionOperation;

// The changes of a listing by name, and their flags ("T" for a cut).
struct Listing {
  std::vector<std::string> names;
  std::string flags;
  bool operator==(const Listing& o) const { return names == o.names && flags == o.flags; }
};
std::ostream& operator<<(std::ostream& os, const Listing& in_l) {
  for (const std::string& n : in_l.names) os << n << " ";
  return os << "[" << in_l.flags << "]";
}
Listing ListingOf(const ORXListPtrORXICfgPLMEntity& in_entities, const ORXListValORXBoolean& in_isCut) {
  Listing out;
  for (int i = 1; i <= in_entities.Size(); ++i) {
    ORXRefPtr<ORXICfgPrivateAttrAccess> attributes;
    EXPECT_EQ(in_entities[i]->QueryInterface(IID_ORXICfgPrivateAttrAccess, getter_AddRefs(attributes)), S_OK);
    ORXUnicodeString name;
    EXPECT_EQ(attributes->GetAttribute("name", name), S_OK);
    out.names.push_back(name.str());
  }
  for (int i = 1; i <= in_isCut.Size(); ++i) out.flags += in_isCut[i] == TRUE ? "T" : "F";
  return out;
}

struct Operation {
  Op::OperationKind kind;
  const char* change;
  unsigned char recordedRejected;
};
// Blue on the car, then these operations.
const std::vector<Operation> kFive = {{Op::EXTEND, "Officialized", 0},
                                      {Op::CUT, "Unpublished", 0},
                                      {Op::CONSTRAIN, "Rejected", 0},
                                      {Op::CUT, "Workspace", 0},
                                      {Op::EXTEND, "RecordedRejected", 1}};
const Listing kAllFive{{"Officialized", "Unpublished", "Rejected", "Workspace", "RecordedRejected"}, "FTFTF"};

class OperationStacks : public EffectivityFixture {
protected:
  void SetUp() override {
    EffectivityFixture::SetUp();
    MakeChange("Officialized", ORXICfgChangeApplicability::OFFICIALIZED);
    MakeChange("Unpublished", ORXICfgChangeApplicability::UNPUBLISHED);
    MakeChange("Rejected", ORXICfgChangeApplicability::REJECTED);
    MakeChange("RecordedRejected", ORXICfgChangeApplicability::UNPUBLISHED);
    ORXCfgMemDWSHistory* dws = nullptr;  // a named effectivity that is not defined
    ASSERT_EQ(session->AddDWSHistory("Workspace", ORXPLMID("plm:Workspace"), false, dws), S_OK);
    changes["Workspace"] = dws;
    for (ORXCfgMemObject* object : session->Objects()) start[object] = object->RefCount();
  }
  void MakeChange(const char* in_name, ORXICfgChangeApplicability::PublicationStatus in_status) {
    ORXCfgMemChange* change = nullptr;
    ASSERT_EQ(session->AddChange(in_name, ORXPLMID(std::string("plm:") + in_name), in_status, change), S_OK);
    ORXCfgMemExpressionContent& content = change->m_pApplicability->m_expression;
    content.m_models.push_back(car);
    content.m_xml = OnCar(CfgDomain_ConfigChange, kRed);
    changes[in_name] = change;
    memChanges[in_name] = change;
  }

  // Stores Blue on the car with the operations into a new effectivity of the
  // domain, through in_context; the effectivity holds the context when
  // in_holdIt, else it makes its own at its first read.
  ORXRefPtr<ORXCfgEffectivityExpression> Stored(ORXCfgDiversityDomain in_domain, const std::vector<Operation>& in_ops,
                                                ORXICfgModelerToEngineContext& in_context, bool in_holdIt = false) {
    std::unique_ptr<PLMCfgEeExpression> expr = Parse(in_context, OnCar(in_domain, kBlue));
    PLMCfgEeEffectivityExpression* pEff = PLMCfgEeEffectivityExpression::cast(expr.get());
    EXPECT_NE(pEff, nullptr);
    for (const Operation& op : in_ops) {
      ORXListPtrORXICfgPLMEntity one;
      one.Append(changes[op.change]);
      EXPECT_EQ(in_context.AddElements(one, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), S_OK) << op.change;
      PLMCfgInObject* pEngine = nullptr;
      EXPECT_EQ(in_context.GetEEObjectForPCCObject(*changes[op.change], pEngine), S_OK) << op.change;
      PLMCfgEePredefEff* pChange = PLMCfgEePredefEff::cast(pEngine);
      EXPECT_EQ(pEff->addOperation(op.kind, pChange, op.recordedRejected), S_OK) << op.change;
    }
    ORXRefPtr<ORXICfgExpressionTransaction> held;
    if (in_holdIt) {
      EXPECT_EQ(in_context.QueryInterface(IID_ORXICfgExpressionTransaction, getter_AddRefs(held)), S_OK);
    }
    ORXRefPtr<ORXCfgEffectivityExpression> effectivity = Make(in_domain, held.get());
    EXPECT_EQ(effectivity->SetEeExpression(in_context, *expr, CfgDomain_Unset), S_OK);
    return effectivity;
  }
  ORXRefPtr<ORXCfgEffectivityExpression> Stored(ORXCfgDiversityDomain in_domain, const std::vector<Operation>& in_ops) {
    ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
    return Stored(in_domain, in_ops, *ContextOf(*transaction));
  }

  // The three operations on one view: the list form, the applied changes
  // (through the interface) and the vector form, which must agree.
  struct Answers {
    HRESULT listRc, appliedRc, vectorRc;
    Listing list, applied;
    std::vector<Listing> stacks;
  };
  static Answers Ask(const ORXCfgEffectivityExpression& in_eff, int in_view) {
    const auto view = static_cast<ORXCfgEffectivityView>(in_view);
    Answers a;
    ORXCfgOwnedList<ORXICfgPLMEntity> entities, applied;
    ORXListValORXBoolean isCut, appliedCut;
    a.listRc = in_eff.GetOrderedStackOfOperationHandlers(view, entities.list, isCut);
    a.list = ListingOf(entities.list, isCut);
    const ORXICfgEffectivityExpression& itf = in_eff;
    a.appliedRc = itf.GetOrderedStackOfAppliedChanges(view, applied.list, appliedCut);
    a.applied = ListingOf(applied.list, appliedCut);
    std::vector<ORXListPtrORXICfgPLMEntity> stacks;
    std::vector<ORXListValORXBoolean> stackCuts;
    a.vectorRc = in_eff.GetOrderedStackOfOperationHandlers(view, stacks, stackCuts);
    EXPECT_EQ(stacks.size(), stackCuts.size());
    for (std::size_t s = 0; s < stacks.size() && s < stackCuts.size(); ++s) {
      a.stacks.push_back(ListingOf(stacks[s], stackCuts[s]));
      ORXCfgReleaseAll(stacks[s]);
    }
    return a;
  }

  std::map<std::string, ORXICfgPLMEntity*> changes;  // by name, the workspace included
  std::map<std::string, ORXCfgMemChange*> memChanges;
};

// Each view against the five operations, in configuration domains and out of
// them; the vector form gives the same one stack.
TEST_F(OperationStacks, EachViewListsItsChangesInStackOrderWithTheirCutFlags) {
  struct Row {
    ORXCfgDiversityDomain domain;
    int view;
    Listing expected;
  };
  const Row rows[] = {
      {CfgDomain_ConfigChange, CfgEffectivityView_Unset, kAllFive},
      {CfgDomain_ConfigChange, CfgEffectivityView_Source, kAllFive},
      {CfgDomain_ConfigChange, CfgEffectivityView_Current, {{"Unpublished", "Workspace"}, "TT"}},
      {CfgDomain_ConfigChange, CfgEffectivityView_Projected, {{"Workspace"}, "T"}},
      {CfgDomain_ConfigChange, 4, kAllFive},
      {CfgDomain_ConfigChange_Evolution, CfgEffectivityView_Current, {{"Unpublished", "Workspace"}, "TT"}},
      {CfgDomain_ConfigChange_Variant, CfgEffectivityView_Projected, {{"Workspace"}, "T"}},
      {CfgDomain_EngineeringActivation, CfgEffectivityView_Current, kAllFive},
      {CfgDomain_DWS, CfgEffectivityView_Projected, kAllFive},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("domain " + std::to_string(row.domain) + ", view " + std::to_string(row.view));
    const Answers a = Ask(*Stored(row.domain, kFive), row.view);
    EXPECT_EQ(a.listRc, S_OK);
    EXPECT_EQ(a.list, row.expected);
    EXPECT_EQ(a.appliedRc, S_OK);
    EXPECT_EQ(a.applied, row.expected);
    EXPECT_EQ(a.vectorRc, S_OK);
    EXPECT_EQ(a.stacks, std::vector<Listing>{row.expected});
  }
}

// No stack: S_FALSE and nothing in either form. A stack whose operations the
// view leaves out: the list form S_FALSE, the vector form S_OK with one empty pair.
TEST_F(OperationStacks, NoStackAndAStackThatListsNothing) {
  const Answers none = Ask(*Stored(CfgDomain_ConfigChange, {}), CfgEffectivityView_Source);
  EXPECT_EQ(none.listRc, S_FALSE);
  EXPECT_EQ(none.list, Listing{});
  EXPECT_EQ(none.appliedRc, S_FALSE);
  EXPECT_EQ(none.vectorRc, S_FALSE);
  EXPECT_TRUE(none.stacks.empty());

  CfgTraceCapture capture(kChannel);
  const Answers omitted =
      Ask(*Stored(CfgDomain_ConfigChange, {{Op::CUT, "Officialized", 0}, {Op::CUT, "Rejected", 0}}),
          CfgEffectivityView_Current);
  EXPECT_EQ(omitted.listRc, S_FALSE);
  EXPECT_EQ(omitted.list, Listing{});
  EXPECT_EQ(omitted.vectorRc, S_OK);
  EXPECT_EQ(omitted.stacks, std::vector<Listing>{Listing{}});
  std::vector<std::string> texts;
  for (const PLMCfgInTraceLine& line : capture.Of(kChannel)) texts.push_back(line.Text());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "The CA with rejected operations are ignored."), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "out_listOperationHandlers.Size () = 0"), texts.end());
}

// Each failure ends the query with its text; what the list form appended
// before it stays (aligned), the vector form drops the stack being walked.
// The caller's lists are emptied first, releasing what they held.
TEST_F(OperationStacks, FailuresKeepWhatWasListedBefore) {
  struct Row {
    const char* name;
    HRESULT rc;
    Listing list;
    const char* message;
  };
  // Both forms, each given lists that hold something; the last error of
  // each is the row's.
  const auto check = [](const Row& in_row, const ORXCfgEffectivityExpression& in_eff, ORXCfgMemChange* in_held) {
    {
      CfgTraceCapture capture;
      ORXCfgOwnedList<ORXICfgPLMEntity> entities;
      ORXListValORXBoolean isCut;
      entities.list.Append(in_held);
      in_held->AddRef();
      isCut.Append(TRUE);
      EXPECT_EQ(in_eff.GetOrderedStackOfOperationHandlers(CfgEffectivityView_Source, entities.list, isCut), in_row.rc)
          << in_row.name;
      EXPECT_EQ(ListingOf(entities.list, isCut), in_row.list) << in_row.name;
      const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
      EXPECT_EQ(errors.empty() ? "" : errors.back(), in_row.message) << in_row.name;
    }
    CfgTraceCapture capture;
    std::vector<ORXListPtrORXICfgPLMEntity> stacks(1);
    std::vector<ORXListValORXBoolean> stackCuts(2);
    EXPECT_EQ(in_eff.GetOrderedStackOfOperationHandlers(CfgEffectivityView_Source, stacks, stackCuts), in_row.rc)
        << in_row.name;
    EXPECT_TRUE(stacks.empty() && stackCuts.empty()) << in_row.name;
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    EXPECT_EQ(errors.empty() ? "" : errors.back(), in_row.message) << in_row.name;
  };
  ORXCfgMemChange* held = memChanges["Officialized"];

  // Nothing stored: the read gives no expression.
  check({"nothing stored", E_FAIL, {}, "ERROR: GetEeExpression returns a null pointer on EeExpression"},
        *Make(CfgDomain_ConfigChange, CarTransaction().get()), held);

  // The second listed change is no PLM entity: the first stays, once.
  {
    ORXRefPtr<ORXCfgEffectivityExpression> eff = Stored(CfgDomain_ConfigChange, kFive);
    memChanges["Unpublished"]->FailOn("QueryInterface:ORXICfgPLMEntity", E_NOINTERFACE);
    check({"no entity", E_FAIL, {{"Officialized"}, "F"}, "ERROR: Unable to convert retrieved object into CfgPLMEntity"},
          *eff, held);
    memChanges["Unpublished"]->ClearFailures();
  }

  // The held context pairs no modeler object with the change, or fails to feed.
  ORXRefPtr<ContextDouble> context = CarDouble();
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Stored(CfgDomain_ConfigChange, kFive, *context, true);
  context->failReverse = true;
  check({"unpaired", E_FAIL, {}, "ERROR: Unable to retrieve EePredefEff into ModelerToEngineContext"}, *eff, held);
  context->failReverse = false;
  context->failAdd = "entities";
  check({"read fails", E_ACCESSDENIED, {}, "ERROR: GetEeExpression FAILED"}, *eff, held);
}

}  // namespace
