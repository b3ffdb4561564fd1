// Criteria of multi-model expressions: global and per-model criteria set,
// replaced, removed and cloned, with the records' ownership.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "EngineTestModels.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeSemanticServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"

using namespace engine_test;

namespace {

// Follows one expression through its life and compares its text form after the changes, which
// shows the contents and the order of the models at once.
TEST(PLMCfgEeMultiModelExpression, SetReplaceRemoveAndClone) {
  TwoModels m;
  PLMCfgEeChangeExpression expr;
  EXPECT_EQ(expr.toString(), S("Change{empty}"));
  PLMCfgEeNodeRef global;
  EXPECT_EQ(expr.getGlobalCriteria(global), S_FALSE);
  EXPECT_TRUE(global.IsNull());
  // An empty handle cannot be set as global criteria; removing them is the job of
  // deleteGlobalCriteria.
  EXPECT_EQ(expr.setGlobalCriteria(PLMCfgEeNodeRef()), E_INVALIDARG);

  ASSERT_EQ(expr.setGlobalCriteria(m.OptionLeaf(G_RED)), S_OK);
  ASSERT_EQ(expr.setModelCriteria(*m.bike, m.OptionLeaf(G_RADIO)), S_OK);
  ASSERT_EQ(expr.setModelCriteria(*m.car, m.OptionLeaf(G_PETROL)), S_OK);
  // Replacing Bike's criteria keeps the order of the models.
  auto* replacement = new PLMCfgEeMultiModelExpression::ModelCriteria(m.bike, m.OptionLeaf(G_RACK));
  // The record is taken over and the caller's pointer set to null, so the caller cannot delete it
  // a second time. The record it replaces is freed by the expression.
  ASSERT_EQ(expr.setModelCriteria(replacement), S_OK);
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(expr.toString(), S("Change{global: Color:Red; Bike: Extras:Rack; Car: Engine:Petrol}"));

  // A clone is deep: changing the original leaves it alone.
  std::unique_ptr<PLMCfgEeExpression> copy(expr.clone());
  ASSERT_NE(PLMCfgEeChangeExpression::cast(copy.get()), nullptr);
  auto* copied = static_cast<PLMCfgEeChangeExpression*>(copy.get());
  // Different node addresses with equal content prove a copy, where a shared node would have
  // passed the isSameAs check alone.
  EXPECT_NE(copied->getModelCriteria(*m.bike)->getCriteria().getNode(),
            expr.getModelCriteria(*m.bike)->getCriteria().getNode());
  EXPECT_TRUE(copied->getModelCriteria(*m.bike)->getCriteria()->isSameAs(*expr.getModelCriteria(*m.bike)->getCriteria()));

  PLMCfgEeMultiModelExpression::ModelCriteria* removed = nullptr;
  ASSERT_EQ(expr.removeModelCriteria(*m.bike, removed), S_OK);
  // Removal hands the record to the caller, who must delete it. The unique_ptr keeps it safe from
  // the second removal below, which sets the raw pointer to null.
  std::unique_ptr<PLMCfgEeMultiModelExpression::ModelCriteria> owned(removed);
  EXPECT_EQ(removed->getModel(), m.bike);
  EXPECT_EQ(expr.removeModelCriteria(*m.bike, removed), S_FALSE);
  EXPECT_EQ(removed, nullptr);
  EXPECT_EQ(expr.deleteGlobalCriteria(), S_OK);
  EXPECT_EQ(expr.deleteGlobalCriteria(), S_FALSE);
  EXPECT_EQ(expr.toString(), S("Change{Car: Engine:Petrol}"));
  // The clone still has the global criteria and Bike's criteria, which the original has lost by
  // now.
  EXPECT_EQ(copied->toString(), S("Change{global: Color:Red; Bike: Extras:Rack; Car: Engine:Petrol}"));

  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  ASSERT_EQ(copied->getContextDictionaries(dicos), S_OK);
  EXPECT_EQ(dicos.GetLength(), 2);
  EXPECT_TRUE(dicos.Contains(m.bike) && dicos.Contains(m.car));
}

// A record is taken over even when the call fails: it is deleted and the pointer set to null. The
// same call also has to cope with a null record.
TEST(PLMCfgEeMultiModelExpression, RefusedRecordsAreDeleted) {
  TwoModels m;
  PLMCfgEeEffectivityExpression expr;
  struct Row {
    const char* what;
    PLMCfgEeMultiModelExpression::ModelCriteria* record;
  } rows[] = {
      {"no model", new PLMCfgEeMultiModelExpression::ModelCriteria(nullptr, PLMCfgEeNodeRef(new PLMCfgEeTrue))},
      {"no criteria", new PLMCfgEeMultiModelExpression::ModelCriteria(m.bike, PLMCfgEeNodeRef())},
      {"null record", nullptr},
  };
  for (Row& row : rows) {
    EXPECT_EQ(expr.setModelCriteria(row.record), E_INVALIDARG) << row.what;
    EXPECT_EQ(row.record, nullptr) << row.what;
  }
  EXPECT_FALSE(expr.hasModelCriteria());

  // More models than allowed.
  std::vector<std::unique_ptr<PLMCfgEeModelDico>> models;
  // The limit is read from the class, so the test follows it if it changes. The loop runs once
  // more than allowed, and only the last round, with i equal to max, must fail.
  const unsigned int max = PLMCfgEeMultiModelExpression::getMaximumModelCriteriaNumberAllowed();
  for (unsigned int i = 0; i <= max; ++i) {
    // The models share one name and one GUID and still count separately, so the expression tells
    // models apart by object. They are declared after the expression and die before it; its
    // destructor must not touch them.
    models.emplace_back(new PLMCfgEeModelDico(S("M"), Guid(1)));
    HRESULT hr = expr.setModelCriteria(*models.back(), PLMCfgEeNodeRef(new PLMCfgEeTrue));
    EXPECT_EQ(hr, i < max ? S_OK : E_CFG_TOO_MANY_MODELS) << i;
  }
  EXPECT_EQ(expr.getAllModelCriteria().size(), max);
}

// Two clean-ups that treat records differently: deleteExplicitFalseModelCriteria removes the whole
// record, while deleteInheritedCriteria rewrites the criteria and keeps the record, even if the
// result is FALSE. Each answers S_FALSE when it finds nothing to change.
TEST(PLMCfgEeMultiModelExpression, ExplicitFalseAndInheritedCriteriaAreDropped) {
  TwoModels m;
  PLMCfgEeEffectivityExpression expr;
  expr.setModelCriteria(*m.bike, PLMCfgEeNodeRef(new PLMCfgEeFalse));
  expr.setModelCriteria(*m.car, PLMCfgEeNodeRef(new PLMCfgEeNot(PLMCfgEeNodeRef(new PLMCfgEeFalse))));
  EXPECT_EQ(expr.deleteExplicitFalseModelCriteria(), S_OK);
  EXPECT_FALSE(expr.hasModelCriteria(*m.bike));
  EXPECT_TRUE(expr.hasModelCriteria(*m.car));  // NOT FALSE is not the node FALSE
  EXPECT_EQ(expr.deleteExplicitFalseModelCriteria(), S_FALSE);

  // Inherited references become TRUE and fold away; others stay.
  PLMCfgEeNodeRef filt(new PLMCfgEeNamedEffNode(*m.filt1));
  PLMCfgEeNodeRef change(new PLMCfgEeNamedEffNode(*m.ca1));
  struct Row {
    const char* what;
    PLMCfgEeNodeRef criteria;
    const char* after;
    HRESULT hr;
  } rows[] = {
      {"conjunct", PLMCfgEeNodeRef(new PLMCfgEeAnd(filt, m.OptionLeaf(G_RED))), "Color:Red", S_OK},
      {"disjunct", PLMCfgEeNodeRef(new PLMCfgEeOr(filt, m.OptionLeaf(G_RED))), "TRUE", S_OK},
      {"negated", PLMCfgEeNodeRef(new PLMCfgEeNot(filt)), "FALSE", S_OK},
      {"alone", filt, "TRUE", S_OK},
      {"a change stays", PLMCfgEeNodeRef(new PLMCfgEeAnd(change, m.OptionLeaf(G_RED))), "(@CA1 AND Color:Red)",
       S_FALSE},
  };
  // With the reference read as TRUE, TRUE AND Red gives Red, TRUE OR Red gives TRUE and NOT TRUE
  // gives FALSE. The last row has a reference to a change, which is not inherited, so nothing
  // folds.
  for (Row& row : rows) {
    PLMCfgEeChangeExpression e;
    e.setModelCriteria(*m.bike, row.criteria);
    EXPECT_EQ(e.deleteInheritedCriteria(), row.hr) << row.what;
    EXPECT_EQ(e.getModelCriteria(*m.bike)->getCriteria().toString(), S(row.after)) << row.what;
  }
}

// getAllModelCriteria hands out the records themselves: a record whose
// criteria a caller cleared means TRUE for its model, for every walker.
TEST(PLMCfgEeMultiModelExpression, ClearedRecordCriteriaMeanTrue) {
  TwoModels m;
  // Works on a const expression because the list holds pointers to records that can themselves be
  // changed. The index follows the order in which the models were set.
  auto Clear = [](const PLMCfgEeMultiModelExpression& e, size_t i) {
    e.getAllModelCriteria()[i]->setCriteria(PLMCfgEeNodeRef());
  };
  // Builds a fresh expression for each check, as several of the calls tested change it in place.
  // The caller, or the map it is put in, owns the result.
  auto Make = [&]() {
    auto* e = new PLMCfgEeChangeExpression;
    e->setModelCriteria(*m.bike, m.OptionLeaf(G_RADIO));
    e->setModelCriteria(*m.car, PLMCfgEeNodeRef(new PLMCfgEeFalse));
    Clear(*e, 0);
    return e;
  };
  std::unique_ptr<PLMCfgEeChangeExpression> expr(Make());
  EXPECT_EQ(expr->toString(), S("Change{Bike: TRUE; Car: FALSE}"));
  std::unique_ptr<PLMCfgEeExpression> copy(expr->clone());
  EXPECT_EQ(copy->toString(), S("Change{Bike: TRUE; Car: FALSE}"));
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  EXPECT_EQ(expr->getContextDictionaries(dicos), S_OK);
  EXPECT_EQ(dicos.GetLength(), 2);
  EXPECT_EQ(expr->deleteInheritedCriteria(), S_FALSE);
  EXPECT_EQ(expr->deleteExplicitFalseModelCriteria(), S_OK);  // Car goes, Bike stays
  EXPECT_EQ(expr->toString(), S("Change{Bike: TRUE}"));

  // The binary form stores TRUE for the cleared record.
  {
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(2), Make()), S_OK);
    PLMCfgBinaryExprData data;
    PLMCfgBioBufferOut out;
    // The result is kept and checked only after DeleteAll, so that a failed write does not leave
    // the test before the expression in the map is freed.
    HRESULT hr = PLMCfgBinaryExprParser::Write(map, data, out, 1);
    map.DeleteAll();
    ASSERT_EQ(hr, S_OK);
    PLMCfgBinaryExprData in;
    in.m_pBinaryExpression = new PLMCfgBioBuffer(out.GetData(), out.GetSize());
    // Read gets no context of its own; this call is where the context enters the data, and so it
    // comes before Read.
    in.createVolatileCriteriaList(m.ctx);
    PLMCfgInMap* read = nullptr;
    ASSERT_EQ(PLMCfgBinaryExprParser::Read(in, read), S_OK);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetLength(), 1);
    EXPECT_EQ(read->begin()->value->toString(), S("Change{Bike: TRUE; Car: FALSE}"));
    // Two steps are needed: DeleteAll frees the entries, and delete frees the map that Read
    // allocated.
    read->DeleteAll();
    delete read;
  }

  // The semantic services read it as TRUE, also through a reference.
  std::unique_ptr<PLMCfgEeChangeExpression> simplified(Make());
  EXPECT_EQ(PLMCfgEeSemanticServices::Simplify(*simplified), S_OK);
  EXPECT_EQ(simplified->getModelCriteria(*m.bike)->getCriteria().toString(), S("TRUE"));
  std::unique_ptr<PLMCfgEeChangeExpression> developed(Make());
  EXPECT_EQ(PLMCfgEeSemanticServices::Develop(*developed), S_OK);
  EXPECT_EQ(developed->getModelCriteria(*m.bike)->getCriteria().toString(), S("TRUE"));

  Clear(*PLMCfgEeMultiModelExpression::cast(m.ca1->getExpr()), 0);  // CA1 = {Bike: Red}, cleared
  PLMCfgEeChangeExpression refs;
  refs.setModelCriteria(*m.bike, PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*m.ca1)));
  refs.setModelCriteria(*m.car, PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*m.ca1)));
  // CA1 now means TRUE on Bike, so the reference there becomes TRUE. CA1 has no criteria for Car,
  // so the same reference under Car becomes FALSE.
  EXPECT_EQ(PLMCfgEeSemanticServices::SubstituteReferencedEffsByCriteria(refs), S_OK);
  EXPECT_EQ(refs.toString(), S("Change{Bike: TRUE; Car: FALSE}"));
  // The current view applies CA1 (officialized): Radio OR TRUE on Bike.
  PLMCfgEeEffectivityExpression eff;
  eff.setModelCriteria(*m.bike, m.OptionLeaf(G_RADIO));
  PLMCfgEePredefEff* change = m.ca1;
  ASSERT_EQ(eff.addOperation(PLMCfgEeExpressionOperation::EXTEND, change, 0), S_OK);
  PLMCfgInSet none(PLMCfgEeModelDico::sType());
  ASSERT_EQ(eff.transformToView(1, none, nullptr), S_OK);
  EXPECT_EQ(eff.getModelCriteria(*m.bike)->getCriteria().toString(), S("TRUE"));
}

// An allocation failure while the binary form of criteria is written or read
// is reported as E_OUTOFMEMORY and hands nothing out. The failure is forced
// by caller objects that throw std::bad_alloc when they are walked.
struct StarvedTrue : PLMCfgEeTrue {
  // Throws as soon as a walker asks the node for its kind, which puts the failure in the middle of
  // the work without a real lack of memory.
  Kind getKind() const override { throw std::bad_alloc(); }
};
// The switch lets the model behave normally while it is built and put into a list; only after that
// does asking for its type throw.
struct StarvedModel : PLMCfgEeModelDico {
  using PLMCfgEeModelDico::PLMCfgEeModelDico;
  bool starving = false;
  PLMCfgInObjectTypeClass* dType() const override {
    if (starving) throw std::bad_alloc();
    return PLMCfgEeModelDico::dType();
  }
};

// Needs a good binary form first, so that the later read fails because of the model alone and not
// because of bad bytes. That form is written before the failing node joins the same expression.
TEST(PLMCfgEeMultiModelExpression, OutOfMemoryInTheBinaryFormIsReported) {
  TwoModels m;
  PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
  auto* expr = new PLMCfgEeChangeExpression;
  expr->setModelCriteria(*m.bike, m.OptionLeaf(G_RADIO));
  ASSERT_EQ(map.Put(PLMCfgInIntHolder(2), expr), S_OK);
  PLMCfgBinaryExprData unused;
  PLMCfgBioBufferOut good;
  ASSERT_EQ(PLMCfgBinaryExprParser::Write(map, unused, good, 1), S_OK);

  // The expression is already in the map, which holds the pointer, so the second write meets the
  // new criteria without another Put.
  expr->setModelCriteria(*m.car, PLMCfgEeNodeRef(new StarvedTrue));
  PLMCfgBioBufferOut out;
  EXPECT_EQ(PLMCfgBinaryExprParser::Write(map, unused, out, 1), E_OUTOFMEMORY);
  // A failed write must not leave a partly filled buffer behind.
  EXPECT_EQ(out.GetSize(), 0u);
  map.DeleteAll();

  StarvedModel starved(S("Starved"), Guid(200));
  PLMCfgBinaryExprData data;
  data.m_pBinaryExpression = new PLMCfgBioBuffer(good.GetData(), good.GetSize());
  data.createVolatileCriteriaList(m.ctx);
  ASSERT_EQ(data.getListCriteriaEeModel().PutBack(&starved), S_OK);
  // Switched on only after PutBack, which has to succeed.
  starved.starving = true;
  PLMCfgInMap* read = nullptr;
  EXPECT_EQ(PLMCfgBinaryExprParser::Read(data, read), E_OUTOFMEMORY);
  EXPECT_EQ(read, nullptr);
  PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
  // The second form of Read must keep the same promise and also leave the status as it was passed
  // in.
  EXPECT_EQ(PLMCfgBinaryExprParser::Read(data, read, status, 0, -2), E_OUTOFMEMORY);
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(status, PLMCfgBinaryExprParser::NotClassified);
  // Switched off before Remove and the clean-up at the end of the test, so that asking the model
  // for its type no longer throws there.
  starved.starving = false;
  data.getListCriteriaEeModel().Remove(&starved);
}

}  // namespace
