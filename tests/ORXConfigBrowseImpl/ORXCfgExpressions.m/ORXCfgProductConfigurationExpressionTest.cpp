// The product-configuration expression: what its constructor collects from
// an in-memory product configuration (and where a failing modeler read stops
// it), its read-only operations, its comparisons and criteria as a filter's,
// and its XML read back by the parser.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "CfgTrackerRecorder.h"
#include "ComparisonTestSupport.h"
#include "ORXCfgProductConfigurationExpression.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgPLMEntity.h"
#include "ORXICfgPrivateFilterExpression.h"
#include "ORXMetaClass.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgPLMModelExprDataMgr.h"

namespace {

using namespace cmp_test;

// The channel that ErrorMessages is asked about; the expected message lists hold for this channel
// alone.
const char* const kChannel = "ORXCfgProductConfigurationExpression";

// The order of the elements matters, because the tests reach them by index: m_features[0] is Paint
// and [1] Extras, m_states[0] is revision A, m_tracks[0] is the Design track with M1 then M2, and
// m_tracks[1] the Build track with M3 then M4. Paint is exclusive and Extras is not, which is why
// Radio and Rack can be selected together while Red rules out Blue.
const char* const kTruckXml = R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Truck" Id="00000000-0000-0000-0000-000000000301">
  <Feature Name="Paint" Id="00000000-0000-0000-0000-000000000310" Exclusive="true">
    <Option Name="Red" Id="00000000-0000-0000-0000-000000000311"/>
    <Option Name="Blue" Id="00000000-0000-0000-0000-000000000312"/>
  </Feature>
  <Feature Name="Extras" Id="00000000-0000-0000-0000-000000000320" Exclusive="false">
    <Option Name="Radio" Id="00000000-0000-0000-0000-000000000321"/>
    <Option Name="Rack" Id="00000000-0000-0000-0000-000000000322"/>
  </Feature>
  <SerialSeries Type="ProductState">
    <Revision Name="Truck" Revision="A" Id="00000000-0000-0000-0000-000000000331"/>
    <Revision Name="Truck" Revision="B" Id="00000000-0000-0000-0000-000000000332"/>
  </SerialSeries>
  <MilestonesTrack Name="T1" Discipline="Design" Id="00000000-0000-0000-0000-000000000361">
    <Milestone Name="M1" Id="00000000-0000-0000-0000-000000000362"/>
    <Milestone Name="M2" Id="00000000-0000-0000-0000-000000000363"/>
  </MilestonesTrack>
  <MilestonesTrack Name="T2" Discipline="Build" Id="00000000-0000-0000-0000-000000000364">
    <Milestone Name="M3" Id="00000000-0000-0000-0000-000000000365"/>
    <Milestone Name="M4" Id="00000000-0000-0000-0000-000000000366"/>
  </MilestonesTrack>
</ModelDictionary>)";

// A filter of the truck: state A, Red by the user, Radio by default, Rack by
// rule, and a milestone condition when given.
std::string TruckFilter(const std::string& in_milestones = "") {
  // Extras appears twice, once for Radio and once for Rack, so each option carries its own
  // SelectedBy label. The argument goes in unescaped just before the end of the Context element,
  // so it has to be empty or complete elements.
  return "<FilterExpression><FilterSelection SelectionMode=\"Strict\"><Context HolderType=\"Model\" "
         "HolderName=\"Truck\"><SerialSeries Type=\"ProductState\" Name=\"Truck\"><Single Name=\"Truck\" "
         "Revision=\"A\"/></SerialSeries><Feature Type=\"ConfigFeature\" Name=\"Paint\"><Feature "
         "Type=\"ConfigFeature\" Name=\"Red\" SelectedBy=\"User\"/></Feature><Feature Type=\"ConfigFeature\" "
         "Name=\"Extras\"><Feature Type=\"ConfigFeature\" Name=\"Radio\" SelectedBy=\"Default\"/></Feature>"
         "<Feature Type=\"ConfigFeature\" Name=\"Extras\"><Feature Type=\"ConfigFeature\" Name=\"Rack\" "
         "SelectedBy=\"Rule\"/></Feature>" +
         in_milestones + "</Context></FilterSelection></FilterExpression>";
}
// The track is identified by its discipline, not by its name T1; M2 is the second milestone of
// that track.
const std::string kAtM2 = "<MilestonesTrack Discipline=\"Design\"><Single Name=\"M2\"/></MilestonesTrack>";

// Sets up one product configuration of the truck in two matching ways: as modeler selections,
// which the expression's constructor collects, and as stored filter forms, which it reads back or
// hands out. Tests that change one side have to keep the other in step if they compare the two.
class ProductConfiguration : public eff_test::EffectivityFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(session->LoadModelXML(kTruckXml, truck), S_OK);
    EffectivityFixture::SetUp();
    ORXListPtrORXICfgDictionary dicos;
    dicos.Append(truck);
    // The transaction covers the truck as its only dictionary. Adopt takes over the reference the
    // factory returns instead of adding one.
    transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
        ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dicos, nullptr));
    // Has to be there before Configure runs below, since Configure parses and compiles with it.
    context = ContextOf(*transaction);
    ASSERT_EQ(session->AddProductConfiguration("PC-1", ORXPLMID("plm:pc-1"), *truck, *truck->m_states[0], conf),
              S_OK);
    ORXCfgMemFeature* paint = truck->m_features[0];
    ORXCfgMemFeature* extras = truck->m_features[1];
    // Selected by rule, by the user, by default: collected by status.
    conf->m_selected[2] = {extras->m_optionUsages[1]};
    // The index gives the label in the XML: 0 comes out as User, 1 as Default and 2 as Rule.
    // Paint's first option thus becomes Red:User, and the two Extras options become Radio:Default
    // and Rack:Rule, the same labels TruckFilter writes.
    conf->m_selected[0] = {paint->m_optionUsages[0]};
    conf->m_selected[1] = {extras->m_optionUsages[0]};
    Configure(TruckFilter());
  }
  void TearDown() override {
    // The fixture's own references go before the base class tears down, the context ahead of the
    // transaction it was taken from.
    context.reset();
    transaction.reset();
    EffectivityFixture::TearDown();
  }

  // The configuration's stored forms: the filter of the text, as the engine writes them.
  void Configure(const std::string& in_filterXml) {
    // The ASSERT lines here leave this function only, not the calling test, which would then go on
    // with the forms stored earlier.
    std::unique_ptr<PLMCfgEeExpression> filter = Parse(*context, in_filterXml);
    ASSERT_TRUE(filter);
    // The map is keyed by domain and gets this single entry, so a read for another domain finds
    // nothing. The unique_ptr stays the owner of the filter; the map just holds its address and is
    // emptied below while the filter is still alive.
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), nullptr);
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(CfgDomain_ConfigChange), filter.get()), S_OK);
    PLMCfgBinaryExprData data;
    // Has to run before Write, which takes both the map and the data computed from it.
    EXPECT_EQ(PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(map, context->GetEeExpressionContext(), data, 0, 0),
              S_OK);
    PLMCfgBioBufferOut out;
    EXPECT_EQ(PLMCfgBinaryExprParser::Write(map, data, out, 1), S_OK);
    map.RemoveAll();
    // Both forms come from the same filter: the binary holds the whole map by domain, the compiled
    // one the ConfigChange domain alone. Tests rely on this when they compile what was read back
    // and compare it with the stored compiled form.
    conf->m_expression.m_binary = ORXCfgTypesConversionServices::ConvertBinary(out);
    conf->m_expression.m_compiled = Compiled(*context, *filter, CfgDomain_ConfigChange);
  }
  // The constructor does its collecting at once, so selections, stored forms and switched failures
  // have to be in place before this call. The new object's first reference is adopted, not added
  // to.
  ORXRefPtr<ORXCfgProductConfigurationExpression> Make(ORXCfgDiversityDomain in_domain = CfgDomain_ConfigChange) {
    return ORXRefPtr<ORXCfgProductConfigurationExpression>::Adopt(
        new ORXCfgProductConfigurationExpression(in_domain, conf));
  }
  // The criteria collected, by name (tracks by discipline), and the labels.
  static std::vector<std::string> Criteria(ORXCfgProductConfigurationExpression& in_pc) {
    ORXRefPtr<ORXICfgPrivateExpression> priv;
    EXPECT_EQ(in_pc.QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(priv)), S_OK);
    // The XML names each criterion in order; the labels come with the options.
    ORXUnicodeString xml;
    ORXListPtrORXICfgPLMEntity unused;
    EXPECT_EQ(in_pc.GetXMLExpression(xml, unused, 0), S_OK);
    std::vector<std::string> out;
    const std::string text = xml.str();
    // Example: for a tag with Name="Red" SelectedBy="User", the name starts 6 characters after the
    // match and ends at the next quote, giving Red; the label starts 12 characters after its own
    // match, giving Red:User. The label has to lie before the tag's closing bracket, otherwise
    // Paint, which has none, would pick up the one of Red inside it.
    for (size_t at = text.find("Name=\""); at != std::string::npos; at = text.find("Name=\"", at + 1)) {
      if (at > 0 && text[at - 1] != ' ') continue;  // HolderName
      const size_t end = text.find('"', at + 6);
      std::string name = text.substr(at + 6, end - at - 6);
      const size_t close = text.find('>', at);
      const size_t by = text.find("SelectedBy=\"", at);
      if (by != std::string::npos && by < close) name += ":" + text.substr(by + 12, text.find('"', by + 12) - by - 12);
      out.push_back(name);
    }
    // A second pass, because a track element is written with a discipline and no name. The tracks
    // therefore end up after all the names, wherever they stand in the text, and each adds one to
    // the size of the result.
    for (size_t at = text.find("Discipline=\""); at != std::string::npos; at = text.find("Discipline=\"", at + 1))
      out.push_back("track " + text.substr(at + 12, text.find('"', at + 12) - at - 12));
    return out;
  }
  ORXBinary CompiledOf(const ORXCfgProductConfigurationExpression& in_pc) {
    ORXBinary compiled;
    EXPECT_EQ(in_pc.GetCompiledBinaryCache(compiled), S_OK);
    return compiled;
  }

  ORXCfgMemModel* truck = nullptr;
  ORXCfgMemProductConfiguration* conf = nullptr;
  ORXRefPtr<ORXICfgExpressionTransaction> transaction;
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
};

TEST_F(ProductConfiguration, CollectsTheModelStateAndOptionsByStatus) {
  // Started before Make, since the constructor is what would write the messages.
  CfgTraceCapture capture;
  ORXRefPtr<ORXCfgProductConfigurationExpression> pc = Make();
  EXPECT_EQ(pc->GetConsistencyStatus(), S_OK);
  EXPECT_TRUE(ErrorMessages(capture, kChannel).empty());
  // Model (writes nothing), state, then status 1, 2, 3 with their labels; no milestones.
  EXPECT_EQ(Criteria(*pc), (std::vector<std::string>{"Truck", "Truck", "Paint", "Red:User", "Extras", "Radio:Default",
                                                      "Extras", "Rack:Rule"}));
  // The dictionary comes back with a reference for the caller, released below; leaving it out
  // would keep the truck's count too high.
  ORXICfgDictionary* pDictionary = nullptr;
  ASSERT_EQ(pc->GetDictionary(pDictionary), S_OK);
  EXPECT_EQ(pDictionary, static_cast<ORXICfgDictionary*>(truck));
  pDictionary->Release();
  EXPECT_TRUE(CompiledOf(*pc) == conf->m_expression.m_compiled);
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  EXPECT_EQ(pc->GetDiversityDomain(domain), S_OK);
  EXPECT_EQ(domain, CfgDomain_ConfigChange);
}

TEST_F(ProductConfiguration, ReadsBackTheConfigurationsFilterWithTheHeldContext) {
  ORXRefPtr<ORXCfgProductConfigurationExpression> pc = Make();
  // A null context on entry asks the expression to supply its own and to hand out a reference on
  // it.
  ORXICfgModelerToEngineContext* pContext = nullptr;
  PLMCfgEeExpression* pRead = nullptr;
  CfgTraceCapture failures;
  const HRESULT rc = pc->GetEeExpression(pContext, pRead);
  // Both results get an owner before the first ASSERT, so that a failed check returning early does
  // not leak them.
  ORXRefPtr<ORXICfgModelerToEngineContext> held = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
  std::unique_ptr<PLMCfgEeExpression> read(pRead);
  ASSERT_EQ(rc, S_OK) << testing::PrintToString(ErrorMessages(failures, kChannel));
  ASSERT_TRUE(PLMCfgEeFilterExpression::cast(pRead));
  unsigned char equal = 0;
  // Compares by the configurations the two expressions accept, not byte by byte; the expression
  // read back has to be compiled first.
  EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(Compiled(*held, *read, CfgDomain_ConfigChange),
                                                        CompiledOf(*pc), PLMCfgComparisonMode_ValidConfigurations,
                                                        equal),
            S_OK);
  EXPECT_EQ(equal, 1);
  // A second read without context hands out a second reference on the held one.
  const unsigned long count = eff_test::Count(held.get());
  ORXICfgModelerToEngineContext* pAgain = nullptr;
  // Overwriting pRead loses nothing, as the first expression already belongs to read; this second
  // one has no owner and is deleted by hand.
  ASSERT_EQ(pc->GetEeExpression(pAgain, pRead), S_OK);
  delete pRead;
  EXPECT_EQ(pAgain, held.get());
  EXPECT_EQ(eff_test::Count(held.get()), count + 1);
  pAgain->Release();

  // Another domain than the one the configuration stores: E_FAIL, with its number.
  ORXRefPtr<ORXCfgProductConfigurationExpression> other = Make(CfgDomain_ConfigChange_Variant);
  CfgTraceCapture capture;
  // The earlier reference belongs to held. Were the pointer kept, the conditional Release below
  // would give that reference back a second time.
  pContext = nullptr;
  EXPECT_EQ(other->GetEeExpression(pContext, pRead), E_FAIL);
  EXPECT_EQ(pRead, nullptr);
  if (pContext) pContext->Release();
  EXPECT_EQ(ErrorMessages(capture, kChannel),
            std::vector<std::string>{"ERROR: Unable to retrieve EeExpression for domain 5"});
}

TEST_F(ProductConfiguration, MilestonesAreTheConfigurationsOrEveryTrackOfTheModel) {
  // The stored filter now has a milestone condition while the configuration itself names no
  // milestone, the case in which the tracks of the model are listed.
  Configure(TruckFilter(kAtM2));
  // Every track of the model, each with its milestones along the successors.
  EXPECT_EQ(Criteria(*Make()), (std::vector<std::string>{"Truck", "Truck", "Paint", "Red:User", "Extras",
                                                         "Radio:Default", "Extras", "Rack:Rule", "M1", "M2", "M3",
                                                         "M4", "track Design", "track Build"}));
  // m_pFirst is M1 and its first successor is M2. With a milestone set, that one and its track
  // replace the full listing, so M1, M3, M4 and the Build track disappear.
  conf->m_pMilestone = truck->m_tracks[0]->m_pFirst->m_next[0];  // M2
  // The temporary reference from Make lives until the end of the full expression, long enough for
  // Criteria to use the object.
  EXPECT_EQ(Criteria(*Make()), (std::vector<std::string>{"Truck", "Truck", "Paint", "Red:User", "Extras",
                                                         "Radio:Default", "Extras", "Rack:Rule", "M2",
                                                         "track Design"}));
}

// One way to make the constructor stop, with the status and the message it has to leave and how
// far it got.
struct ConstructionFailure {
  const char* what;
  // Run before the expression is made; it may switch failures on either object or change the
  // milestone chains.
  std::function<void(ORXCfgMemProductConfiguration&, ORXCfgMemModel&)> arrange;
  HRESULT code;
  const char* error;
  // Counts the strings Criteria returns, track disciplines included. A complete run without
  // milestones gives 8: two for the product state and six for the features and options.
  size_t nbCriteria;  // collected before the failure (the XML names)
};

TEST_F(ProductConfiguration, AFailingReadStopsTheConstructionWhichItsStatusKeeps) {
  // Rows about tracks call this first, because without a milestone condition in the stored filter
  // the constructor lists no tracks and their failures would not show.
  const auto withMilestones = [this] { Configure(TruckFilter(kAtM2)); };
  const ConstructionFailure rows[] = {
      {"model", [](ORXCfgMemProductConfiguration& c, ORXCfgMemModel&) { c.FailOn("GetModel", E_ACCESSDENIED); },
       E_ACCESSDENIED, "ERROR: GeTModel failed", 0},
      {"no product state",
       [](ORXCfgMemProductConfiguration& c, ORXCfgMemModel&) { c.AnswerNothingOn("GetProductState"); }, E_FAIL,
       "ERROR: pProductState is\ta null pointer", 0},
      {"options",
       [](ORXCfgMemProductConfiguration& c, ORXCfgMemModel&) { c.FailOn("GetOptionFeatures", E_ACCESSDENIED); },
       E_ACCESSDENIED, "ERROR: GetOptionFeatures failed", 2},
      {"core expression",
       [](ORXCfgMemProductConfiguration& c, ORXCfgMemModel&) {
         // The switch for a refused interface is the operation name, a colon and the interface
         // name. All 8 names are already collected by then, so this read comes after the options.
         c.FailOn("QueryInterface:ORXICfgCoreExpression", E_NOINTERFACE);
       },
       E_NOINTERFACE, "ERROR: QueryInterface ORXICfgCoreExpression failed", 8},
      {"compiled binary",
       [](ORXCfgMemProductConfiguration& c, ORXCfgMemModel&) { c.FailOn("GetCompiledBinaryForm", E_ACCESSDENIED); },
       E_ACCESSDENIED, "ERROR: GetCompiledBinaryForm failed", 8},
      {"a track without first milestone",
       [&](ORXCfgMemProductConfiguration&, ORXCfgMemModel& m) {
         // The first track is complete with M1, M2 and its discipline; the second is already
         // listed by its discipline when its first milestone is missing. That makes 3 + 1 = 4.
         withMilestones();
         m.m_tracks[1]->AnswerNothingOn("GetFirstMilestone");
       },
       E_FAIL, "ERROR: pMilestone is a null pointer", 8 + 4},
      {"two successors",
       [&](ORXCfgMemProductConfiguration&, ORXCfgMemModel& m) {
         withMilestones();
         // M1 gets M3 as a second successor beside M2. A chain has to be linear, so the walk stops
         // at M1, leaving M1 and the Design track: 2.
         ORXCfgMemMilestone* m1 = m.m_tracks[0]->m_pFirst;
         m1->m_next.push_back(m.m_tracks[1]->m_pFirst);
       },
       E_FAIL, "ERROR: wrong nb of milestones: 2", 8 + 2},
      {"successors coming back",
       [&](ORXCfgMemProductConfiguration&, ORXCfgMemModel& m) {
         withMilestones();
         // Closes the chain M1, M2, M1, which would have no end if followed blindly. M1, M2 and
         // the Design track are kept: 3.
         ORXCfgMemMilestone* m1 = m.m_tracks[0]->m_pFirst;
         m1->m_next[0]->m_next.push_back(m1);
       },
       E_FAIL, "ERROR: the successors of a milestone lead back to an earlier one", 8 + 3},
  };
  for (const ConstructionFailure& row : rows) {
    SCOPED_TRACE(row.what);
    // Comes before Make, as the failure has to hit the constructor's own reads.
    row.arrange(*conf, *truck);
    CfgTraceCapture capture;
    ORXRefPtr<ORXCfgProductConfigurationExpression> pc = Make();
    EXPECT_EQ(pc->GetConsistencyStatus(), row.code);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.error});
    // Writing the XML reads the modeler again, so the switches are cleared before Criteria;
    // otherwise the count could fail for the same reason as the construction.
    conf->ClearFailures();
    for (ORXCfgMemTrack* track : truck->m_tracks) track->ClearFailures();
    EXPECT_EQ(Criteria(*pc).size(), row.nbCriteria);
    // Undo the chain edits.
    truck->m_tracks[0]->m_pFirst->m_next.resize(1);
    // Removes the way back from M2 to M1, as the line above cuts a second successor of M1. For
    // rows that left the chains alone both change nothing.
    truck->m_tracks[0]->m_pFirst->m_next[0]->m_next.clear();
    // Takes the milestone condition out again, so that the next row starts from the plain filter.
    Configure(TruckFilter());
  }
}

TEST_F(ProductConfiguration, WithoutConfigurationItHoldsItsDomainOnly) {
  CfgTraceCapture capture;
  ORXRefPtr<ORXCfgProductConfigurationExpression> pc = ORXRefPtr<ORXCfgProductConfigurationExpression>::Adopt(
      new ORXCfgProductConfigurationExpression(CfgDomain_ConfigChange, nullptr));
  EXPECT_EQ(pc->GetConsistencyStatus(), E_FAIL);
  // A junk value that is not null, so the check below proves that the failing call itself clears
  // the pointer. It is not dereferenced.
  ORXICfgDictionary* pDictionary = reinterpret_cast<ORXICfgDictionary*>(1);
  EXPECT_EQ(pc->GetDictionary(pDictionary), E_FAIL);
  EXPECT_EQ(pDictionary, nullptr);
  ORXBinary compiled;
  EXPECT_EQ(pc->GetCompiledBinaryCache(compiled), E_FAIL);
  // Passed in as a borrowed context. Having nothing to read is answered with S_FALSE here, while
  // the dictionary and compiled form give E_FAIL.
  ORXICfgModelerToEngineContext* pContext = context.get();
  PLMCfgEeExpression* pRead = nullptr;
  EXPECT_EQ(pc->GetEeExpression(pContext, pRead), S_FALSE);
  ORXUnicodeString xml;
  ORXListPtrORXICfgPLMEntity unused;
  // The text is still written, as a filter selection with no context inside.
  ASSERT_EQ(pc->GetXMLExpression(xml, unused, 0), S_OK);
  EXPECT_EQ(xml.str().find("Context"), std::string::npos);
  EXPECT_NE(xml.str().find("FilterSelection"), std::string::npos);
  // The operations that would change it.
  ORXCfgXMLContentError error;
  EXPECT_EQ(pc->SetXMLExpression(nullptr, unused, "", error, 0, nullptr, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(pc->UnsetDomain(CfgDomain_ConfigChange), E_NOTIMPL);
  EXPECT_EQ(pc->Decouple(), E_NOTIMPL);
  // A well-formed filter with a matching context, so the refusal concerns the operation and not
  // its input.
  std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, TruckFilter());
  EXPECT_EQ(pc->SetEeExpression(*context, *expr), E_NOTIMPL);
}

TEST_F(ProductConfiguration, ComparesAndClassifiesAsAFilter) {
  ORXRefPtr<ORXCfgProductConfigurationExpression> pc = Make();
  ORXRefPtr<ORXCfgFilterExpression> filter = ORXRefPtr<ORXCfgFilterExpression>::Adopt(
      new ORXCfgFilterExpression(CfgDomain_ConfigChange));
  // The same text the configuration's stored forms were made from, hence the expected equality in
  // both directions.
  std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, TruckFilter());
  ASSERT_EQ(filter->SetEeExpression(*context, *expr), S_OK);
  ORXRefPtr<ORXICfgExpressionAnalysis> pcAnalysis, filterAnalysis;
  ASSERT_EQ(pc->QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(pcAnalysis)), S_OK);
  ASSERT_EQ(filter->QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(filterAnalysis)), S_OK);

  // Neither 0 nor 1, so a call that returns S_OK without writing a result is noticed. It is set
  // again before later checks for the same reason.
  int result = -1;
  EXPECT_EQ(filter->IsEqual(*pcAnalysis, result), S_OK);
  EXPECT_EQ(result, 1);
  result = -1;
  EXPECT_EQ(pc->IsEqual(*filterAnalysis, result), S_OK);
  EXPECT_EQ(result, 1);
  // Two filters can be tested for equality but not for intersection, and inclusion is refused even
  // against itself.
  EXPECT_EQ(pc->IsIntersect(*filterAnalysis, result), E_NOTIMPL);
  EXPECT_EQ(pc->IsIncluding(*pcAnalysis, result), E_NOTIMPL);

  // An effectivity of the truck intersects it from either side.
  ORXRefPtr<ORXCfgEffectivityExpression> eff = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
      new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, PLMCfgExpressionView_None, nullptr));
  // Asks for Blue on Paint, the feature on which the configuration has Red.
  std::unique_ptr<PLMCfgEeExpression> blue = Parse(
      *context, "<EffectivityExpression xmlns=\"urn:orx:cfg:xml:v2\" Domain=\"2\"><Context HolderType=\"Model\" "
                "HolderName=\"Truck\"><Feature Type=\"ConfigFeature\" Name=\"Paint\"><Feature Type=\"ConfigFeature\" "
                "Name=\"Blue\"/></Feature></Context></EffectivityExpression>");
  ASSERT_EQ(eff->SetEeExpression(*context, *blue, CfgDomain_ConfigChange), S_OK);
  ORXRefPtr<ORXICfgExpressionAnalysis> effAnalysis;
  ASSERT_EQ(eff->QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(effAnalysis)), S_OK);
  result = -1;
  EXPECT_EQ(pc->IsIntersect(*effAnalysis, result), S_OK);
  // The comparison is supported and its answer is no: Paint is exclusive and Red is selected, so
  // no configuration accepted here can have Blue.
  EXPECT_EQ(result, 0);
  result = -1;
  EXPECT_EQ(eff->IsIntersect(*pcAnalysis, result), S_OK);
  EXPECT_EQ(result, 0);

  ORXRawCollint listed;
  EXPECT_EQ(pc->GetConfigCriteria(listed), S_OK);
  // One entry for each kind of criterion, not for each criterion: the state gives one and the
  // three options together give the other. The list counts from 1.
  ASSERT_EQ(listed.Size(), 2);
  EXPECT_EQ(listed[1], CfgCriteria_Evolution_ProductState);
  EXPECT_EQ(listed[2], CfgCriteria_Variant_ConfigFeature);
  // Asking for the whole variant group succeeds through the feature criterion listed above. A kind
  // that is absent gives S_FALSE, which is not a failure code.
  EXPECT_EQ(pc->HasConfigCriteria(CfgCriteria_Variant), S_OK);
  EXPECT_EQ(pc->HasConfigCriteria(CfgCriteria_Evolution_Milestone), S_FALSE);
}

TEST_F(ProductConfiguration, ItsXMLReadsBackAsTheConfigurationsFilter) {
  for (bool milestones : {false, true}) {
    SCOPED_TRACE(milestones ? "with milestones" : "without milestones");
    if (milestones) {
      Configure(TruckFilter(kAtM2));
      // Without this the text would name M1 to M4 on both tracks, while the stored filter has M2
      // of the Design track alone.
      conf->m_pMilestone = truck->m_tracks[0]->m_pFirst->m_next[0];
    }
    ORXRefPtr<ORXCfgProductConfigurationExpression> pc = Make();
    ORXUnicodeString xml;
    ORXListPtrORXICfgPLMEntity entities;
    ASSERT_EQ(pc->GetXMLExpression(xml, entities, 1), S_OK);
    EXPECT_EQ(entities.Size(), 0);
    // The text goes through the parser with the fixture's context, so this also checks that names
    // are enough to find the truck's objects again.
    std::unique_ptr<PLMCfgEeExpression> read = Parse(*context, xml.str());
    ASSERT_TRUE(read);
    unsigned char equal = 0;
    EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(Compiled(*context, *read, CfgDomain_ConfigChange),
                                                          CompiledOf(*pc), PLMCfgComparisonMode_ValidConfigurations,
                                                          equal),
              S_OK);
    EXPECT_EQ(equal, 1) << xml.str();
  }
}

TEST_F(ProductConfiguration, AFailingModelerReadLeavesTheCallersTextAlone) {
  // Made once, before any failure is switched on, and used for all rows: construction succeeds,
  // and what fails is the reading GetXMLExpression does anew on each call.
  ORXRefPtr<ORXCfgProductConfigurationExpression> pc = Make();
  ORXCfgMemOptionUsage* red = truck->m_features[0]->m_optionUsages[0];
  struct Row {
    const char* what;
    std::function<void()> arrange;
    // A failing read passes its own code on; a read that succeeds but gives nothing becomes
    // E_FAIL, with the same message in the case of GetOptionFeature.
    HRESULT code;
    const char* error;
  } rows[] = {
      {"option read fails", [&] { red->FailOn("GetOptionFeature", E_ACCESSDENIED); }, E_ACCESSDENIED,
       "ERROR: GetOptionFeature FAILED"},
      {"option read gives nothing", [&] { red->AnswerNothingOn("GetOptionFeature"); }, E_FAIL,
       "ERROR: GetOptionFeature FAILED"},
      {"feature read gives nothing", [&] { red->AnswerNothingOn("GetParentFeature"); }, E_FAIL,
       "ERROR: GetParentFeature FAILED"},
      {"revision", [&] { truck->m_states[0]->FailOn("GetRevision", E_ACCESSDENIED); }, E_ACCESSDENIED,
       "ERROR: GetRevision of product state FAILED"},
      {"model name", [&] { truck->FailOn("GetName", E_ACCESSDENIED); }, E_ACCESSDENIED,
       "ERROR: Unable to retrieve model name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.arrange();
    CfgTraceCapture capture;
    // Text that has to survive the failing call: the caller's string may change on success only,
    // so no half-written XML gets out.
    ORXUnicodeString xml("before");
    ORXListPtrORXICfgPLMEntity entities;
    EXPECT_EQ(pc->GetXMLExpression(xml, entities, 0), row.code);
    EXPECT_EQ(xml.str(), "before");
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.error});
    // All three objects are cleared whichever the row used, since a switch left on would make the
    // next row stop at the wrong read.
    red->ClearFailures();
    truck->m_states[0]->ClearFailures();
    truck->ClearFailures();
  }
}

}  // namespace

namespace {

TEST_F(ProductConfiguration, IsRegisteredAsAFilterNotMadeByNameAndTracked) {
  ORXMetaClass* meta = ORXCfgProductConfigurationExpression::MetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->GetClassName(), "ORXCfgProductConfigurationExpression");
  EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), "ORXICfgFilterExpression");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXnull");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  // The creation function registered for the main interface gives no object, so instances come
  // from the constructor, which needs a domain and a configuration.
  EXPECT_EQ(CreateBOAORXICfgFilterExpressionORXCfgProductConfigurationExpression(nullptr), nullptr);

  // Created before Make so that it sees the construction; the inner block releases every reference
  // before the counts are checked.
  CfgTrackerRecorder recorder({"ORXCfgProductConfigurationExpression"});
  {
    ORXRefPtr<ORXCfgProductConfigurationExpression> pc = Make();
    ORXRefPtr<ORXICfgPrivateExpression> priv;
    ASSERT_EQ(pc->QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(priv)), S_OK);
    EXPECT_EQ(priv->GetConsistencyStatus(), S_OK);
    ORXRefPtr<ORXICfgExpressionAnalysis> analysis;
    // Asked from the previous interface rather than from pc, to check that one interface leads to
    // the next and the last one back to the same object.
    ASSERT_EQ(priv->QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(analysis)), S_OK);
    ORXRefPtr<ORXICfgFilterExpression> main;
    ASSERT_EQ(analysis->QueryInterface(IID_ORXICfgFilterExpression, getter_AddRefs(main)), S_OK);
    EXPECT_EQ(main.get(), static_cast<ORXICfgFilterExpression*>(pc.get()));
    ORXRefPtr<ORXICfgPrivateFilterExpression> notAPlainFilter;
    // It compares as a filter but does not offer the private filter interface, so callers cannot
    // treat it as an editable ORXCfgFilterExpression.
    EXPECT_TRUE(FAILED(pc->QueryInterface(IID_ORXICfgPrivateFilterExpression, getter_AddRefs(notAPlainFilter))));
  }
  // One Make gives exactly one tracked object, destroyed once the block's references are gone.
  EXPECT_EQ(recorder.constructed.size(), 1u);
  EXPECT_TRUE(recorder.AllDestroyed());
  EXPECT_FALSE(recorder.references.empty());
}

}  // namespace
