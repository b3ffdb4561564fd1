/*
 * Fills an in-memory session with two models and a change, lets GetExpressionContext turn records
 * and expression texts into model dictionaries and change references, and passes the result to
 * BuildEngineExpressionContext to see whether the engine accepts it. The service calls take no
 * session argument: they work on the activated one, so a Session has to be constructed first.
 * Expected GUIDs are computed directly from the identities of the session objects and compared
 * with those that come out of the written context. The second test covers names that cannot be
 * resolved and a deactivated session.
 */
#include "ORXCfgModelXMLServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgExpressionContext.h"
#include "ORXCfgExpressionKernelServices.h"
#include "ORXCfgInfraServices.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgModelerServices.h"
#include "ORXListValORXCfgExpressionData.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

// Models M (states S -> A -> C, S -> B, plans P1 -> P2, track T: M1 -> M2,
// features F {O1, O2} exclusive, G {O3, O4}) and N (sharing F), change ECO-1.
struct Session {
  ORXRefPtr<ORXCfgMemSession> s = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel *M = nullptr, *N = nullptr;
  ORXCfgMemChange* change = nullptr;

  // Parents are added before their children, because each call fills the pointer that a later call
  // passes as parent. The checks are EXPECT, since the ASSERT macros return from the function and
  // cannot be used in a constructor; a failed step is recorded and the filling goes on.
  Session() {
    ORXCfgMemFeature *F = nullptr, *G = nullptr, *FinN = nullptr;
    ORXCfgMemOption* o = nullptr;
    ORXCfgMemProductState *S = nullptr, *A = nullptr, *x = nullptr;
    ORXCfgMemManufPlan *P1 = nullptr, *P2 = nullptr;
    ORXCfgMemTrack* T = nullptr;
    ORXCfgMemMilestone *M1 = nullptr, *M2 = nullptr;
    EXPECT_EQ(s->AddModel("M", ORXPLMID("plm:M"), M), S_OK);
    // F has a different first identifier in each model, plm:M/F here and plm:N/F in N, but the
    // same second one, plm:F. The second one makes it a single shared feature for the engine.
    EXPECT_EQ(s->AddFeature(*M, "F", true, ORXPLMID("plm:M/F", "plm:F"), F), S_OK);
    EXPECT_EQ(s->AddFeature(*M, "G", false, ORXPLMID("plm:M/G", "plm:G"), G), S_OK);
    EXPECT_EQ(s->AddOption(*F, "O1", ORXPLMID("plm:O1"), o), S_OK);
    EXPECT_EQ(s->AddOption(*F, "O2", ORXPLMID("plm:O2"), o), S_OK);
    EXPECT_EQ(s->AddOption(*G, "O3", ORXPLMID("plm:O3"), o), S_OK);
    EXPECT_EQ(s->AddOption(*G, "O4", ORXPLMID("plm:O4"), o), S_OK);
    EXPECT_EQ(s->AddProductState(*M, nullptr, "M", "S", ORXPLMID("plm:S"), S), S_OK);
    EXPECT_EQ(s->AddProductState(*M, S, "M", "A", ORXPLMID("plm:A"), A), S_OK);
    // C is added under A before B is added under S, which gives the sequence S, A, C, B that the
    // serial check relies on. Both go into x because neither becomes a parent.
    EXPECT_EQ(s->AddProductState(*M, A, "M", "C", ORXPLMID("plm:C"), x), S_OK);
    EXPECT_EQ(s->AddProductState(*M, S, "M", "B", ORXPLMID("plm:B"), x), S_OK);
    EXPECT_EQ(s->AddManufPlan(*M, nullptr, "P", "1", ORXPLMID("plm:P1"), P1), S_OK);
    EXPECT_EQ(s->AddManufPlan(*M, P1, "P", "2", ORXPLMID("plm:P2"), P2), S_OK);
    EXPECT_EQ(s->AddTrack(*M, "T", "Design", ORXPLMID("plm:T"), T), S_OK);
    const ORXTime date(1768435200);
    EXPECT_EQ(s->AddMilestone(*T, nullptr, "M1", ORXPLMID("plm:M1"), &date, M1), S_OK);
    // M2 follows M1 and has no date, so the track holds a dated and an undated milestone.
    EXPECT_EQ(s->AddMilestone(*T, M1, "M2", ORXPLMID("plm:M2"), nullptr, M2), S_OK);
    EXPECT_EQ(s->AddModel("N", ORXPLMID("plm:N"), N), S_OK);
    EXPECT_EQ(s->AddFeature(*N, "F", true, ORXPLMID("plm:N/F", "plm:F"), FinN), S_OK);
    EXPECT_EQ(s->AddOption(*FinN, "O1", ORXPLMID("plm:O1"), o), S_OK);
    EXPECT_EQ(s->AddProductState(*N, nullptr, "N", "1", ORXPLMID("plm:N1"), x), S_OK);
    EXPECT_EQ(s->AddChange("ECO-1", ORXPLMID("plm:ECO-1"), ORXICfgChangeApplicability::OFFICIALIZED, change), S_OK);
    change->m_pApplicability->m_description = "first change";
    s->Activate();
  }
};

// Computes the GUID from the object's identity without going through the written XML, which makes
// it an independent expected value. Models and changes are compared by physical identifier,
// features by logical identifier.
std::string GuidOf(ORXCfgMemObject& in_object, bool in_logical) {
  unsigned char bytes[16] = {0};
  if (in_logical)
    ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(*in_object.Identity(), bytes);
  else
    ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*in_object.Identity(), bytes);
  PLMCfgInGuid guid;
  guid.setArray(bytes);
  return guid.toString().str();
}

TEST(ORXCfgModelXMLServices, ContextOfTheSessionModelsIsAcceptedByTheSecondRoad) {
  Session session;
  // A record naming M by identifiers and the change by identifier; a text naming N.
  ORXListValORXPLMID models, changes;
  models.Append(ORXPLMID("plm:M"));
  changes.Append(ORXPLMID("plm:ECO-1"));
  ORXListValORXUnicodeString json;
  // BuildJsonList appends one text per call and the list counts from 1: json[1] holds the models
  // and json[2] the changes.
  ASSERT_EQ(ORXCfgModelerServices::BuildJsonList(models, json), S_OK);
  ASSERT_EQ(ORXCfgModelerServices::BuildJsonList(changes, json), S_OK);
  ORXCfgExpressionData record;
  record.m_expressionCriteriaDictionaries.push_back(json[1]);
  record.m_expressionImpactingCriteria.push_back(json[2]);
  ORXListValORXCfgExpressionData records;
  records.Append(record);
  ORXListValORXUnicodeString texts;
  texts.Append("<ChangeExpression><Context HolderType=\"Model\" HolderName=\"N\"><True/></Context></ChangeExpression>");

  // Counts are compared position by position, so a single reference kept or released too often on
  // any session object shows up.
  std::vector<unsigned long> before;
  for (ORXCfgMemObject* p : session.s->Objects()) before.push_back(p->RefCount());
  ORXCfgExpressionContext context;
  ASSERT_EQ(ORXCfgModelXMLServices::GetExpressionContext(records, texts, context), S_OK);
  std::vector<unsigned long> after;
  for (ORXCfgMemObject* p : session.s->Objects()) after.push_back(p->RefCount());
  EXPECT_EQ(after, before) << "every reference taken while writing was given back";
  // One dictionary comes from the record (M) and one from the text (N).
  ASSERT_EQ(context.listXMLDicos.size(), 2u);
  ASSERT_EQ(context.listChangeRefs.size(), 1u);
  const ORXCfgChangeRefData& eco = context.listChangeRefs[0];
  EXPECT_EQ(eco.m_name, "ECO-1");
  EXPECT_EQ(eco.m_description, "first change");
  EXPECT_EQ(eco.m_publicationStatus, ORXICfgChangeApplicability::OFFICIALIZED);
  EXPECT_EQ(eco.m_uuid.str(), GuidOf(*session.change, false));

  PLMCfgEeExpressionContext* pCtx = nullptr;
  PLMCfgXMLV2IModelerContext* pModelerCtx = nullptr;
  PLMCfgXMLV2ParserError error;
  // Collects the objects the engine creates while reading the context; they are freed by DeleteAll
  // at the end. The two contexts are owned separately by the unique_ptrs below.
  PLMCfgInSet created(PLMCfgInObject::sType());
  ASSERT_EQ(ORXCfgExpressionKernelServices::BuildEngineExpressionContext(context, pCtx, error, created, pModelerCtx, 1),
            S_OK)
      << error.message.str() << "\n" << context.listXMLDicos[0].str();
  std::unique_ptr<PLMCfgEeExpressionContext> ctx(pCtx);
  std::unique_ptr<PLMCfgXMLV2IModelerContext> modelerCtx(pModelerCtx);
  PLMCfgEeModelDico* M = nullptr;
  ASSERT_EQ(ctx->GetModelDico(PLMCfgInString("M"), M), S_OK);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->getGuid().toString().str(), GuidOf(*session.M, false)) << "the first road's GUID";
  ASSERT_EQ(M->getFeatures().size(), 2u);
  // The exclusive feature F becomes a selection variable, while G, which allows several options,
  // becomes a category. Their order is the order of adding.
  EXPECT_NE(PLMCfgEeSelectionVar::cast(M->getFeatures()[0]), nullptr);
  EXPECT_NE(PLMCfgEeCategory::cast(M->getFeatures()[1]), nullptr);
  EXPECT_EQ(M->getFeatures()[0]->getGuid().toString().str(), GuidOf(*session.M->m_features[0], true));
  // The engine represents states and plans either as trees or as flat series, depending on whether
  // a branching variable is set, so a run checks just one of the two forms.
  if (ORXCfgInfraServices::GetBranchingVar()) {
    // Tree series: S with A (with C) and B below it; plans P1 > P2.
    const PLMCfgEeTreeSeriesVar* states = M->getTreeSeriesVariable(18);
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->getRoots().size(), 1u);
    const PLMCfgEeTreeSeriesElement& S = *states->getRoots()[0];
    ASSERT_EQ(S.getChildren().size(), 2u);
    EXPECT_EQ(S.getChildren()[0]->getRevision().str(), "A");
    EXPECT_EQ(S.getChildren()[1]->getRevision().str(), "B");
    ASSERT_EQ(S.getChildren()[0]->getChildren().size(), 1u);
    EXPECT_EQ(S.getChildren()[0]->getChildren()[0]->getRevision().str(), "C");
    ASSERT_NE(M->getTreeSeriesVariable(19), nullptr);
    EXPECT_EQ(M->getTreeSeriesVariable(19)->getElements().size(), 2u);
  } else {
    const PLMCfgEeSerialVar* states = M->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->getRevisions().size(), 4u);
    ASSERT_NE(states->getRevision(2), nullptr);
    // Positions count from 0: S 0, A 1, C 2, B 3. A's child comes before A's sibling; going level
    // by level would put B at 2.
    EXPECT_EQ(states->getRevision(2)->getRevision().str(), "C") << "in sequence order: S, A, C, B";
    EXPECT_NE(M->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_MANUF_PLAN), nullptr);
  }
  EXPECT_EQ(M->getMilestonesTracks().size(), 1u);
  PLMCfgEeModelDico* N = nullptr;
  ASSERT_EQ(ctx->GetModelDico(PLMCfgInString("N"), N), S_OK);
  ASSERT_EQ(N->getFeatures().size(), 1u);
  // Compares pointers, not contents: both models must refer to the same variable object.
  EXPECT_EQ(N->getFeatures()[0], M->getFeatures()[0]) << "a feature shared by the models is one variable";
  PLMCfgEePredefEff* named = nullptr;
  EXPECT_EQ(ctx->GetChange(PLMCfgInString("ECO-1"), named), S_OK);
  // Comes after the last check, because M, N and their variables are read up to this point.
  created.DeleteAll();
}

TEST(ORXCfgModelXMLServices, UnknownModelsAndChangesLeaveTheContext) {
  Session session;
  ORXCfgExpressionContext context;
  // A marker entry: a failed call must neither remove it nor add to it.
  context.listXMLDicos.push_back("kept");
  const struct {
    const char* text;
    HRESULT expected;
  } rows[] = {
      {"<FilterExpression><FilterSelection><Context HolderType=\"Model\" HolderName=\"X\"/></FilterSelection></FilterExpression>",
       E_MODEL_NOT_FOUND},
      {"<EffectivityExpression><Operation Type=\"Cut\" Change=\"ECO-9\"/></EffectivityExpression>", E_FAIL},
  };
  // An unknown model and an unknown change give different error codes, and both rows run on the
  // same context, so the marker has to survive each of them.
  for (const auto& r : rows) {
    ORXListValORXUnicodeString texts;
    texts.Append(r.text);
    EXPECT_EQ(ORXCfgModelXMLServices::GetExpressionContext(texts, context), r.expected) << r.text;
    ASSERT_EQ(context.listXMLDicos.size(), 1u);
    EXPECT_EQ(context.listXMLDicos[0], "kept");
  }
  // A model named with escapes in its text is found all the same.
  ORXListValORXUnicodeString texts;
  // The character reference 77 is the letter M, so the name has to be unescaped before the model
  // is looked up.
  texts.Append("<ChangeExpression><Context HolderType=\"Model\" HolderName=\"&#77;\"/></ChangeExpression>");
  EXPECT_EQ(ORXCfgModelXMLServices::GetExpressionContext(texts, context), S_OK);
  // Still one entry, although the marker was there before the call: success replaces the earlier
  // content with M's dictionary instead of appending to it.
  EXPECT_EQ(context.listXMLDicos.size(), 1u);
  EXPECT_TRUE(context.listChangeRefs.empty());

  session.s->Deactivate();
  // The same text succeeded just above, so the missing active session is the only cause of the
  // failure.
  EXPECT_TRUE(FAILED(ORXCfgModelXMLServices::GetExpressionContext(texts, context))) << "no session";
}

}  // namespace
