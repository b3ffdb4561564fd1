// A model loading into a modeler-to-engine context with its product states,
// manufacturing plans, milestone tracks and the features of its states.
// The model M: states S -> A -> C and S -> B, plans P1 -> P2, a track T
// with M1 -> M2 (M1 dated), and the exclusive feature Color with Red.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ModelerContextFixture.h"
#include "ORXCfgAttributeNames.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"

namespace {

const char* const kChannel = "ORXCfgModelerToEngineContext";
constexpr long long kM1Date = 1700000000;

class ModelContent : public ModelerContextFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(session->AddModel("M", ORXPLMID("plm:M"), model), S_OK);
    // Features first: every product state made afterwards uses them.
    ASSERT_EQ(session->AddFeature(*model, "Color", true, ORXPLMID("plm:M/Color", "plm:Color"), color), S_OK);
    ORXCfgMemOption* red = nullptr;
    ASSERT_EQ(session->AddOption(*color, "Red", ORXPLMID("plm:Red"), red), S_OK);
    s = State(nullptr, "S");
    a = State(s, "A");
    c = State(a, "C");
    b = State(s, "B");
    ASSERT_EQ(session->AddManufPlan(*model, nullptr, "P1", "1", ORXPLMID("plm:M/P1"), p1), S_OK);
    ASSERT_EQ(session->AddManufPlan(*model, p1, "P2", "1", ORXPLMID("plm:M/P2"), p2), S_OK);
    ASSERT_EQ(session->AddTrack(*model, "T", "Design", ORXPLMID("plm:M/T"), track), S_OK);
    const ORXTime date(kM1Date);
    ASSERT_EQ(session->AddMilestone(*track, nullptr, "M1", ORXPLMID("plm:M/T/M1"), &date, m1), S_OK);
    ASSERT_EQ(session->AddMilestone(*track, m1, "M2", ORXPLMID("plm:M/T/M2"), nullptr, m2), S_OK);
  }

  ORXCfgMemProductState* State(ORXCfgMemProductState* in_pParent, const char* in_name) {
    ORXCfgMemProductState* state = nullptr;
    EXPECT_EQ(session->AddProductState(*model, in_pParent, in_name, "1", ORXPLMID(std::string("plm:M/") + in_name),
                                       state),
              S_OK);
    return state;
  }

  PLMCfgInObject* Paired(ORXCfgMemObject& in_object) const {
    PLMCfgInObject* pEngine = nullptr;
    EXPECT_TRUE(SUCCEEDED(context->GetEEObjectForPCCObject(*in_object.Identity(), pEngine)));
    return pEngine;
  }
  PLMCfgEeModelDico* Dico() const { return PLMCfgEeModelDico::cast(Paired(*model)); }

  // "name@sequence" of each revision of a serial series, in order; each
  // must be paired with the node of its name.
  std::string Serial(PLMCfgEeSerialVar::SerialExternalType in_series) const {
    const PLMCfgEeSerialVar* series = Dico() ? Dico()->getSeriesVariable(in_series) : nullptr;
    if (!series) return "(off)";
    std::string out;
    for (const auto& entry : series->getRevisions())
      out += (out.empty() ? "" : " ") + entry.second->getName().str() + "@" + std::to_string(entry.first) +
             PairMark(*entry.second);
    return out;
  }
  // "name@index<parent" of each element of a tree series, in index order.
  std::string Tree(unsigned int in_series) const {
    const PLMCfgEeTreeSeriesVar* series = Dico() ? Dico()->getTreeSeriesVariable(in_series) : nullptr;
    if (!series) return "(off)";
    std::string out;
    for (const auto& entry : series->getElements()) {
      const PLMCfgEeTreeSeriesElement& e = *entry.second;
      out += (out.empty() ? "" : " ") + e.getName().str() + "@" + e.getIndex().toString().str() +
             (e.getParent() ? "<" + e.getParent()->getName().str() : "") + PairMark(e);
    }
    return out;
  }
  // "track[!]: milestone@index[+date] ..." of each track; "!" for not loaded.
  std::string Tracks() const {
    std::string out;
    if (!Dico()) return "(no model)";
    for (const PLMCfgEeMilestonesVar* t : Dico()->getMilestonesTracks()) {
      out += (out.empty() ? "" : "; ") + t->getName().str() + (t->isNotLoaded() ? "!" : "") + ":" + PairMark(*t);
      for (const PLMCfgEeMilestone* m : t->getMilestones())
        out += " " + m->getName().str() + "@" + m->getIndex().toString().str() +
               (m->hasDate() ? "+" + std::to_string(m->getDate().getSeconds()) : "") + PairMark(*m);
    }
    return out;
  }
  // "" when the engine object is paired with a modeler object of its name.
  std::string PairMark(const PLMCfgInObject& in_engine) const {
    IUnknown* pModeler = nullptr;
    if (context->GetPCCObjectForEEObject(in_engine, pModeler) != S_OK) return "(unpaired)";
    for (ORXCfgMemObject* o : session->Objects())
      if (o->Identity() == pModeler && o->Name().str() == PLMCfgEeDicoObject::cast(in_engine)->getName().str())
        return "";
    return "(paired elsewhere)";
  }
  std::string Features() const {
    std::string out;
    for (const PLMCfgEeDicoObject* f : Dico()->getFeatures()) out += f->getName().str();
    return Paired(*color) && Dico()->getFeatures().size() == 1 ? out : out + "(unpaired)";
  }

  HRESULT Load() { return context->AddModelWithContent(*model, 1); }

  ORXCfgMemModel* model = nullptr;
  ORXCfgMemFeature* color = nullptr;
  ORXCfgMemProductState *s = nullptr, *a = nullptr, *c = nullptr, *b = nullptr;
  ORXCfgMemManufPlan *p1 = nullptr, *p2 = nullptr;
  ORXCfgMemTrack* track = nullptr;
  ORXCfgMemMilestone *m1 = nullptr, *m2 = nullptr;
};

const std::string kTracksLoaded = "T: M1@1+1700000000 M2@1.1";

TEST_F(ModelContent, LoadsWithSerialSeriesWhenBranchingIsOff) {
  ASSERT_EQ(std::getenv("CFG_BRANCHING"), nullptr) << "this test is for branching off";
  ASSERT_EQ(Load(), S_OK);
  EXPECT_EQ(Serial(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE), "S@0 A@1 C@2 B@3");
  EXPECT_EQ(Serial(PLMCfgEeSerialVar::SERIAL_MANUF_PLAN), "P1@0 P2@1");
  EXPECT_EQ(Tracks(), kTracksLoaded);
  EXPECT_EQ(Features(), "Color");
  EXPECT_EQ(Load(), S_FALSE);  // nothing new: nothing is walked
}

// Branching is read at load: a fresh copy of this program loads the model
// with it switched on and reports what differs.
TEST_F(ModelContent, LoadsWithTreeSeriesWhenBranchingIsOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("CFG_BRANCHING", "1", 1);
  EXPECT_EXIT(
      {
        std::string report;
        auto check = [&](const std::string& what, const std::string& got, const std::string& expected) {
          if (got != expected) report += what + ": [" + got + "] expected [" + expected + "]\n";
        };
        // The walk adds each node before its successors, a whole subtree before the next sibling.
        std::vector<std::string> reached;
        HRESULT rc = S_OK;
        {
          CfgTraceCapture capture(kChannel);
          rc = Load();
          for (const PLMCfgInTraceLine& line : capture.Of(kChannel)) {
            const std::string text = line.Text();
            for (const char* name : {"S", "A", "B", "C"})
              if (text == std::string("name = [") + name + "]" && (reached.empty() || reached.back() != name))
                reached.push_back(name);
          }
        }
        check("load", std::to_string(static_cast<long>(rc)), "0");
        std::string order;
        for (const std::string& n : reached) order += n;
        check("order", order, "SACB");
        check("states", Tree(18), "S@1 A@1.1<S C@1.1.1<A B@1.2<S");
        check("plans", Tree(19), "P1@1 P2@1.1<P1");
        check("tracks", Tracks(), kTracksLoaded);
        check("features", Features(), "Color");
        check("second load", std::to_string(static_cast<long>(Load())), "1");

        // The states reached, for the caller: the first one, then each successor list in walk order.
        ORXListPtrORXICfgProductState states;
        rc = context->AddModelEvolutionCriteria(*model, states);
        std::string listed;
        for (int pos = 1; pos <= states.Size(); ++pos)
          for (ORXCfgMemProductState* st : {s, a, b, c})
            if (states[pos] == static_cast<ORXICfgProductState*>(st)) listed += st->Name().str();
        ORXCfgReleaseAll(states);
        check("walk again", std::to_string(static_cast<long>(rc)), "0");
        check("reached", listed, "SABC");

        // A cycle back to the first state ends the walk with an error line naming it.
        c->m_next.push_back(s);
        {
          CfgTraceCapture capture;
          rc = context->AddModelEvolutionCriteria(*model, states);
          ORXCfgReleaseAll(states);
          const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
          check("cycle", std::to_string(static_cast<long>(rc)), std::to_string(static_cast<long>(E_FAIL)));
          check("cycle line", errors.empty() ? "" : errors.front(),
                "ERROR: Successors form a cycle: 'S' is reached again from itself.");
        }
        c->m_next.pop_back();
        context.reset();
        for (ORXCfgMemObject* object : session->Objects())
          if (object->RefCount() != 1) report += "held: " + object->Name().str() + "\n";
        std::fprintf(stderr, "%s\n", report.empty() ? "all match" : report.c_str());
        std::exit(0);
      },
      testing::ExitedWithCode(0), "(^|\n)all match\n$");
  unsetenv("CFG_BRANCHING");
}

// A model first met through one of its states (added with the kinds it had
// then) gets the series of the kinds it gains when it is loaded again.
TEST_F(ModelContent, LoadAfterTheKindsGrewSwitchesOnTheirSeriesAndWalksAgain) {
  model->m_loadedKinds = {2};
  ASSERT_EQ(context->AddProductState(*s, nullptr), S_OK);  // adds the model on demand
  EXPECT_EQ(Serial(PLMCfgEeSerialVar::SERIAL_MANUF_PLAN), "(off)");
  model->m_loadedKinds = {2, 4};
  ASSERT_EQ(Load(), S_OK);
  EXPECT_EQ(Serial(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE), "S@0 A@1 C@2 B@3");
  EXPECT_EQ(Serial(PLMCfgEeSerialVar::SERIAL_MANUF_PLAN), "P1@0 P2@1");
  EXPECT_EQ(Tracks(), "T!:");  // milestones not loaded
  model->m_loadedKinds = {1, 2, 3, 4, 5};
  ASSERT_EQ(Load(), S_OK);
  EXPECT_EQ(Tracks(), "T!: M1@1+1700000000 M2@1.1");
  EXPECT_EQ(Serial(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE), "S@0 A@1 C@2 B@3");
}

// A null entry of any list ends the load with E_FAIL and its error line;
// every reference the lists held is released (the fixture checks).
TEST_F(ModelContent, NullEntriesEndTheLoadAndEveryEntryIsReleased) {
  struct Row {
    const char* list;
    const char* message;
  };
  const Row rows[] = {
      {"states", "ERROR: NULL pointer."},
      {"plans", "ERROR: NULL pointer."},
      {"tracks", "ERROR: MilestonesTracks list contains a null element."},
      {"milestones", "ERROR: Milestones list contains a null element."},
      {"usages", "ERROR: Retrieved ConfigurationFeatureUsage is null"},
  };
  for (const Row& row : rows) {
    const std::string list = row.list;
    auto& states = model->m_states;
    auto& plans = model->m_plans;
    auto& tracks = model->m_tracks;
    // The null goes before the last entry, so entries after it must be released too.
    auto insert = [](auto& v) { v.insert(v.end() - 1, nullptr); };
    auto erase = [](auto& v) { v.erase(v.end() - 2); };
    if (list == "states") insert(states);
    if (list == "plans") insert(plans);
    if (list == "tracks") tracks.insert(tracks.begin(), nullptr);
    if (list == "milestones") m1->m_next.insert(m1->m_next.begin(), nullptr);
    if (list == "usages") insert(b->m_featureUsages);
    CfgTraceCapture capture;
    EXPECT_EQ(Load(), E_FAIL) << list;
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    EXPECT_FALSE(errors.empty() || errors.front() != row.message) << list << ": " << (errors.empty() ? "" : errors.front());
    if (list == "states") erase(states);
    if (list == "plans") erase(plans);
    if (list == "tracks") tracks.erase(tracks.begin());
    if (list == "milestones") m1->m_next.erase(m1->m_next.begin());
    if (list == "usages") erase(b->m_featureUsages);
    context = ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
    for (ORXCfgMemObject* object : session->Objects())
      EXPECT_EQ(object->RefCount(), 1u) << list << ": " << object->Name().str();
  }
}

TEST_F(ModelContent, MilestoneCycleOrSharedNameEndsTheLoad) {
  {
    m2->m_next.push_back(m1);
    CfgTraceCapture capture;
    EXPECT_EQ(Load(), E_FAIL);
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "ERROR: Successors form a cycle: 'M1' is reached again from itself.");
    m2->m_next.pop_back();
  }
  // A second "M2" after M1: the engine answers with the first one, which is another milestone.
  context = ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
  ORXCfgMemMilestone* twin = nullptr;
  ASSERT_EQ(session->AddMilestone(*track, m1, "M2", ORXPLMID("plm:M/T/M2-twin"), nullptr, twin), S_OK);
  CfgTraceCapture capture;
  EXPECT_EQ(Load(), E_FAIL);
  const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "ERROR: Milestone 'M2' of the track is another milestone of that name.");
  EXPECT_EQ(Paired(*twin), nullptr);
}

// The single adders as a dispatcher calls them (no model, no previous
// milestone), and the failures that their callers meet.
TEST_F(ModelContent, SingleAddersRefuseWhatTheyCannotPlace) {
  struct Row {
    const char* what;
    HRESULT rc;
    const char* message;
  };
  const Row rows[] = {
      {"plan of an unknown model", E_FAIL, "ERROR: Call to GetEEObjectForPCCObject() return a null pointer on model."},
      {"track of an unknown model", E_FAIL, "ERROR: Call to GetEEObjectForPCCObject() return a null pointer on model."},
      {"milestone of a track not added", E_FAIL,
       "ERROR: Call to GetEEObjectForPCCObject() return a null pointer on MilestonesVar."},
      {"negative sequence number", E_FAIL, "ERROR: Retrieve a negative value for sequence number."},
      {"unreadable milestone date", E_ACCESSDENIED, "ERROR: Unable to retrieve date of milestone."},
      {"track answering no first milestone", E_FAIL, "ERROR: GetFirstMilestone gave no milestone."},
  };
  for (const Row& row : rows) {
    const std::string what = row.what;
    context = ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
    if (what.find("unknown model") == std::string::npos && what.find("not added") == std::string::npos) {
      ASSERT_EQ(context->AddModelCriteria(*model, 1), S_OK);
    }
    CfgTraceCapture capture;
    HRESULT rc = S_OK;
    if (what == "plan of an unknown model") rc = context->AddManufPlan(*p1, nullptr);
    if (what == "track of an unknown model") rc = context->AddMilestonesTrack(*track, nullptr);
    if (what == "milestone of a track not added") rc = context->AddMilestone(*m2, nullptr, nullptr);
    if (what == "negative sequence number") {
      a->SetAttribute(A_revindex, -1);
      rc = context->AddProductState(*a, nullptr);
      a->SetAttribute(A_revindex, 1);
    }
    if (what == "unreadable milestone date") {
      m2->FailOn("GetDate", E_ACCESSDENIED);
      rc = context->AddMilestonesTrack(*track, nullptr);
      EXPECT_EQ(Tracks(), "T: M1@1+1700000000") << what;  // M1 stays: no rollback
    }
    if (what == "track answering no first milestone") {
      track->AnswerNothingOn("GetFirstMilestone");
      rc = context->AddMilestonesTrack(*track, nullptr);
      EXPECT_EQ(Tracks(), "T:") << what;  // the track stays added and paired
    }
    m2->ClearFailures();
    track->ClearFailures();
    EXPECT_EQ(rc, row.rc) << what;
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    EXPECT_FALSE(errors.empty() || errors.front() != row.message) << what << ": " << (errors.empty() ? "" : errors.front());
  }
  // A milestone handed over alone follows no previous milestone; its successors follow it.
  context = ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
  model->m_loadedKinds = {1, 2, 3, 4};  // tracks come without their milestones
  ASSERT_EQ(context->AddModelCriteria(*model, 1), S_OK);
  ASSERT_EQ(context->AddMilestonesTrack(*track, nullptr), S_OK);
  ASSERT_EQ(context->AddMilestone(*m2, nullptr, nullptr), S_OK);
  ASSERT_EQ(context->AddMilestone(*m1, nullptr, nullptr), S_OK);
  EXPECT_EQ(Tracks(), "T!: M2@1.1 M1@1+1700000000");
}

}  // namespace
