// The expression context: look-ups by GUID and by name over a context with
// two models, and the ownership rule of its adders (checked under the
// sanitizers: a leak or double delete fails the run).
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestModels.h"

using namespace engine_test;

namespace {

// One expected object of the context. The type column holds the type object's address, so
// comparing it with dType() tests for exactly that class; a base class would not match.
struct GuidRow {
  unsigned char guid;
  PLMCfgInObjectTypeClass* type;
  const char* name;
};

// Walks a table with objects of the different kinds, from models and features down to options,
// revisions, tree elements and milestones, and asks the one untyped look-up for each. This shows
// that nested objects are registered under their own GUIDs and not just reachable through their
// parents.
TEST(PLMCfgEeExpressionContext, FindsEveryObjectByGuid) {
  TwoModels m;
  const GuidRow rows[] = {
      {G_BIKE, PLMCfgEeModelDico::sType(), "Bike"},
      {G_CAR, PLMCfgEeModelDico::sType(), "Car"},
      {G_COLOR, PLMCfgEeSelectionVar::sType(), "Color"},
      {G_RED, PLMCfgEeSelectionValue::sType(), "Red"},
      {G_EXTRAS, PLMCfgEeCategory::sType(), "Extras"},
      {G_RACK, PLMCfgEeCatOptionVar::sType(), "Rack"},
      {G_PETROL, PLMCfgEeSelectionValue::sType(), "Petrol"},
      {G_STATE_B, PLMCfgEeSerialVarValue::sType(), "B"},
      {G_S3, PLMCfgEeTreeSeriesElement::sType(), "S3"},
      {G_TRACK, PLMCfgEeMilestonesVar::sType(), "Dev"},
      {G_M3, PLMCfgEeMilestone::sType(), "M3"},
      {G_CA1, PLMCfgEePredefEff::sType(), "CA1"},
      {G_DWS1, PLMCfgEePredefEff::sType(), "DWS1"},
      {G_FILT1, PLMCfgEeBasicEff::sType(), "Filt1"},
  };
  for (const GuidRow& row : rows) {
    PLMCfgInObject* found = nullptr;
    // GetEEObject answers 1 or 0, not an HRESULT. The ASSERT stops the test here because the next
    // lines dereference the object found.
    ASSERT_EQ(m.ctx.GetEEObject(Guid(row.guid), found), 1) << row.name;
    EXPECT_EQ(found->dType(), row.type) << row.name;
    const PLMCfgEeDicoObject* dico = PLMCfgEeDicoObject::cast(found);
    ASSERT_NE(dico, nullptr) << row.name;
    EXPECT_EQ(dico->getName(), S(row.name));
    // The back pointer must lead to this context for nested objects too, for example an option
    // inside a feature.
    EXPECT_EQ(dico->GetContext(), &m.ctx) << row.name;
  }
  // Starts with a value that is neither null nor a real object, so the null check below proves
  // that a failed look-up writes its output instead of leaving it alone.
  PLMCfgInObject* none = reinterpret_cast<PLMCfgInObject*>(1);
  EXPECT_EQ(m.ctx.GetEEObject(Guid(G_UNUSED), none), 0);
  EXPECT_EQ(none, nullptr);
}

// The typed look-ups answer S_OK with an object or S_FALSE with null. An object that exists but
// has another kind counts as not found. Each output variable is reused from call to call, so a
// look-up that forgot to reset it would show the object of the call before.
TEST(PLMCfgEeExpressionContext, TypedLookUpsByGuidAndName) {
  TwoModels m;
  PLMCfgEeModelDico* dico = nullptr;
  EXPECT_EQ(m.ctx.GetModelDico(S("Car"), dico), S_OK);
  EXPECT_EQ(dico, m.car);
  EXPECT_EQ(m.ctx.GetModelDico(Guid(G_BIKE), dico), S_OK);
  EXPECT_EQ(dico, m.bike);
  EXPECT_EQ(m.ctx.GetModelDico(S("Plane"), dico), S_FALSE);
  EXPECT_EQ(dico, nullptr);
  EXPECT_EQ(m.ctx.GetModelDico(Guid(G_COLOR), dico), S_FALSE);  // a feature is no model
  EXPECT_EQ(dico, nullptr);

  const PLMCfgInMap* byName = nullptr;
  // The map comes back through a pointer to const and is not deleted here: it stays the property
  // of the context.
  ASSERT_EQ(m.ctx.GetAllDictionariesByName(byName), S_OK);
  std::string order;
  for (const PLMCfgInMap::Entry& e : *byName) order += e.key->toString().str() + ";";
  // Comparing one joined string checks the keys, their number and the order of the walk together.
  EXPECT_EQ(order, "Bike;Car;");

  PLMCfgEePredefEff* change = nullptr;
  EXPECT_EQ(m.ctx.GetChange(S("CA2"), change), S_OK);
  EXPECT_EQ(change, m.ca2);
  EXPECT_EQ(m.ctx.GetChange(Guid(G_DWS1), change), S_OK);
  EXPECT_EQ(change, m.dws1);
  // A change that is not yet defined is still found by its GUID; being held and being defined are
  // separate states.
  EXPECT_FALSE(change->isDefined());
  EXPECT_TRUE(m.ca1->isDefined());
  EXPECT_EQ(m.ctx.GetChange(S("Filt1"), change), S_FALSE);  // inherited effectivities are not changes
  PLMCfgEeBasicEff* inherited = nullptr;
  EXPECT_EQ(m.ctx.GetInheritedEff(S("Filt1"), inherited), S_OK);
  ASSERT_EQ(inherited->getModels().size(), 1u);
  EXPECT_EQ(inherited->getModels()[0], m.bike);

  PLMCfgEeDicoObject* option = nullptr;
  // The result has the common base type, as options of selection features and of categories both
  // come out of this look-up. Radio belongs to the category Extras, hence the cast to
  // PLMCfgEeCatOptionVar before its feature is asked for.
  EXPECT_EQ(m.ctx.GetConfigFeatureOption(Guid(G_RADIO), option), S_OK);
  EXPECT_EQ(PLMCfgEeCatOptionVar::cast(option)->getVariable().getName(), S("Extras"));
  // G_STATE_A is held by the context, but as a revision, so it is no option and gives S_FALSE.
  EXPECT_EQ(m.ctx.GetConfigFeatureOption(Guid(G_STATE_A), option), S_FALSE);

  PLMCfgEeMilestone* milestone = nullptr;
  EXPECT_EQ(m.ctx.RetrieveMilestone(*m.track, S("M2"), milestone), S_OK);
  // M2 stands at position 1, which fits counting from 0 over M1, M2 and M3.
  EXPECT_EQ(m.track->getPosition(*milestone), 1);
  EXPECT_FALSE(milestone->hasDate());
  EXPECT_EQ(m.ctx.RetrieveMilestone(*m.track, S("M9"), milestone), S_FALSE);

  // The shared feature is in both models, owned once.
  EXPECT_TRUE(m.bike->hasFeature(*m.color));
  EXPECT_TRUE(m.car->hasFeature(*m.color));
  EXPECT_EQ(m.car->getFeature(S("Engine")), m.engine);
  // Revision numbers start at 0: A is at 0, so 2 gives C.
  EXPECT_EQ(m.bike->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE)->getRevision(2)->getName(), S("C"));
  PLMCfgEeTreeSeriesElement* s3 = nullptr;
  // A tree index is the path from the root. S3 at {1, 1, 1} has the parent S2 at {1, 1}, which is
  // the same path without its last step.
  ASSERT_EQ(m.car->getTreeSeriesVariable(18)->getElement(PLMCfgInTreeEvalIndex({1, 1, 1}), s3), S_OK);
  EXPECT_EQ(s3->getParent()->getName(), S("S2"));
  EXPECT_TRUE(m.ctx.IsDateActivated());
}

// Objects that count their destructions, to see what the adders delete.
int g_deleted = 0;
// Counts in the destructor. It works because the adders delete through base class pointers and the
// destructors are virtual; the keyword override makes the compiler check that.
struct CountedModel : PLMCfgEeModelDico {
  using PLMCfgEeModelDico::PLMCfgEeModelDico;
  ~CountedModel() override { ++g_deleted; }
};
struct CountedChange : PLMCfgEePredefEff {
  CountedChange(const char* name, unsigned char guid)
      : PLMCfgEePredefEff(S(name), Guid(guid), UNPUBLISHED, TYPE_IN_CONTEXT) {}
  ~CountedChange() override { ++g_deleted; }
};
struct CountedFeature : PLMCfgEeCategory {
  CountedFeature(const char* name, unsigned char guid) : PLMCfgEeCategory(S(name), Guid(guid)) {}
  ~CountedFeature() override { ++g_deleted; }
};

// What an adder does with the object it is given. ACCEPTED: the context keeps it and the caller's
// pointer stays. HELD_ONE: an equal object is already there, so the given one is deleted and the
// pointer is turned to the held one. REFUSED: the given one is deleted and the pointer becomes
// null. In none of these cases does the caller have anything left to delete.
enum Outcome { ACCEPTED, HELD_ONE, REFUSED };

// One call of AddModelDico. A guid of 0 is not passed on as a number; the test turns it into an
// empty PLMCfgInGuid.
struct ModelRow {
  const char* what;
  const char* name;
  unsigned char guid;
  HRESULT hr;
  Outcome outcome;
};

// Each row gets a fresh context, so a model accepted in one row cannot clash with the next. The
// return code, the pointer afterwards and the number of deletions are checked together, since the
// caller relies on all three to know who owns what.
TEST(PLMCfgEeExpressionContext, AddModelDicoTakesOverWhateverItAnswers) {
  const ModelRow rows[] = {
      {"new model", "Plane", G_UNUSED, S_OK, ACCEPTED},
      {"same GUID as Bike", "Other", G_BIKE, S_FALSE, HELD_ONE},
      {"same name as Car", "Car", G_UNUSED, S_FALSE, HELD_ONE},
      {"GUID of a feature", "Odd", G_COLOR, E_INVALIDARG, REFUSED},
      {"no GUID", "Blank", 0, E_INVALIDARG, REFUSED},
  };
  for (const ModelRow& row : rows) {
    TwoModels m;
    // Reset after the row's context is built: the context of the row before has died by now and
    // has deleted the model it accepted, which raised the counter.
    g_deleted = 0;
    PLMCfgEeModelDico* given = new CountedModel(S(row.name), row.guid ? Guid(row.guid) : PLMCfgInGuid());
    // The adder changes the pointer it is passed, so a second copy is kept to compare addresses.
    // That copy must not be dereferenced after the call, as the object may be gone.
    PLMCfgEeModelDico* pointer = given;
    EXPECT_EQ(m.ctx.AddModelDico(pointer, 1), row.hr) << row.what;
    switch (row.outcome) {
      case ACCEPTED:
        EXPECT_EQ(pointer, given) << row.what;
        EXPECT_EQ(g_deleted, 0) << row.what;
        break;
      case HELD_ONE:
        // Either held model is accepted because the row does not store which one it clashes with:
        // Bike for the GUID, Car for the name.
        EXPECT_TRUE(pointer == m.bike || pointer == m.car) << row.what;
        EXPECT_EQ(g_deleted, 1) << row.what;
        break;
      case REFUSED:
        EXPECT_EQ(pointer, nullptr) << row.what;
        EXPECT_EQ(g_deleted, 1) << row.what;
        break;
    }
  }
  TwoModels m;
  PLMCfgEeModelDico* null = nullptr;
  // A null pointer is answered with a failure code, not dereferenced.
  EXPECT_EQ(m.ctx.AddModelDico(null, 1), E_INVALIDARG);
  PLMCfgEeModelDico* held = m.bike;
  EXPECT_EQ(m.ctx.AddModelDico(held, 1), S_FALSE);  // the held object itself is never deleted
  EXPECT_EQ(held, m.bike);
}

// Runs the rows for changes first, then those for features. Both loops derive what they expect
// from the outcome alone: the pointer is unchanged only when accepted, null only when refused, and
// one deletion happens in the two other cases.
TEST(PLMCfgEeExpressionContext, ChangeAndFeatureAddersFollowTheSameRule) {
  struct Row {
    const char* what;
    const char* name;
    unsigned char guid;
    HRESULT hr;
    Outcome outcome;
  } changes[] = {
      {"new change", "CA9", G_UNUSED, S_OK, ACCEPTED},
      {"same GUID as CA1", "Renamed", G_CA1, S_FALSE, HELD_ONE},
      {"same name as CA2", "CA2", G_UNUSED, S_FALSE, HELD_ONE},
      {"GUID of a model", "CA8", G_BIKE, E_INVALIDARG, REFUSED},
      {"GUID of an inherited effectivity", "CA7", G_FILT1, E_INVALIDARG, REFUSED},
  };
  for (const Row& row : changes) {
    TwoModels m;
    g_deleted = 0;
    PLMCfgEePredefEff* pointer = new CountedChange(row.name, row.guid);
    PLMCfgEePredefEff* given = pointer;
    EXPECT_EQ(m.ctx.AddChangeRef(pointer), row.hr) << row.what;
    EXPECT_EQ(pointer == given, row.outcome == ACCEPTED) << row.what;
    EXPECT_EQ(pointer == nullptr, row.outcome == REFUSED) << row.what;
    EXPECT_EQ(g_deleted, row.outcome == ACCEPTED ? 0 : 1) << row.what;
  }

  // The kind decides about an equal GUID. The object given is a category, as Extras is, so Extras
  // is handed back; Color is a selection feature, so its GUID is refused. A name already used in
  // the model with a new GUID is refused too, whereas for changes an equal name hands back the
  // held one.
  Row features[] = {
      {"new feature", "Seats", G_UNUSED, S_OK, ACCEPTED},
      {"GUID of Extras (same kind)", "Extras", G_EXTRAS, S_FALSE, HELD_ONE},
      {"GUID of Color (other kind)", "Paint", G_COLOR, E_INVALIDARG, REFUSED},
      {"name of Color in Bike", "Color", G_UNUSED, E_INVALIDARG, REFUSED},
  };
  for (const Row& row : features) {
    TwoModels m;
    g_deleted = 0;
    PLMCfgEeDicoObject* pointer = new CountedFeature(row.name, row.guid);
    PLMCfgEeDicoObject* given = pointer;
    EXPECT_EQ(m.ctx.AddConfigFeature(pointer, *m.bike), row.hr) << row.what;
    EXPECT_EQ(pointer == given, row.outcome == ACCEPTED) << row.what;
    EXPECT_EQ(pointer == nullptr, row.outcome == REFUSED) << row.what;
    EXPECT_EQ(g_deleted, row.outcome == ACCEPTED ? 0 : 1) << row.what;
    // After a refusal the pointer is null and must not be dereferenced. In the two other cases it
    // names the context's object, which has to be in the model.
    if (row.outcome != REFUSED) {
      EXPECT_TRUE(m.bike->hasFeature(*pointer)) << row.what;
    }
  }

  // A feature given for a model of another context is refused and deleted.
  TwoModels m;
  // Lives on the stack and is never added to a context, so the adder must leave it alone while it
  // deletes the feature.
  PLMCfgEeModelDico outside(S("Outside"), Guid(G_UNUSED));
  g_deleted = 0;
  PLMCfgEeDicoObject* pointer = new CountedFeature("Loose", G_UNUSED);
  EXPECT_EQ(m.ctx.AddConfigFeature(pointer, outside), E_INVALIDARG);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(g_deleted, 1);
}

// The content is registered in one step with the dictionary. Until AddModelDico is called, nothing
// in the new dictionary can be found through the context, so clashes inside it come to light only
// then.
TEST(PLMCfgEeExpressionContext, StandaloneDictionaryIsTakenOverWithItsContent) {
  // A dictionary built before it is added (as a dictionary parser builds
  // one): its features, options, revisions and tracks come with it.
  TwoModels m;
  auto* truck = new PLMCfgEeModelDico(S("Truck"), Guid(100));
  auto* axles = new PLMCfgEeSelectionVar(S("Axles"), Guid(101));
  PLMCfgEeSelectionValue* two = nullptr;
  ASSERT_EQ(axles->addValue(S("Two"), Guid(102), two), S_OK);
  ASSERT_EQ(truck->addFeature(*axles), S_OK);
  ASSERT_EQ(truck->addFeature(*m.color), S_OK);  // a feature of the context, shared
  // A series has to be switched on before it takes revisions; with the series off, adding one is
  // refused.
  truck->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_MANUF_PLAN);
  ASSERT_EQ(truck->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_MANUF_PLAN)->addRevision(Guid(103), S("P1"), S("1"), 0),
            S_OK);
  PLMCfgEeModelDico* pointer = truck;
  ASSERT_EQ(m.ctx.AddModelDico(pointer, 0), S_OK);
  PLMCfgInObject* found = nullptr;
  // The model, its feature, the option and the revision must each be found, which covers three
  // levels of nesting.
  for (unsigned char g : {100, 101, 102, 103}) EXPECT_EQ(m.ctx.GetEEObject(Guid(g), found), 1) << int(g);
  // Options made later inside the taken-over feature are registered too.
  EXPECT_EQ(m.ctx.AddConfigFeatureOption(S("Three"), Guid(104), *axles), S_OK);
  EXPECT_EQ(m.ctx.GetEEObject(Guid(104), found), 1);
  // The name Four is new in Axles, so the GUID alone causes the refusal. GUIDs are unique over the
  // whole context, not just within one feature.
  EXPECT_EQ(m.ctx.AddConfigFeatureOption(S("Four"), Guid(G_RED), *axles), E_INVALIDARG);  // GUID of Red

  // A dictionary whose content clashes with the context is refused whole.
  auto* clash = new PLMCfgEeModelDico(S("Clash"), Guid(110));
  auto* feature = new PLMCfgEeCategory(S("Dup"), Guid(111));
  PLMCfgEeCatOptionVar* opt = nullptr;
  feature->addOptionVar(S("Red again"), Guid(G_RED), opt);
  clash->addFeature(*feature);
  // The model and its feature have new GUIDs and names; only the option deep inside repeats the
  // GUID of Red. The check must therefore reach the options before anything is registered, or GUID
  // 110 would still be found below.
  pointer = clash;
  EXPECT_EQ(m.ctx.AddModelDico(pointer, 0), E_INVALIDARG);
  EXPECT_EQ(pointer, nullptr);  // deleted with its feature (LeakSanitizer checks)
  EXPECT_EQ(m.ctx.GetEEObject(Guid(110), found), 0);
}

// These adders build the object themselves, so there is no pointer to hand back. An equal object
// gives S_FALSE, and a clash or a missing series gives E_INVALIDARG. The calls run one after the
// other, in the order of the rows, on the same context while the table is filled; a row that
// wrongly added something could disturb those after it.
TEST(PLMCfgEeExpressionContext, MadeInsideAddersRefuseClashes) {
  TwoModels m;
  struct Row {
    const char* what;
    HRESULT got;
    HRESULT expected;
  } rows[] = {
      {"revision again", m.ctx.AddRevision(*m.bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(G_STATE_A), S("A"),
                                           S("1"), 0), S_FALSE},
      {"other revision at a taken sequence", m.ctx.AddRevision(*m.bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE,
                                                              Guid(G_UNUSED), S("Z"), S("1"), 1), E_INVALIDARG},
      {"negative sequence", m.ctx.AddRevision(*m.bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(G_UNUSED),
                                              S("Z"), S("1"), -1), E_INVALIDARG},
      {"series switched off", m.ctx.AddRevision(*m.bike, PLMCfgEeSerialVar::SERIAL_MANUF_PLAN, Guid(G_UNUSED), S("P"),
                                                S("1"), 0), E_INVALIDARG},
      {"units have no revisions", m.ctx.AddRevision(*m.bike, PLMCfgEeSerialVar::SERIAL_UNIT, Guid(G_UNUSED), S("U"),
                                                    S("1"), 0), E_INVALIDARG},
      {"revision with a model's GUID", m.ctx.AddRevision(*m.bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(G_CAR),
                                                         S("Z"), S("1"), 7), E_INVALIDARG},
      {"tree index taken", m.ctx.AddRevision(*m.car, 18, nullptr, Guid(G_UNUSED), S("X"), S("X"),
                                             PLMCfgInTreeEvalIndex({1}), 0), E_INVALIDARG},
      {"tree series off", m.ctx.AddRevision(*m.bike, 18, nullptr, Guid(G_UNUSED), S("X"), S("X"),
                                            PLMCfgInTreeEvalIndex({9}), 0), E_INVALIDARG},
      {"option name again", m.ctx.AddConfigFeatureOption(S("Red"), Guid(G_UNUSED), *m.color), S_FALSE},
      {"milestone name again", m.ctx.AddMilestone(*m.track, Guid(G_UNUSED), S("M1"), PLMCfgInTreeEvalIndex({7}),
                                                  nullptr, nullptr), S_FALSE},
      {"track again", m.ctx.AddMilestonesTrack(*m.bike, Guid(G_TRACK), S("Dev"), S("Design"), 0), S_FALSE},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.what;
  // Many rows share G_UNUSED, so one look-up shows that neither the refused calls nor those
  // answered with S_FALSE registered it.
  PLMCfgInObject* found = nullptr;
  EXPECT_EQ(m.ctx.GetEEObject(Guid(G_UNUSED), found), 0);  // none of the refusals left anything behind
}

// An inherited effectivity comes with a list of models. A model from outside the context makes the
// adder refuse and delete the effectivity; the model itself is on the stack and must survive.
TEST(PLMCfgEeExpressionContext, InheritedEffectivityNeedsModelsOfItsContext) {
  TwoModels m;
  PLMCfgEeModelDico stranger(S("Stranger"), Guid(150));
  PLMCfgInList models(PLMCfgEeModelDico::sType());
  models.PutBack(&stranger);
  g_deleted = 0;
  struct CountedInherited : PLMCfgEeBasicEff {
    CountedInherited() : PLMCfgEeBasicEff(S("Filt2"), Guid(151)) {}
    ~CountedInherited() override { ++g_deleted; }
  };
  PLMCfgEeBasicEff* eff = new CountedInherited;
  EXPECT_EQ(m.ctx.AddInheritedEff(eff, models), E_INVALIDARG);
  EXPECT_EQ(eff, nullptr);
  EXPECT_EQ(g_deleted, 1);

  // Equal to the held one by name: the held one gains the models given.
  PLMCfgInList carOnly(PLMCfgEeModelDico::sType());
  // Filt1 holds only Bike at first. Giving Car brings its models to two, although the new
  // effectivity itself is thrown away because its name is taken.
  carOnly.PutBack(m.car);
  eff = new PLMCfgEeBasicEff(S("Filt1"), Guid(152));
  EXPECT_EQ(m.ctx.AddInheritedEff(eff, carOnly), S_FALSE);
  EXPECT_EQ(eff, m.filt1);
  EXPECT_EQ(m.filt1->getModels().size(), 2u);
}

}  // namespace

namespace {

TEST(PLMCfgEeExpressionContext, ContextAndExpressionsDieInEitherOrder) {
  // AddressSanitizer fails this test if a destructor touches a freed object.
  for (bool contextFirst : {true, false}) {
    // Both sides are on the heap so that the loop can choose which is destroyed first.
    auto models = std::make_unique<TwoModels>();
    auto expr = std::make_unique<PLMCfgEeChangeExpression>();
    expr->setGlobalCriteria(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*models->ca1)));
    // The criteria name a change, a model and an option of the context. When the context goes
    // first, those references dangle until the expression dies, so its destructor may release its
    // nodes but must not look at the objects they name.
    expr->setModelCriteria(*models->car, models->OptionLeaf(G_ELECTRIC));
    if (contextFirst) {
      models.reset();
      expr.reset();
    } else {
      expr.reset();
      models.reset();
    }
  }
}

}  // namespace
