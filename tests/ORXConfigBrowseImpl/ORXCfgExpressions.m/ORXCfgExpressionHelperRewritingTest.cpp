// Rewriting a stored binary expression and its dependencies record: one
// domain put in, or one taken out. Every result is read back through a
// context made from the rewritten record alone and compared by meaning, via
// compiled binaries, with the expressions that were put in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgEngineMapPtr.h"
#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgMemSession.h"
#include "ORXICfgCoreExpression.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPLMEntity.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXImplementation.h"
#include "ORXRefPtr.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"

namespace {

// Trace channel whose error lines the failure test reads back, so an error traced on another
// channel would not count there.
const char* const kChannel = "ORXCfgExpressionHelper";

// Color is exclusive with two options, so Red and Blue give two expressions that cannot mean the
// same. The states run to C, so a range from A to B does not reach the end of the series.
const char* const kCarXml = R"(<ModelDictionary Name="Car" Id="00000000-0000-0000-0000-00000000c001">
  <Feature Name="Color" Id="00000000-0000-0000-0000-00000000c101" Exclusive="true">
    <Option Name="Red" Id="00000000-0000-0000-0000-00000000c111"/>
    <Option Name="Blue" Id="00000000-0000-0000-0000-00000000c112"/>
  </Feature>
  <SerialSeries Type="ProductState">
    <Revision Name="Car" Revision="A" Id="00000000-0000-0000-0000-00000000c201"/>
    <Revision Name="Car" Revision="B" Id="00000000-0000-0000-0000-00000000c202"/>
    <Revision Name="Car" Revision="C" Id="00000000-0000-0000-0000-00000000c203"/>
  </SerialSeries>
</ModelDictionary>)";

// Van shares no feature, option or Id with Car, so Van in a record can only come from an
// expression written over Van.
const char* const kVanXml = R"(<ModelDictionary Name="Van" Id="00000000-0000-0000-0000-00000000d001">
  <Feature Name="Paint" Id="00000000-0000-0000-0000-00000000d101" Exclusive="true">
    <Option Name="Black" Id="00000000-0000-0000-0000-00000000d111"/>
    <Option Name="White" Id="00000000-0000-0000-0000-00000000d112"/>
  </Feature>
  <SerialSeries Type="ProductState">
    <Revision Name="Van" Revision="A" Id="00000000-0000-0000-0000-00000000d201"/>
    <Revision Name="Van" Revision="B" Id="00000000-0000-0000-0000-00000000d202"/>
  </SerialSeries>
</ModelDictionary>)";

// The option element is nested in its feature element. The SelectedBy attribute is written only
// when in_selectedBy is not null, which the filter expressions below make use of.
std::string Option(const char* in_feature, const char* in_option, const char* in_selectedBy = nullptr) {
  return std::string("<Feature Type=\"ConfigFeature\" Name=\"") + in_feature +
         "\"><Feature Type=\"ConfigFeature\" Name=\"" + in_option + "\"" +
         (in_selectedBy ? std::string(" SelectedBy=\"") + in_selectedBy + "\"" : std::string()) + "/></Feature>";
}
// in_model names the series and both ends of the range, so a range stays within one model. For
// instance Car, A, B gives the range from Car revision A to Car revision B.
std::string States(const char* in_model, const char* in_from, const char* in_to) {
  return std::string("<SerialSeries Type=\"ProductState\" Name=\"") + in_model + "\"><Range From=\"" + in_model +
         "\" FromRevision=\"" + in_from + "\" To=\"" + in_model + "\" ToRevision=\"" + in_to +
         "\"/></SerialSeries>";
}
// Holds a single criterion, so several must first be joined under one And element, as kMixedCar
// does with an option and a state range.
std::string Context(const char* in_model, const std::string& in_criterion) {
  return std::string("<Context HolderType=\"Model\" HolderName=\"") + in_model + "\">" + in_criterion + "</Context>";
}
// The root element decides the kind of the stored binary: this one is checked as "ebe", the change
// root as "cbe" and the filter root as "fbe".
std::string Effectivity(const std::string& in_contexts) {
  return "<EffectivityExpression>" + in_contexts + "</EffectivityExpression>";
}
std::string Change(const std::string& in_contexts) { return "<ChangeExpression>" + in_contexts + "</ChangeExpression>"; }
std::string Filter(const std::string& in_context) {
  return "<FilterExpression><FilterSelection SelectionMode=\"Strict\">" + in_context +
         "</FilterSelection></FilterExpression>";
}

// Car: red and from state A to B; the evolution and variant criteria split.
const std::string kMixedCar = Effectivity(Context("Car", "<And>" + Option("Color", "Red") + States("Car", "A", "B") + "</And>"));
// One state only, with the range starting and ending at A. The tests store it under domain 4, next
// to a Car expression under domain 2.
const std::string kVanStates = Effectivity(Context("Van", States("Van", "A", "A")));
const std::string kBlueCar = Effectivity(Context("Car", Option("Color", "Blue")));

// A binary expression read back through a context made from its record
// alone, as a later reader of the stored forms makes it.
struct Decoded {
  // Members are destroyed in reverse order, so the map goes first, then the data and the context
  // last. Keep the context first: the entries are still compiled in it after Decode has returned.
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  std::unique_ptr<PLMCfgBinaryExprData> data;
  ORXCfgEngineMapPtr map;

  // Keys come in the order the map is walked, and the tests compare them with lists such as 2, 4,
  // so that order matters. The cast relies on the keys being integer holders.
  std::vector<int> Domains() const {
    std::vector<int> out;
    for (const PLMCfgInMap::Entry& e : *map) out.push_back(static_cast<const PLMCfgInIntHolder*>(e.key)->getValue());
    return out;
  }
  // The key is a temporary, so the entry is found by the key's value and not by its address. The
  // map keeps the entry, and the pointer must not be used after the Decoded is gone.
  const PLMCfgInObject* Entry(int in_domain) const { return map->Get(PLMCfgInIntHolder(in_domain)); }
};

// Returns void because the ASSERT macros leave the function with a plain return. They end Decode
// only, not the test, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
void Decode(const ORXBinary& in_binary, const ORXCfgDependencies& in_record, Decoded& out) {
  auto pTrans = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
      ORXCfgExpressionTransactionFactory::GetExpressionTransaction(in_record.Dictionaries, nullptr));
  ASSERT_TRUE(pTrans);
  ASSERT_EQ(pTrans->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(out.context)), S_OK);
  // Success is tested as not negative and not as S_OK, since an HRESULT can carry other success
  // codes. The dictionaries of the record are already in, through the transaction; these calls add
  // the rest of what the read needs.
  ASSERT_GE(out.context->AddElements(in_record.Criteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), 0);
  ASSERT_GE(out.context->AddElements(in_record.ImpactingCriteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), 0);
  ASSERT_GE(out.context->AddElements(in_record.InheritedDictionaries), 0);
  PLMCfgBinaryExprData* pData = nullptr;
  ASSERT_EQ(ORXCfgExpressionHelper::GenerateEEBinaryExprData(*out.context, in_binary, in_record, pData), S_OK);
  // Ownership is taken before the next assertion, so a failing read of the map cannot leak the
  // data.
  out.data.reset(pData);
  PLMCfgInMap* pMap = nullptr;
  ASSERT_EQ(PLMCfgBinaryExprParser::Read(*out.data, pMap), S_OK);
  out.map.reset(pMap);
}

// The compiled binary of one expression (borrowed) under domain 2, in the
// context it was read in.
ORXBinary Compiled(const PLMCfgInObject& in_expression, const PLMCfgEeExpressionContext& in_context) {
  PLMCfgInMap map(PLMCfgInIntHolder::sType(), nullptr);
  // Put takes a pointer that is not const, while the expression is only borrowed for the time of
  // the computation.
  PLMCfgInObject* pValue = const_cast<PLMCfgInObject*>(&in_expression);
  // Both sides of a comparison are compiled under key 2, whatever domain they come from. An entry
  // stored under 4 can then be compared with its source without the key making a difference.
  EXPECT_EQ(map.Put(PLMCfgInIntHolder(2), pValue), S_OK);
  PLMCfgBioBufferOut out;
  EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(map, in_context, out, PLMCfgInSet(), 3), S_OK);
  // The expression belongs to the caller, so it has to leave the map before the map is destroyed
  // at the end of this function.
  map.Remove(PLMCfgInIntHolder(2));
  return ORXBinary(out.GetData(), out.GetSize());
}

// A binary shorter than three bytes gives an empty string. The check on the tag then fails cleanly
// instead of reading past the end of the bytes.
std::string KindTag(const ORXBinary& in_binary) {
  return in_binary.Size() < 3 ? std::string() : std::string(reinterpret_cast<const char*>(in_binary.Data()), 3);
}

// An expression object over another that can be told to fail its domain
// read, or to run a step once its engine expression has been handed out.
class SwitchedExpression : public ORXImplementationBase<SwitchedExpression, ORXICfgPrivateExpression> {
public:
  // The wrapped expression stays in use by the test, so the wrapper shares it and does not adopt
  // the caller's reference.
  explicit SwitchedExpression(ORXICfgPrivateExpression& in_inner)
      : m_inner(ORXRefPtr<ORXICfgPrivateExpression>::Share(&in_inner)) {}
  static const ORXClassDescription& ClassDescription();

  // A failing code here is returned without asking the inner expression, and out_domain is left as
  // it was. With a success code the inner expression answers.
  HRESULT m_domainAnswer = S_OK;
  // An empty function means no step is run, which is the state after construction.
  std::function<void()> m_afterRead;

  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_domain) const override {
    return FAILED(m_domainAnswer) ? m_domainAnswer : m_inner->GetDiversityDomain(out_domain);
  }
  // The step runs after the inner read, whether that read succeeded or not, and the code of the
  // read is returned unchanged. A failure armed by the step can therefore only strike what the
  // rewrite does afterwards.
  HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& io_pContext, PLMCfgEeExpression*& out_p) const override {
    const HRESULT rc = m_inner->GetEeExpression(io_pContext, out_p);
    if (m_afterRead) m_afterRead();
    return rc;
  }
  // The calls answered with E_NOTIMPL are not part of what the failure rows exercise. A rewrite
  // that came to need one of them would fail with that code instead of the one its row expects.
  HRESULT SetEeExpression(ORXICfgModelerToEngineContext&, const PLMCfgEeExpression&) override { return E_NOTIMPL; }
  HRESULT UnsetDomain(const ORXCfgDiversityDomain&) override { return E_NOTIMPL; }
  HRESULT HasConfigCriteria(const ORXCfgConfigCriteria) const override { return E_NOTIMPL; }
  HRESULT GetConfigCriteria(ORXRawCollint&) const override { return E_NOTIMPL; }
  HRESULT GetCompiledBinaryCache(ORXBinary&) const override { return E_NOTIMPL; }
  HRESULT GetConsistencyStatus() const override { return S_OK; }
  HRESULT Decouple() override { return E_NOTIMPL; }

private:
  ORXRefPtr<ORXICfgPrivateExpression> m_inner;
};
// Generates the creation function that the interface table below names, so it has to stand before
// the table.
ORX_DEFINE_CREATE_BOA(ORXICfgPrivateExpression, SwitchedExpression)
const ORXInterfaceEntry s_switchedInterfaces[] = {
    ORX_INTERFACE_ENTRY(ORXICfgPrivateExpression, CreateBOAORXICfgPrivateExpressionSwitchedExpression)};
// The 1 after the interface table is the count of its entries and has to grow with the table.
const ORXClassDescription s_switchedClass = {"SwitchedExpression", ORXTypeOfClass_Implementation,
                                             &ORXICfgPrivateExpression::MetaObject, "ORXnull", "tests",
                                             sizeof(SwitchedExpression), s_switchedInterfaces, 1, nullptr};
const ORXClassDescription& SwitchedExpression::ClassDescription() { return s_switchedClass; }

// The binary and the record are shared state: a put or an unset rewrites both in place, so
// successive calls in a test build on one another. The two belong together, since the binary is
// decoded with the record written beside it.
class ORXCfgExpressionHelperRewriting : public testing::Test {
protected:
  // Both models are loaded before the session is activated, and the parts are added later by
  // Expression.
  void SetUp() override {
    ASSERT_EQ(session->LoadModelXML(kCarXml, car), S_OK);
    ASSERT_EQ(session->LoadModelXML(kVanXml, van), S_OK);
    session->Activate();
  }
  // The locals of the test body are gone by now, and the reset empties the record. One reference
  // for each object must then be left, so a reference leaked or released too often by a rewrite
  // fails here, with the object's class and name.
  void TearDown() override {
    record.Reset();
    for (ORXCfgMemObject* object : session->Objects())
      EXPECT_EQ(object->RefCount(), 1u) << object->MemClassName() << " " << object->Name().str();
  }

  // The expression object of a new filterable's effectivity holding in_xml
  // in in_domain, over the models given.
  ORXRefPtr<ORXICfgPrivateExpression> Expression(const std::string& in_xml, ORXCfgDiversityDomain in_domain,
                                                 std::vector<ORXCfgMemModel*> in_models,
                                                 ORXCfgMemPrivateEffectivity** out_ppOwner = nullptr) {
    // The filterable stays with the session and the pointer is borrowed, as is the effectivity
    // handed out through out_ppOwner.
    ORXCfgMemFilterable* pFilterable = nullptr;
    // The counter gives each call its own name and id, part-1 then part-2, so a test can make
    // several expressions in one session.
    const std::string name = "part-" + std::to_string(++m_parts);
    EXPECT_EQ(session->AddFilterable(name.c_str(), ORXPLMID(("plm:" + name).c_str()), true, pFilterable), S_OK);
    ORXCfgMemPrivateEffectivity* pEff = pFilterable->m_pEffectivity;
    pEff->m_expression.m_xml = in_xml.c_str();
    pEff->m_expression.m_domain = in_domain;
    pEff->m_expression.m_models = std::move(in_models);
    ORXICfgPrivateExpression* p = nullptr;
    // The expression object is asked for in the same domain that was just set on the effectivity,
    // so the two must not drift apart.
    EXPECT_EQ(pEff->GetPrivateExpression(in_domain, p, nullptr, nullptr, 0), S_OK);
    // Lets a test arm failures on the effectivity behind the expression, or change its text after
    // the expression object was handed out.
    if (out_ppOwner) *out_ppOwner = pEff;
    return ORXRefPtr<ORXICfgPrivateExpression>::Adopt(p);
  }

  // Rewrites the fixture's binary and record. The domain is not passed, because it is read from
  // the expression itself.
  HRESULT Put(const ORXICfgPrivateExpression& in_expression) {
    return ORXCfgExpressionHelper::ComputeExpressionData(in_expression, binary, record, 0);
  }

  // Whether the decoded entry means what in_expression gives in the same context.
  void ExpectMeans(const Decoded& in_decoded, int in_domain, const ORXICfgPrivateExpression& in_expression) {
    const PLMCfgInObject* pEntry = in_decoded.Entry(in_domain);
    ASSERT_NE(pEntry, nullptr) << "domain " << in_domain;
    // GetEeExpression takes the context pointer by reference, so it needs a variable of its own.
    // Passing the decoded context puts both expressions in the same engine context, which the
    // comparison below relies on.
    ORXICfgModelerToEngineContext* pContext = in_decoded.context.get();
    PLMCfgEeExpression* pExpected = nullptr;
    ASSERT_EQ(in_expression.GetEeExpression(pContext, pExpected), S_OK);
    // Owned from here on, so the early return of a later assertion does not leak the expression.
    std::unique_ptr<PLMCfgEeExpression> expected(pExpected);
    const PLMCfgEeExpressionContext& ctx = in_decoded.context->GetEeExpressionContext();
    // Starts as not equal, so a comparison that succeeded without giving an answer would still
    // fail the check below.
    unsigned char same = 0;
    ASSERT_EQ(ORXCfgExpressionComparisonServices::IsEqual(Compiled(*pEntry, ctx), Compiled(*expected, ctx),
                                                          PLMCfgComparisonMode_ValidConfigurations, same),
              S_OK);
    EXPECT_EQ(same, 1) << "domain " << in_domain;
  }

  // Declared before the record so that it is destroyed after it, since the record's lists point at
  // objects of the session. The models below are borrowed from the session as well.
  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel* car = nullptr;
  ORXCfgMemModel* van = nullptr;
  ORXBinary binary;
  ORXCfgDependencies record;

private:
  int m_parts = 0;
};

// Locate gives a position counted from 1, and 0 when the model is not in the list. The cast picks
// the interface pointer that the list stores.
bool Holds(const ORXListPtrORXICfgDictionary& in_list, ORXCfgMemModel* in_model) {
  return in_list.Locate(static_cast<ORXICfgDictionary*>(in_model)) != 0;
}

TEST_F(ORXCfgExpressionHelperRewriting, PutOnEmptyFormsGivesTheExpressionAloneAndItsRecord) {
  const auto mixed = Expression(kMixedCar, CfgDomain_ConfigChange, {car});
  // Binary and record are still empty here, so the put has no earlier entry to read or to keep.
  ASSERT_EQ(Put(*mixed), S_OK);
  EXPECT_EQ(KindTag(binary), "ebe");
  EXPECT_EQ(record.Dictionaries.Size(), 1);
  EXPECT_TRUE(Holds(record.Dictionaries, car));
  EXPECT_GT(record.Criteria.Size(), 0);  // the option and the states named

  Decoded decoded;
  ASSERT_NO_FATAL_FAILURE(Decode(binary, record, decoded));
  // CfgDomain_ConfigChange is stored under key 2; its evolution counterpart appears under key 4 in
  // the tests below.
  EXPECT_EQ(decoded.Domains(), std::vector<int>{2});
  ExpectMeans(decoded, 2, *mixed);
}

// An effectivity object hands its own domain's entry, read within the
// rewrite's context, which it feeds with its own dependencies.
TEST_F(ORXCfgExpressionHelperRewriting, PutTakesAnEffectivityObjectsOwnDomain) {
  // The effectivity object gets a transaction over Van alone. The Car forms are written apart from
  // it, so the put has to bring Van into the record by itself.
  ORXListPtrORXICfgDictionary dicos;
  dicos.Append(van);
  auto transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
      ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dicos, nullptr));
  ASSERT_TRUE(transaction);
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  ASSERT_EQ(transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(context)), S_OK);
  auto eff = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
      new ORXCfgEffectivityExpression(CfgDomain_ConfigChange_Evolution, PLMCfgExpressionView_None, transaction.get()));
  const auto vanStates = Expression(kVanStates, CfgDomain_ConfigChange_Evolution, {van});
  {
    // The Van expression is read in the context of the effectivity's own transaction and then set
    // on the effectivity in that same context.
    ORXICfgModelerToEngineContext* pGiven = context.get();
    PLMCfgEeExpression* pExpr = nullptr;
    ASSERT_EQ(vanStates->GetEeExpression(pGiven, pExpr), S_OK);
    std::unique_ptr<PLMCfgEeExpression> expr(pExpr);
    ASSERT_EQ(eff->SetEeExpression(*context, *expr, CfgDomain_Unset), S_OK);
  }
  // Put takes the private expression interface, which the effectivity object hands out through
  // QueryInterface.
  ORXRefPtr<ORXICfgPrivateExpression> asPrivate;
  ASSERT_EQ(eff->QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(asPrivate)), S_OK);

  const auto mixed = Expression(kMixedCar, CfgDomain_ConfigChange, {car});
  ASSERT_EQ(Put(*mixed), S_OK);
  // Joins forms that already hold domain 2. Car's expression names nothing of Van, so Van in the
  // record shows that the effectivity's dependencies arrived.
  ASSERT_EQ(Put(*asPrivate), S_OK);
  EXPECT_TRUE(Holds(record.Dictionaries, van));
  Decoded decoded;
  ASSERT_NO_FATAL_FAILURE(Decode(binary, record, decoded));
  EXPECT_EQ(decoded.Domains(), (std::vector<int>{2, 4}));
  ExpectMeans(decoded, 2, *mixed);
  ExpectMeans(decoded, 4, *vanStates);
}

// Putting domain 2 again replaces it and keeps 4; the record covers both
// entries. The domain-4 put reads in the decoupling-aware way, which splits
// the stored domain-2 entry into parts 4 and 5: those derived parts are not
// stored, only what was written before and the new entry.
TEST_F(ORXCfgExpressionHelperRewriting, PutReplacesItsOwnDomainAndKeepsTheOthers) {
  const auto mixed = Expression(kMixedCar, CfgDomain_ConfigChange, {car});
  const auto vanStates = Expression(kVanStates, CfgDomain_ConfigChange_Evolution, {van});
  const auto blue = Expression(kBlueCar, CfgDomain_ConfigChange, {car});
  ASSERT_EQ(Put(*mixed), S_OK);
  ASSERT_EQ(Put(*vanStates), S_OK);
  // The keys go from 2 after the first put to 2 and 4 after the second. This third put finds 2
  // already there, so the keys stay the same and only the meaning of 2 changes from the mixed
  // expression to Blue.
  ASSERT_EQ(Put(*blue), S_OK);
  EXPECT_TRUE(Holds(record.Dictionaries, car));
  // The last put concerned Car only, so Van is still in the record because of the domain 4 entry
  // that was kept.
  EXPECT_TRUE(Holds(record.Dictionaries, van));

  Decoded decoded;
  ASSERT_NO_FATAL_FAILURE(Decode(binary, record, decoded));
  EXPECT_EQ(decoded.Domains(), (std::vector<int>{2, 4}));
  ExpectMeans(decoded, 2, *blue);
  ExpectMeans(decoded, 4, *vanStates);
}

// Every kind of stored binary: put domain 2 and domain 4 of one kind, unset
// 4 again; an unset of a domain that is not there writes the same entries.
TEST_F(ORXCfgExpressionHelperRewriting, PutAndUnsetOnEveryKind) {
  struct Row {
    const char* tag;
    std::string first;   // domain 2
    std::string second;  // domain 4
  };
  const Row rows[] = {
      {"ebe", kMixedCar, kVanStates},
      {"cbe", Change(Context("Car", Option("Color", "Red"))), Change(Context("Van", Option("Paint", "White")))},
      {"fbe", Filter(Context("Car", Option("Color", "Red", "User"))),
       Filter(Context("Van", Option("Paint", "Black", "User")))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    // Each kind starts from empty forms. Entries left from the row before would be of another
    // kind, and a map of two kinds is refused when it is written.
    record.Reset();
    binary.Clear();
    const auto first = Expression(row.first, CfgDomain_ConfigChange, {car});
    const auto second = Expression(row.second, CfgDomain_ConfigChange_Evolution, {van});
    ASSERT_EQ(Put(*first), S_OK);
    ASSERT_EQ(Put(*second), S_OK);
    EXPECT_EQ(KindTag(binary), row.tag);
    EXPECT_TRUE(Holds(record.Dictionaries, van));

    // Takes out key 4 and leaves key 2. The record has to shrink with it, which the check on Van
    // below shows.
    ASSERT_EQ(ORXCfgExpressionHelper::UnsetDomainFromExpression(CfgDomain_ConfigChange_Evolution, binary, record),
              S_OK);
    EXPECT_EQ(KindTag(binary), row.tag);
    EXPECT_FALSE(Holds(record.Dictionaries, van));  // only the removed entry used it
    {
      Decoded decoded;
      ASSERT_NO_FATAL_FAILURE(Decode(binary, record, decoded));
      EXPECT_EQ(decoded.Domains(), std::vector<int>{2});
      ExpectMeans(decoded, 2, *first);
    }

    const ORXBinary before = binary;
    // The variant domain has no entry, so the map is read and written back with the same entries.
    // The comparison is on bytes, which also requires the writing to be repeatable.
    ASSERT_EQ(ORXCfgExpressionHelper::UnsetDomainFromExpression(CfgDomain_ConfigChange_Variant, binary, record),
              S_OK);
    EXPECT_EQ(binary, before);
    EXPECT_TRUE(Holds(record.Dictionaries, car));
  }
}

// Bytes of an exchange ("cxe", laid out as "ebe") are read, and written back
// as the engine's own kind.
TEST_F(ORXCfgExpressionHelperRewriting, ExchangeBinaryIsRewrittenAsItsEngineKind) {
  const auto mixed = Expression(kMixedCar, CfgDomain_ConfigChange, {car});
  ASSERT_EQ(Put(*mixed), S_OK);
  std::vector<unsigned char> bytes(binary.Data(), binary.Data() + binary.Size());
  // Turns "ebe" into "cxe": the first two bytes change, the third is already an e, and the bytes
  // after the tag stay as they are.
  bytes[0] = 'c';
  bytes[1] = 'x';
  binary.Assign(bytes.data(), bytes.size());
  // The forms hold no entry for this domain, so the call does no more than read the bytes and
  // write them back, and the change of tag comes from that alone.
  ASSERT_EQ(ORXCfgExpressionHelper::UnsetDomainFromExpression(CfgDomain_DWS, binary, record), S_OK);
  EXPECT_EQ(KindTag(binary), "ebe");
  Decoded decoded;
  ASSERT_NO_FATAL_FAILURE(Decode(binary, record, decoded));
  ExpectMeans(decoded, 2, *mixed);
}

// Unsetting the only entry, or unsetting on nothing, writes the empty map.
TEST_F(ORXCfgExpressionHelperRewriting, UnsetOfTheLastEntryWritesAnEmptyMap) {
  // Starts from a binary without any bytes, which is not an error: the result is a tagged binary
  // holding an empty map.
  ASSERT_EQ(ORXCfgExpressionHelper::UnsetDomainFromExpression(CfgDomain_ConfigChange, binary, record), S_OK);
  const ORXBinary emptyMap = binary;
  EXPECT_EQ(KindTag(emptyMap), "ebe");

  const auto mixed = Expression(kMixedCar, CfgDomain_ConfigChange, {car});
  ASSERT_EQ(Put(*mixed), S_OK);
  ASSERT_EQ(ORXCfgExpressionHelper::UnsetDomainFromExpression(CfgDomain_ConfigChange, binary, record), S_OK);
  // Same bytes as the map written from nothing, so the removed entry leaves no trace. The record
  // is emptied along with it.
  EXPECT_EQ(binary, emptyMap);
  EXPECT_EQ(record.Dictionaries.Size(), 0);
  EXPECT_EQ(record.Criteria.Size(), 0);
}

// With decoupling switched on for the process, an unset reads in the
// decoupling-aware way whatever the domain, and writes no derived part. The
// setting is read at load, so the case runs in a fresh copy of the program.
TEST_F(ORXCfgExpressionHelperRewriting, UnsetWithDecouplingStoresNoDerivedPart) {
  // In this style the child process starts the program again and runs this test up to the
  // EXPECT_EXIT, instead of continuing from a fork of a process that has already read the setting.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* const saved = std::getenv("CFG_DECOUPLING");
  // Has to come before EXPECT_EXIT, because the child takes over the environment as it is when the
  // child is started.
  setenv("CFG_DECOUPLING", "", 1);
  // Failed expectations in the child do not reach the parent, so the outcome is folded into the
  // exit code, 0 or 1. If Decode stops early the map stays null, hence the test on the map before
  // its domains are read. The parent's own binary and record are not touched.
  EXPECT_EXIT(
      {
        const auto mixed = Expression(kMixedCar, CfgDomain_ConfigChange, {car});
        bool ok = Put(*mixed) == S_OK &&
                  ORXCfgExpressionHelper::UnsetDomainFromExpression(CfgDomain_ConfigChange_Evolution, binary,
                                                                    record) == S_OK;
        Decoded decoded;
        Decode(binary, record, decoded);
        ok = ok && decoded.map && decoded.Domains() == std::vector<int>{2};
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  if (saved)
    setenv("CFG_DECOUPLING", saved, 1);
  else
    unsetenv("CFG_DECOUPLING");
}

// Each failing stage: its code and error line, and the caller's binary
// expression and record exactly as they were.
TEST_F(ORXCfgExpressionHelperRewriting, EveryFailureLeavesTheCallersFormsWhole) {
  const auto mixed = Expression(kMixedCar, CfgDomain_ConfigChange, {car});
  ASSERT_EQ(Put(*mixed), S_OK);
  ORXCfgMemPrivateEffectivity* pBlueOwner = nullptr;
  const auto blue = Expression(kBlueCar, CfgDomain_ConfigChange, {car}, &pBlueOwner);
  // Stored under the evolution domain on purpose. Under domain 2 it would replace the only entry
  // and leave one kind; under 4 it stands beside the effectivity in 2, and the map holds two
  // kinds.
  const auto change = Expression(Change(Context("Car", Option("Color", "Red"))), CfgDomain_ConfigChange_Evolution,
                                 {car});
  ORXCfgMemPrivateEffectivity* pEmptyOwner = nullptr;
  const auto empty = Expression(kBlueCar, CfgDomain_ConfigChange, {car}, &pEmptyOwner);
  // Cleared after the expression object was handed out, so the put meets an object that answers
  // its domain but has no expression to give.
  pEmptyOwner->m_expression.m_xml = ORXUnicodeString();
  // A build is an entity the context accepts, yet it has no engine object, so the failure comes
  // only when the record is turned into engine data.
  ORXCfgMemBuild* pBuild = nullptr;
  ASSERT_EQ(session->AddBuild(*car, 7, ORXPLMID("plm:build-7"), pBuild), S_OK);
  ORXCfgMemObject* pBlueOption = session->Find(ORXPLMID("option:Color/Blue"));
  ASSERT_NE(pBlueOption, nullptr);

  auto domainFails = ORXRefPtr<SwitchedExpression>::Adopt(new SwitchedExpression(*blue));
  domainFails->m_domainAnswer = E_ACCESSDENIED;
  auto refillFails = ORXRefPtr<SwitchedExpression>::Adopt(new SwitchedExpression(*blue));
  // Armed only once the expression has been read. Set earlier, it could stop the put at an earlier
  // stage; this way it strikes when engine objects are turned back into modeler ones to refill the
  // record.
  refillFails->m_afterRead = [&] { pBlueOption->FailOn("QueryInterface:ORXICfgPLMEntity", E_NOINTERFACE); };
  const ORXBinary kept = binary;
  // Only the last byte is inverted. The xor with 0xff changes whatever value it had, while the
  // size and the kind tag stay valid, so the reader has to find the damage itself.
  const ORXBinary corrupt = [&] {
    std::vector<unsigned char> bytes(binary.Data(), binary.Data() + binary.Size());
    bytes.back() ^= 0xff;
    return ORXBinary(bytes.data(), bytes.size());
  }();

  // Keeps the address of the expression and no reference, so the expressions named in the rows
  // have to outlive them; they are locals declared earlier in this test.
  const auto put = [this](const ORXICfgPrivateExpression& in_e) { return [this, p = &in_e] { return Put(*p); }; };
  const auto unset = [&] {
    return ORXCfgExpressionHelper::UnsetDomainFromExpression(CfgDomain_ConfigChange, binary, record);
  };
  const auto nullDictionary = [&] { record.Dictionaries.Append(nullptr); };
  // Positions start at 1, so the size is the position of the last element. This removes exactly
  // what the row appended, provided the failed call left the list as it was.
  const auto dropLastDictionary = [&] { record.Dictionaries.RemovePosition(record.Dictionaries.Size()); };
  const auto dropLastCriterion = [&] { record.Criteria.RemovePosition(record.Criteria.Size()); };
  const auto corruptBytes = [&] { binary = corrupt; };
  const auto keptBytes = [&] { binary = kept; };
  // make and undo may be null and are then skipped. rc is the exact code expected, and message is
  // the last error line of the call, not just one of them.
  struct Row {
    const char* name;
    std::function<void()> make;
    std::function<HRESULT()> run;
    HRESULT rc;
    const char* message;
    std::function<void()> undo;
  };
  // Each row causes one failure and takes it back, so the next row starts from the same valid
  // forms. Rows that change neither the forms nor a shared object have no undo.
  const Row rows[] = {
      {"no transaction", nullDictionary, put(*blue), E_FAIL, "ERROR: pTrans is a null pointer", dropLastDictionary},
      {"a record entry refused", [&] { record.Criteria.Append(nullptr); }, put(*blue), E_FAIL,
       "ERROR: AddElements FAILED.", dropLastCriterion},
      {"expression read fails", [&] { pBlueOwner->FailOn("GetEeExpression", E_ACCESSDENIED); }, put(*blue),
       E_ACCESSDENIED, "ERROR: GetEeExpression FAILED.", [&] { pBlueOwner->ClearFailures(); }},
      {"expression holds nothing", nullptr, put(*empty), E_FAIL, "ERROR: pInputDomainExpression is a NULL pointer.",
       nullptr},
      {"record entry without engine object", [&] { record.Criteria.Append(static_cast<ORXICfgPLMEntity*>(pBuild)); },
       put(*blue), E_FAIL, "ERROR: ORXCfgExpressionHelper::GenerateEEBinaryExprData FAILED.", dropLastCriterion},
      {"domain read fails", nullptr, put(*domainFails), E_ACCESSDENIED, "ERROR: GetDiversityDomain FAILED.", nullptr},
      {"corrupt bytes", corruptBytes, put(*blue), E_FAIL, "ERROR: PLMCfgBinaryExprParser::Read FAILED.", keptBytes},
      {"unset on corrupt bytes", corruptBytes, unset, E_FAIL, "ERROR: PLMCfgBinaryExprParser::Read FAILED.",
       keptBytes},
      {"two kinds in one map", nullptr, put(*change), E_INVALIDARG, "ERROR: PLMCfgBinaryExprParser::Write FAILED.",
       nullptr},
      {"refill fails", nullptr, put(*refillFails), E_NOINTERFACE,
       "ERROR: ORXCfgModelerContextHelper::ConvertEngineToModeler FAILED.", [&] { pBlueOption->ClearFailures(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.make) row.make();
    // Taken after make, so the broken input itself, such as the null dictionary or the corrupt
    // bytes, counts as the state that must survive the call.
    const ORXBinary binaryBefore = binary;
    const ORXCfgDependencies recordBefore = record;  // same pointers, no references
    {
      CfgTraceCapture capture;
      EXPECT_EQ(row.run(), row.rc);
      const auto errors = ErrorMessages(capture, kChannel);
      // Fatal on purpose, because back() on an empty list is undefined.
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.back(), row.message);
    }
    EXPECT_EQ(binary, binaryBefore);
    EXPECT_TRUE(record.Dictionaries == recordBefore.Dictionaries);
    EXPECT_TRUE(record.Criteria == recordBefore.Criteria);
    EXPECT_TRUE(record.ImpactingCriteria == recordBefore.ImpactingCriteria);
    EXPECT_TRUE(record.InheritedEffectivities == recordBefore.InheritedEffectivities);
    EXPECT_TRUE(record.InheritedDictionaries == recordBefore.InheritedDictionaries);
    if (row.undo) row.undo();
  }
  // The forms still work.
  ASSERT_EQ(Put(*blue), S_OK);
  // Blue replaces the mixed expression under domain 2. This also shows that no armed failure or
  // broken entry was left behind by the rows.
  Decoded decoded;
  ASSERT_NO_FATAL_FAILURE(Decode(binary, record, decoded));
  ExpectMeans(decoded, 2, *blue);
}

}  // namespace
