// Members of dictionary objects past the size where look-ups leave scanning
// for hash tables: every member stays found by name, GUID and position at
// every size, and a name or GUID taken is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgInGuidTable.h"

namespace {

// GUIDs that differ in their last byte only, or in their first only.
PLMCfgInGuid Guid(int in_n, bool in_first = false) {
  unsigned char bytes[PLMCfgInGuid::Size] = {};
  bytes[in_first ? 0 : 15] = static_cast<unsigned char>(in_n);
  bytes[7] = 1;
  return PLMCfgInGuid(bytes);
}

PLMCfgInString Name(const char* in_prefix, int in_n) { return PLMCfgInString(in_prefix + std::to_string(in_n)); }

constexpr int kMembers = 70;

TEST(PLMCfgEeDicoIndex, OptionsAreFoundAtEverySize) {
  PLMCfgEeSelectionVar selection(PLMCfgInString("S"), Guid(250));
  PLMCfgEeCategory category(PLMCfgInString("C"), Guid(251));
  for (int n = 0; n < kMembers; ++n) {
    PLMCfgEeSelectionValue* value = nullptr;
    PLMCfgEeCatOptionVar* option = nullptr;
    ASSERT_EQ(selection.addValue(Name("V", n), Guid(n), value), S_OK);
    ASSERT_EQ(category.addOptionVar(Name("O", n), Guid(n, true), option), S_OK);
    for (int i = 0; i <= n; ++i) {
      PLMCfgEeSelectionValue* v = selection.getValue(Name("V", i));
      PLMCfgEeCatOptionVar* o = category.getOptionVar(Name("O", i));
      ASSERT_TRUE(v && o) << n << " " << i;
      ASSERT_EQ(v->getGuid(), Guid(i));
      ASSERT_EQ(o->getGuid(), Guid(i, true));
      ASSERT_EQ(selection.getPosition(*v), i);
      ASSERT_EQ(category.getPosition(*o), i);
    }
    EXPECT_EQ(selection.getValue(Name("V", n + 1)), nullptr);
    // A name or a GUID taken answers the member that has it.
    PLMCfgEeSelectionValue* held = nullptr;
    EXPECT_EQ(selection.addValue(Name("V", n / 2), Guid(200), held), S_FALSE);
    EXPECT_EQ(held, selection.getValue(Name("V", n / 2)));
    EXPECT_EQ(selection.addValue(PLMCfgInString("other"), Guid(n / 3), held), S_FALSE);
    EXPECT_EQ(held, selection.getValue(Name("V", n / 3)));
  }
  // An object of another feature with a member's GUID is not a member.
  PLMCfgEeSelectionVar other(PLMCfgInString("T"), Guid(252));
  PLMCfgEeSelectionValue* stranger = nullptr;
  ASSERT_EQ(other.addValue(Name("V", 5), Guid(5), stranger), S_OK);
  EXPECT_EQ(selection.getPosition(*stranger), -1);
  EXPECT_EQ(static_cast<int>(selection.getValues().size()), kMembers);
}

TEST(PLMCfgEeDicoIndex, FeaturesOfAModelAreFoundAtEverySize) {
  PLMCfgEeModelDico model(PLMCfgInString("M"), Guid(250));
  for (int n = 0; n < kMembers; ++n) {
    auto* feature = new PLMCfgEeCategory(Name("F", n), Guid(n));
    ASSERT_EQ(model.addFeature(*feature), S_OK);
    EXPECT_EQ(model.addFeature(*feature), S_FALSE);
    for (int i = 0; i <= n; ++i) {
      PLMCfgEeDicoObject* f = model.getFeature(Name("F", i));
      ASSERT_TRUE(f) << n << " " << i;
      ASSERT_EQ(f->getGuid(), Guid(i));
      ASSERT_EQ(model.hasFeature(*f), 1);
    }
    PLMCfgEeCategory sameName(Name("F", n / 2), Guid(200));
    PLMCfgEeCategory sameGuid(PLMCfgInString("other"), Guid(n / 3));
    EXPECT_EQ(model.addFeature(sameName), E_INVALIDARG);
    EXPECT_EQ(model.addFeature(sameGuid), E_INVALIDARG);
    EXPECT_EQ(model.hasFeature(sameGuid), 0);
  }
  EXPECT_EQ(static_cast<int>(model.getFeatures().size()), kMembers);
}

TEST(PLMCfgInGuidTable, KeepsEveryValuatedGuidOnceAcrossGrowth) {
  PLMCfgInGuidTable<int> table;
  for (int n = 0; n < 256; ++n) {
    ASSERT_TRUE(table.Insert(Guid(n), n));
    ASSERT_TRUE(table.Insert(Guid(n, true), 1000 + n) || n == 0);  // Guid(0) and Guid(0, true) are equal
  }
  EXPECT_EQ(table.size(), 511u);
  for (int n = 0; n < 256; ++n) {
    ASSERT_TRUE(table.Find(Guid(n)));
    EXPECT_EQ(*table.Find(Guid(n)), n);
    if (n) {
      EXPECT_EQ(*table.Find(Guid(n, true)), 1000 + n);
    }
  }
  EXPECT_FALSE(table.Insert(Guid(3), 7));  // held: the value stays
  EXPECT_EQ(*table.Find(Guid(3)), 3);
  table.Set(Guid(3), 7);
  EXPECT_EQ(*table.Find(Guid(3)), 7);
  // The unvaluated GUID is never a key.
  EXPECT_FALSE(table.Insert(PLMCfgInGuid(), 1));
  table.Set(PLMCfgInGuid(), 1);
  EXPECT_EQ(table.Find(PLMCfgInGuid()), nullptr);
  EXPECT_EQ(table.size(), 511u);
}

}  // namespace
