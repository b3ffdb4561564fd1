// Members of dictionary objects past the size where look-ups leave scanning
// for hash tables: every member stays found by name, GUID and position at
// every size, and a name or GUID taken is refused.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeDicoIndex.h"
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

// The index against a plain search of its members in order of addition, on
// tables of every size from scanning up past several growths.
struct Member {
  PLMCfgInString name;
  PLMCfgInGuid guid;
  const PLMCfgInString& getName() const { return name; }
  const PLMCfgInGuid& getGuid() const { return guid; }
};

// GUIDs over three bytes, so that thousands differ.
PLMCfgInGuid WideGuid(int in_n) {
  unsigned char bytes[PLMCfgInGuid::Size] = {};
  bytes[7] = 1;
  bytes[13] = static_cast<unsigned char>(in_n >> 16);
  bytes[14] = static_cast<unsigned char>(in_n >> 8);
  bytes[15] = static_cast<unsigned char>(in_n);
  return PLMCfgInGuid(bytes);
}

// A plain search in order of addition. What it answers for a member never
// changes once the member is added, so it is kept.
class Oracle {
public:
  void add(const Member* in_member) {
    members.push_back(in_member);
    firstByName.push_back(byName(in_member->name.str()));
    firstByGuid.push_back(byGuid(in_member->guid));
  }
  const Member* byName(const std::string& in_name) const {
    for (const Member* m : members)
      if (m->name.str() == in_name) return m;
    return nullptr;
  }
  const Member* byGuid(const PLMCfgInGuid& in_guid) const {
    for (const Member* m : members)
      if (m->guid == in_guid) return m;
    return nullptr;
  }
  std::vector<const Member*> members, firstByName, firstByGuid;
};

// Checks every member and a few strangers; false at the first difference.
::testing::AssertionResult Agree(const PLMCfgEeDicoIndex<const Member>& in_index, const Oracle& in_oracle,
                                 const std::vector<Member>& in_strangers) {
  if (in_index.items() != in_oracle.members) return ::testing::AssertionFailure() << "members differ";
  for (size_t i = 0; i < in_oracle.members.size(); ++i) {
    const Member& m = *in_oracle.members[i];
    if (in_index.byName(m.name) != in_oracle.firstByName[i])
      return ::testing::AssertionFailure() << "name " << m.name.str();
    if (in_index.byGuid(m.guid) != in_oracle.firstByGuid[i]) return ::testing::AssertionFailure() << "GUID of " << i;
    if (in_index.position(m) != static_cast<int>(i)) return ::testing::AssertionFailure() << "position " << i;
  }
  for (const Member& s : in_strangers) {
    if (in_index.byName(s.name) != in_oracle.byName(s.name.str()))
      return ::testing::AssertionFailure() << "stranger's name " << s.name.str();
    if (in_index.byGuid(s.guid) != in_oracle.byGuid(s.guid)) return ::testing::AssertionFailure() << "stranger's GUID";
    if (in_index.position(s) != -1) return ::testing::AssertionFailure() << "stranger has a position";
  }
  return ::testing::AssertionSuccess();
}

// Pairs of names (and of GUIDs) whose hashes agree in every bit that a
// table of 32 slots uses: the second of a pair lands on the first's slot
// with the same hash bits, so only comparing the keys tells them apart.
const char* const kNamePairs[][2] = {{"O5827", "O24743"}, {"O36705", "O40243"}, {"O56645", "O60170"}};
const int kGuidPairs[][2] = {{70633, 81821}, {44891, 91654}, {22448, 121570}};

struct IndexCase {
  const char* what;
  int members;
  bool pairs;       // the first of each colliding pair is a member, the second a stranger until added
  int duplicates;   // every so many members, one whose name or GUID an earlier one has
};

TEST(PLMCfgEeDicoIndex, AgreesWithASearchInOrderOfAddition) {
  const IndexCase cases[] = {
      {"random names, through several growths", 600, false, 0},
      {"names and GUIDs that share their hash bits", 40, true, 0},
      {"names and GUIDs taken twice: the first added answers", 300, false, 7},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 random(12345);
    std::vector<Member> members;
    members.reserve(c.members + 8);
    // Names of every length from empty to over eight bytes, many differing in one byte only.
    auto randomName = [&random] {
      std::string s(random() % 20, 'a');
      for (char& ch : s) ch = static_cast<char>('a' + random() % 3);
      return s;
    };
    std::vector<Member> strangers;
    for (int i = 0; i < 20; ++i) strangers.push_back({PLMCfgInString(randomName() + "!"), WideGuid(900000 + i)});
    if (c.pairs)
      for (size_t p = 0; p < 3; ++p) strangers.push_back({PLMCfgInString(kNamePairs[p][1]), WideGuid(kGuidPairs[p][1])});
    PLMCfgEeDicoIndex<const Member> index;
    Oracle oracle;
    auto add = [&](Member m) {
      members.push_back(m);
      index.add(&members.back());
      oracle.add(&members.back());
    };
    if (c.pairs)
      for (size_t p = 0; p < 3; ++p) add({PLMCfgInString(kNamePairs[p][0]), WideGuid(kGuidPairs[p][0])});
    for (int n = static_cast<int>(members.size()); n < c.members; ++n) {
      std::string name = randomName();
      while (oracle.byName(name)) name += static_cast<char>('a' + random() % 3);
      Member m{PLMCfgInString(name), WideGuid(n + 1)};
      if (c.duplicates && n > 0 && n % c.duplicates == 0) {
        const Member& earlier = *oracle.members[random() % oracle.members.size()];
        if (n / c.duplicates % 2)
          m.name = earlier.name;
        else
          m.guid = earlier.guid;
      }
      add(m);
      ASSERT_TRUE(Agree(index, oracle, strangers)) << "at " << members.size() << " members";
    }
    if (c.pairs) {
      // Now both of each pair are members.
      strangers.erase(strangers.end() - 3, strangers.end());
      for (size_t p = 0; p < 3; ++p) add({PLMCfgInString(kNamePairs[p][1]), WideGuid(kGuidPairs[p][1])});
      ASSERT_TRUE(Agree(index, oracle, strangers));
    }
    // A copy of a member has its name and GUID but is not a member.
    std::vector<Member> copies;
    for (const Member* m : oracle.members) copies.push_back(*m);
    EXPECT_TRUE(Agree(index, oracle, copies));
  }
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
