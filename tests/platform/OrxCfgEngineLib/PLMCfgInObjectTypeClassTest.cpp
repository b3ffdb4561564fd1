/*
 * Checks the run-time type records that engine objects use for casting. Tables of object, target
 * record and expected answer are run through the generic cast, first on basic value and container
 * classes, then on dictionary objects, expressions and nodes. The casts offered by the classes
 * themselves are checked beside them. The remaining tests walk the parent links from a derived
 * record up to the root, and follow one record from its making to its deletion by an owner.
 */
#include <gtest/gtest.h>

#include "EngineTestModels.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInObjectPtr.h"
#include "PLMCfgInObjectTypeOwner.h"
#include "PLMCfgInString.h"

namespace {

// One expected cast. The object is borrowed, so whatever it points to must outlive the table;
// object and target may each be null, and both cases must be refused.
struct CastRow {
  const char* what;
  PLMCfgInObject* object;
  PLMCfgInObjectTypeClass* target;
  bool accepted;
};

TEST(PLMCfgInObjectTypeClass, CastsAlongTheHierarchy) {
  PLMCfgInObjectPtr objPtr;
  PLMCfgInIntHolder integer(3);
  PLMCfgInList list;
  const CastRow rows[] = {
      {"object ptr as itself", &objPtr, PLMCfgInObjectPtr::sType(), true},
      {"object ptr as its parent", &objPtr, PLMCfgInPtrHolder::sType(), true},
      {"object ptr as value", &objPtr, PLMCfgInObjectVal::sType(), true},
      {"object ptr as object", &objPtr, PLMCfgInObject::sType(), true},
      {"object ptr as a sibling", &objPtr, PLMCfgInIntHolder::sType(), false},
      {"integer as string", &integer, PLMCfgInString::sType(), false},
      {"list is no value", &list, PLMCfgInObjectVal::sType(), false},
      {"list as object", &list, PLMCfgInObject::sType(), true},
      {"null object", nullptr, PLMCfgInObject::sType(), false},
      {"null target", &list, nullptr, false},
  };
  for (const CastRow& row : rows) {
    PLMCfgInObject* got = PLMCfgInObjectTypeClass::cast(row.target, row.object);
    // An accepted cast must return the very same pointer, a refused one null. The row's label is
    // printed on failure, as the loop hides which row was tried.
    EXPECT_EQ(got, row.accepted ? row.object : nullptr) << row.what;
  }
  // The object's own type is the parent here, so casting down to PLMCfgInObjectPtr fails, while
  // the opposite direction succeeds.
  PLMCfgInPtrHolder base;
  EXPECT_EQ(PLMCfgInObjectPtr::cast(base), nullptr);
  EXPECT_EQ(PLMCfgInPtrHolder::cast(objPtr), &objPtr);
  const PLMCfgInObject& constRef = integer;
  EXPECT_EQ(PLMCfgInIntHolder::cast(constRef), &integer);
  EXPECT_EQ(PLMCfgInIntHolder::isObjectOfThisType(objPtr), 0);
  // The answer is an int where just zero or nonzero matters, so the test does not compare with 1.
  EXPECT_NE(PLMCfgInPtrHolder::isObjectOfThisType(objPtr), 0);
}

TEST(PLMCfgInObjectTypeClass, CastsAlongTheEngineHierarchy) {
  engine_test::TwoModels m;
  PLMCfgEeEffectivityExpression eff;
  PLMCfgEeChangeExpression change;
  PLMCfgEeFilterExpression filter;
  // The table takes a raw node pointer from this reference, so keep it in a named variable that
  // lives until the loop ends.
  PLMCfgEeNodeRef leaf = m.OptionLeaf(engine_test::G_RED);
  PLMCfgEeTrue yes;
  const CastRow rows[] = {
      {"change is a predefined effectivity", m.ca1, PLMCfgEePredefEff::sType(), true},
      {"change is a named effectivity", m.ca1, PLMCfgEeEffectivity::sType(), true},
      {"change is a dictionary object", m.ca1, PLMCfgEeDicoObject::sType(), true},
      {"change is no inherited effectivity", m.ca1, PLMCfgEeBasicEff::sType(), false},
      {"inherited effectivity is a named effectivity", m.filt1, PLMCfgEeEffectivity::sType(), true},
      {"model is no feature", m.bike, PLMCfgEeSelectionVar::sType(), false},
      {"category is no selection variable", m.extras, PLMCfgEeSelectionVar::sType(), false},
      {"effectivity is multi-model", &eff, PLMCfgEeMultiModelExpression::sType(), true},
      {"effectivity is an expression", &eff, PLMCfgEeExpression::sType(), true},
      {"change expression is no effectivity", &change, PLMCfgEeEffectivityExpression::sType(), false},
      {"filter is an expression", &filter, PLMCfgEeExpression::sType(), true},
      {"filter is not multi-model", &filter, PLMCfgEeMultiModelExpression::sType(), false},
      {"option leaf is a node", leaf.getNode(), PLMCfgEeNode::sType(), true},
      {"TRUE is no FALSE", &yes, PLMCfgEeFalse::sType(), false},
      {"a node is no expression", &yes, PLMCfgEeExpression::sType(), false},
      {"context is no dictionary object", &m.ctx, PLMCfgEeDicoObject::sType(), false},
  };
  for (const CastRow& row : rows) {
    PLMCfgInObject* got = PLMCfgInObjectTypeClass::cast(row.target, row.object);
    EXPECT_EQ(got, row.accepted ? row.object : nullptr) << row.what;
  }
  // Both calls start from the same static type, PLMCfgEeExpression, so the result can depend only
  // on what the object really is: an effectivity expression is found again, but is not a change
  // expression.
  EXPECT_EQ(PLMCfgEeEffectivityExpression::cast(static_cast<PLMCfgEeExpression*>(&eff)), &eff);
  EXPECT_EQ(PLMCfgEeChangeExpression::cast(static_cast<PLMCfgEeExpression*>(&eff)), nullptr);
}

TEST(PLMCfgInObjectTypeClass, ParentChainAndNames) {
  const PLMCfgInObjectTypeClass* t = PLMCfgInObjectPtr::sType();
  std::vector<std::string> chain;
  // The walk ends at the root, whose parent is null, so names come out from most derived to base.
  for (; t; t = t->GetParent()) chain.push_back(t->GetName());
  EXPECT_EQ(chain, (std::vector<std::string>{"PLMCfgInObjectPtr", "PLMCfgInPtrHolder", "PLMCfgInObjectVal",
                                             "PLMCfgInObject"}));
  EXPECT_EQ(PLMCfgInObjectPtr::sType(), PLMCfgInObjectPtr::sType());  // one record per process
  // A null first argument is of no type, not even the root type.
  EXPECT_EQ(PLMCfgInObjectTypeClass::isa(nullptr, PLMCfgInObject::sType()), 0);
}

TEST(PLMCfgInObjectTypeOwner, SharesOneRecordAndFreesItAtTheEnd) {
  PLMCfgInObjectTypeClass* slot = nullptr;
  // The pointer is kept aside so that the check inside the block can tell a reused record from a
  // second one made by the owner.
  PLMCfgInObjectTypeClass* made = PLMCfgInObjectTypeOwner::Make(slot, "Outside", PLMCfgInObjectVal::sType());
  {
    // The inner block decides when the owner's destructor runs, which lets the slot be examined
    // afterwards.
    PLMCfgInObjectTypeOwner owner(slot, "Outside", PLMCfgInObjectVal::sType());
    EXPECT_EQ(slot, made);  // the record made first is kept
    EXPECT_STREQ(slot->GetName(), "Outside");
    EXPECT_TRUE(slot->isa(PLMCfgInObjectVal::sType()));
  }
  // By now made points to a deleted record, so only the slot may be looked at.
  EXPECT_EQ(slot, nullptr);  // deleted (LeakSanitizer checks) and nulled
}

}  // namespace
