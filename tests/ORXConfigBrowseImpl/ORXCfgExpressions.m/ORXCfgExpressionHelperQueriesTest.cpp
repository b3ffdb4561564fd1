// Questions on stored binary expressions: the domains they hold, with and
// without decoupling, and the kind of their expressions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ExpressionHelperStoredForms.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgModelerToEngineContext.h"

namespace {

using helper_test::OwnedMap;
using helper_test::StoredForms;

const char* const kChannel = "ORXCfgExpressionHelper";

std::vector<int> Numbers(const ORXRawCollint& in_list) {
  std::vector<int> out;
  for (int pos = 1; pos <= in_list.Size(); ++pos) out.push_back(in_list[pos]);
  return out;
}

ORXRawCollint ListOf(std::initializer_list<int> in_numbers) {
  ORXRawCollint list;
  for (int n : in_numbers) list.Append(n);
  return list;
}

// The same bytes under another kind tag (the checksum covers the body only).
ORXBinary Retagged(const ORXBinary& in_binary, const char* in_tag) {
  std::vector<unsigned char> bytes(in_binary.Data(), in_binary.Data() + in_binary.Size());
  for (int i = 0; i < 3; ++i) bytes[i] = static_cast<unsigned char>(in_tag[i]);
  return ORXBinary(bytes.data(), bytes.size());
}

const unsigned char kGarbage[] = {'e', 'b', 'e', 1, 0xff, 0xff, 0, 0, 1, 2, 3, 4, 5};

class BinaryQueries : public helper_test::StoredFormsFixture {
protected:
  // Red AND state >= B on Bike under domain 2: decouplable.
  StoredForms& Decouplable() { return Store(2, Effectivity(*bike, And(Leaf(*red), States(*stateB)))); }
  // The evolution and variant parts stored under 4 and 5.
  StoredForms& Decoupled() {
    OwnedMap map;
    map.Put(PLMCfgInIntHolder(4), Effectivity(*bike, States(*stateB), 4).release());
    map.Put(PLMCfgInIntHolder(5), Effectivity(*bike, Leaf(*red), 5).release());
    return Store(map);
  }
  HRESULT DecouplingDomains(const ORXICfgModelerToEngineContext* in_pContext, const StoredForms& in_stored,
                            ORXRawCollint& io_domains) {
    return ORXCfgExpressionHelper::GetDecouplingDomains(in_pContext, in_stored.binary, in_stored.dependencies,
                                                        io_domains);
  }
  const ORXICfgModelerToEngineContext* Context() const { return context.get(); }
};

}  // namespace

// The domains come in the engine's order after what the list held; a second
// call appends them again. Every kind of stored expression answers.
TEST_F(BinaryQueries, ValuatedDomainsAreAppendedAfterTheCallersNumbers) {
  OwnedMap map;
  map.Put(PLMCfgInIntHolder(4), Effectivity(*bike, Leaf(*red), 4).release());
  map.Put(PLMCfgInIntHolder(2), Effectivity(*bike, Leaf(*blue)).release());
  const ORXBinary twoDomains = Store(map).binary;
  const struct {
    const char* name;
    ORXBinary binary;
    std::vector<int> expected;
  } rows[] = {
      {"effectivity 2, 4", twoDomains, {9, 2, 4}},
      {"change 3", Store(3, ChangeExpression(*bike, Leaf(*radio))).binary, {9, 3}},
      {"filter 2", Store(2, Filter(*car, *blue)).binary, {9, 2}},
      {"coexistence effectivity", Retagged(twoDomains, "cxe"), {9, 2, 4}},
      {"empty", ORXBinary(), {9}},
  };
  for (const auto& row : rows) {
    ORXRawCollint domains = ListOf({9});
    EXPECT_TRUE(SUCCEEDED(ORXCfgExpressionHelper::GetValuatedDomains(row.binary, domains))) << row.name;
    EXPECT_EQ(Numbers(domains), row.expected) << row.name;
  }
  ORXRawCollint domains;
  ASSERT_EQ(ORXCfgExpressionHelper::GetValuatedDomains(twoDomains, domains), S_OK);
  ASSERT_EQ(ORXCfgExpressionHelper::GetValuatedDomains(twoDomains, domains), S_OK);
  EXPECT_EQ(Numbers(domains), (std::vector<int>{2, 4, 2, 4}));
}

// Bytes that are no binary expression: the engine's failure with its error
// line, the caller's list as it was.
TEST_F(BinaryQueries, ValuatedDomainsOfBytesThatAreNoBinaryExpression) {
  CfgTraceCapture capture;
  ORXRawCollint domains = ListOf({7});
  EXPECT_EQ(ORXCfgExpressionHelper::GetValuatedDomains(ORXBinary(kGarbage, sizeof kGarbage), domains), E_FAIL);
  EXPECT_EQ(Numbers(domains), std::vector<int>{7});
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR : GetValuatedDomains FAILED"});
}

// Each kind tag gives the engine's kind; with no header the engine's
// failure comes back unchanged, the output untouched and no error line of
// the helper's own.
TEST_F(BinaryQueries, ExpressionTypeOfEachKindTag) {
  const ORXBinary effectivity = Store(2, Effectivity(*bike, Leaf(*red))).binary;
  const ORXBinary filter = Store(2, Filter(*bike, *red)).binary;
  const struct {
    const char* name;
    ORXBinary binary;
    PLMCfgExpressionObjectType expected;
  } rows[] = {
      {"ebe", effectivity, PLMCfgExpressionObjectType_Effectivity},
      {"cbe", Store(2, ChangeExpression(*bike, Leaf(*red))).binary, PLMCfgExpressionObjectType_Change},
      {"fbe", filter, PLMCfgExpressionObjectType_Filter},
      {"cxe", Retagged(effectivity, "cxe"), PLMCfgExpressionObjectType_Effectivity},
      {"cxf", Retagged(filter, "cxf"), PLMCfgExpressionObjectType_Filter},
  };
  for (const auto& row : rows) {
    PLMCfgExpressionObjectType type = PLMCfgExpressionObjectType_Unknown;
    EXPECT_EQ(ORXCfgExpressionHelper::GetExpressionType(row.binary, type), S_OK) << row.name;
    EXPECT_EQ(type, row.expected) << row.name;
  }
  CfgTraceCapture capture;
  PLMCfgExpressionObjectType type = PLMCfgExpressionObjectType_Change;
  EXPECT_EQ(ORXCfgExpressionHelper::GetExpressionType(ORXBinary(), type), E_FAIL);
  EXPECT_EQ(type, PLMCfgExpressionObjectType_Change);
  EXPECT_TRUE(ErrorMessages(capture, kChannel).empty());
}

// With the record's objects in the context, a decouplable domain-2 entry
// also gives the domains of its parts; stored parts are listed as stored.
TEST_F(BinaryQueries, DecouplingDomainsThroughAFedContext) {
  const struct {
    const char* name;
    StoredForms& stored;
    std::vector<int> expected;
  } rows[] = {
      {"decouplable", Decouplable(), {1, 2, 4, 5}},
      {"undecouplable", Store(2, Effectivity(*bike, Or(Leaf(*red), States(*stateB)))), {1, 2}},
      {"decoupled", Decoupled(), {1, 4, 5}},
  };
  for (const auto& row : rows) {
    ORXRawCollint domains = ListOf({1});
    EXPECT_TRUE(SUCCEEDED(DecouplingDomains(Context(), row.stored, domains))) << row.name;
    EXPECT_EQ(Numbers(domains), row.expected) << row.name;
  }
}

// A null context is refused before anything is read; a context that lacks
// the record's objects cannot give the data. The list stays as it was.
TEST_F(BinaryQueries, DecouplingDomainsRefusals) {
  const StoredForms& stored = Decouplable();
  ORXRefPtr<ORXCfgModelerToEngineContext> empty =
      ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
  const struct {
    const char* name;
    const ORXICfgModelerToEngineContext* pContext;
    HRESULT expected;
    const char* error;
  } rows[] = {
      {"null context", nullptr, E_INVALIDARG, "ERROR: in_pContext is a null pointer"},
      {"context without the record", empty.get(), E_FAIL, "ERROR: GenerateEEBinaryExprData failed"},
  };
  for (const auto& row : rows) {
    CfgTraceCapture capture;
    ORXRawCollint domains = ListOf({3});
    EXPECT_EQ(DecouplingDomains(row.pContext, stored, domains), row.expected) << row.name;
    EXPECT_EQ(Numbers(domains), std::vector<int>{3}) << row.name;
    const auto errors = ErrorMessages(capture, kChannel);
    EXPECT_FALSE(errors.empty()) << row.name;
    if (!errors.empty()) {
      EXPECT_EQ(errors.back(), row.error) << row.name;
    }
  }
}

// From the text alone the engine resolves no object: it lists the stored
// domains, appended at the end of the vector.
TEST_F(BinaryQueries, DecouplingDomainsFromTheTextAlone) {
  const struct {
    const char* name;
    ORXUnicodeString text;
    HRESULT expected;
    std::vector<int> domains;
    const char* error;  // null: none
  } rows[] = {
      {"decouplable", ORXCfgTypesConversionServices::ConvertBinaryToString(Decouplable().binary), S_OK, {8, 2}, nullptr},
      {"decoupled", ORXCfgTypesConversionServices::ConvertBinaryToString(Decoupled().binary), S_OK, {8, 4, 5}, nullptr},
      {"empty", ORXUnicodeString(), S_OK, {8}, nullptr},
      {"not a text form", ORXUnicodeString("not base64 !"), E_INVALIDARG, {8}, "ERROR : ConvertStringToBinary FAILED"},
      {"not a binary expression",
       ORXCfgTypesConversionServices::ConvertBinaryToString(ORXBinary(kGarbage, sizeof kGarbage)), E_FAIL, {8},
       "ERROR : GetValuatedDomains FAILED"},
  };
  for (const auto& row : rows) {
    CfgTraceCapture capture;
    std::vector<int> domains{8};
    const HRESULT rc = ORXCfgExpressionHelper::GetDecouplingDomainsNoCtxt(row.text, domains);
    if (row.expected == S_OK)
      EXPECT_TRUE(SUCCEEDED(rc)) << row.name;
    else
      EXPECT_TRUE(FAILED(rc)) << row.name;
    EXPECT_EQ(domains, row.domains) << row.name;
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              row.error ? std::vector<std::string>{row.error} : std::vector<std::string>{})
        << row.name;
  }
}
