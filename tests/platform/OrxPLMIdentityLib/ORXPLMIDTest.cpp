/*
 * Exercises PLM identifiers as values, as the content of an identificator object and as keys of a
 * hash table, then the refusals of the space service. The identificator and the table come back
 * through a reference to a pointer, and the caller owns one reference that it must release.
 */
#include "ORXPLMID.h"

#include <gtest/gtest.h>

#include "ORXIAdpPLMIdentificator.h"
#include "ORXIPLMSpace.h"
#include "ORXPLMIDHashTable.h"
#include "ORXPLMSpaceServices.h"
#include "ORXRefPtr.h"

namespace {

TEST(ORXPLMID, LogicalIdentifierDefaultsToThePhysicalOneAndTakesPartInEquality) {
  const ORXPLMID model("plm:car");
  const ORXPLMID feature("plm:car/Color", "plm:Color");
  EXPECT_TRUE(ORXPLMID_Null.IsNull());
  EXPECT_FALSE(model.IsNull());
  EXPECT_EQ(model.GetLogicalId(), "plm:car");
  EXPECT_EQ(model, ORXPLMID("plm:car", "plm:car")) << "an explicit equal logical id is no different id";
  // The physical ids match here, so the differing logical id alone makes the two unequal.
  EXPECT_NE(feature, ORXPLMID("plm:car/Color", "plm:Other"));
  EXPECT_EQ(model.ToString(0), "plm:car");
  EXPECT_EQ(model.ToString(1), "plm:car");
  EXPECT_EQ(feature.ToString(0), "plm:car/Color");
  // Mode 1 appends the logical id after a bar only when it differs from the physical one, which is
  // why "plm:car" stays as it is above.
  EXPECT_EQ(feature.ToString(1), "plm:car/Color|plm:Color");
  EXPECT_EQ(ORXPLMID_Null.ToString(1), "");
}

TEST(ORXPLMID, IdentificatorCarriesTheIdentifierAndTheNullOneHasNone) {
  ORXIAdpPLMIdentificator* p = nullptr;
  ASSERT_EQ(ORXPLMID("plm:car").GetAdpIdentificatorFromPLMID(p), S_OK);
  // Adopt takes over the reference already counted for the caller, so the destructor releases it
  // exactly once.
  auto identificator = ORXRefPtr<ORXIAdpPLMIdentificator>::Adopt(p);
  ORXPLMID back;
  EXPECT_EQ(identificator->GetPLMID(back), S_OK);
  EXPECT_EQ(back, ORXPLMID("plm:car"));

  p = reinterpret_cast<ORXIAdpPLMIdentificator*>(1);
  EXPECT_EQ(ORXPLMID_Null.GetAdpIdentificatorFromPLMID(p), E_FAIL);
  EXPECT_EQ(p, nullptr);
}

TEST(ORXPLMIDHashTable, HoldsEachKeyOnceInInsertionOrder) {
  ORXPLMIDHashTable* table = nullptr;
  EXPECT_EQ(ORXPLMCreatePLMIDHashTable(-1, table), E_INVALIDARG);
  ASSERT_EQ(ORXPLMCreatePLMIDHashTable(1024, table), S_OK);
  int a = 1, b = 2;
  EXPECT_EQ(table->Insert(ORXPLMID("k1"), &a), S_OK);
  EXPECT_EQ(table->Insert(ORXPLMID("k2"), &b), S_OK);
  EXPECT_EQ(table->Insert(ORXPLMID("k1"), &b), E_FAIL) << "a duplicate key is refused";
  EXPECT_EQ(table->Insert(ORXPLMID_Null, &b), E_INVALIDARG);
  EXPECT_EQ(table->Size(), 2);
  // Positions count from 1. The refused duplicate and null key took no place, so position 3 is
  // past the end and gives null.
  EXPECT_EQ(table->GetValue(1), &a);
  EXPECT_EQ(table->GetValue(2), &b);
  EXPECT_EQ(table->GetValue(3), nullptr);

  void* found = nullptr;
  EXPECT_EQ(table->Locate(ORXPLMID("k1"), found), S_OK);
  EXPECT_EQ(found, &a) << "the first value stays";
  // A miss leaves the output as it was, so callers must compare the result with S_OK. S_FALSE is a
  // success code and would pass a SUCCEEDED test.
  void* untouched = &b;
  EXPECT_EQ(table->Locate(ORXPLMID("k3"), untouched), S_FALSE);
  EXPECT_EQ(untouched, &b);
  table->Release();
}

TEST(ORXPLMSpaceServices, NoSpaceAndWrongNamesAreRefused) {
  ORXIPLMSpace* space = reinterpret_cast<ORXIPLMSpace*>(1);
  // Valid arguments without a space give E_FAIL. Changing the first argument to 1, or passing an
  // unknown or null name, gives E_INVALIDARG instead.
  EXPECT_EQ(ORXPLMSpaceServices::GetResolutionSpace(0, ORXPLMSpaceServices::OrxZephrin, space), E_FAIL);
  EXPECT_EQ(space, nullptr);
  EXPECT_EQ(ORXPLMSpaceServices::GetResolutionSpace(1, ORXPLMSpaceServices::OrxZephrin, space), E_INVALIDARG);
  EXPECT_EQ(ORXPLMSpaceServices::GetResolutionSpace(0, "Other", space), E_INVALIDARG);
  EXPECT_EQ(ORXPLMSpaceServices::GetResolutionSpace(0, nullptr, space), E_INVALIDARG);
}

}  // namespace
