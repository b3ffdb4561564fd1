// Random cross-check of the effectivity expression through its public
// services: on two small models of the in-memory modeler, seeded random
// effectivities (global dates, per-model option and product-state trees) are
// set from XML into new objects of two views, read back, written as XML whole
// and per model, with and without projection, and set again. Every compiled binary is compared by the
// decision core with the engine's own compilation of the text; at the end
// every modeler object holds only the session's reference again.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "ModelerContextFixture.h"
#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXCfgXMLContentError.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXICfgExpressionTransaction.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

using Filter = ORXICfgEffectivityExpression::ExpressionCriteriaFilter;
const char* const kModels[] = {"Bike", "Van"};

// A random criterion tree of one model's options and product states.
std::string Tree(std::mt19937& io_rng, const char* in_model, int in_depth) {
  const int pick = static_cast<int>(io_rng() % (in_depth > 0 ? 7 : 4));
  switch (pick) {
    case 0:
    case 1:
      return std::string("<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"") +
             (pick ? "Red" : "Blue") + "\"/></Feature>";
    case 2: {
      const char* from[] = {"A", "B"};
      const char* to[] = {"B", "C"};
      const int f = static_cast<int>(io_rng() % 2);
      std::string range = std::string("<Range From=\"") + in_model + "\" FromRevision=\"" + from[f] + "\"";
      if (io_rng() % 2) range += std::string(" To=\"") + in_model + "\" ToRevision=\"" + to[f] + "\"";
      return std::string("<SerialSeries Type=\"ProductState\" Name=\"") + in_model + "\">" + range + "/></SerialSeries>";
    }
    case 3: return io_rng() % 2 ? "<True/>" : "<False/>";
    case 4: return "<Not>" + Tree(io_rng, in_model, in_depth - 1) + "</Not>";
    default: {
      const char* op = pick == 5 ? "And" : "Or";
      return std::string("<") + op + ">" + Tree(io_rng, in_model, in_depth - 1) + Tree(io_rng, in_model, in_depth - 1) +
             "</" + op + ">";
    }
  }
}

// One random effectivity: its global part and its models' part, apart.
struct RandomEffectivity {
  std::string global;  // empty: none
  std::string models[2];

  static std::string Eff(const std::string& in_body) {
    return "<EffectivityExpression Domain=\"2\">" + in_body + "</EffectivityExpression>";
  }
  std::string Model(int in_model) const {
    return models[in_model].empty() ? std::string()
                                    : std::string("<Context HolderType=\"Model\" HolderName=\"") + kModels[in_model] +
                                          "\">" + models[in_model] + "</Context>";
  }
  std::string Global() const { return global.empty() ? std::string() : "<Global>" + global + "</Global>"; }
  std::string Whole() const { return Eff(Global() + Model(0) + Model(1)); }

  explicit RandomEffectivity(std::mt19937& io_rng) {
    if (io_rng() % 2) {
      const char* dates[] = {"2026-01-01T00:00:00Z", "2027-06-01T00:00:00Z"};
      global = std::string("<Dates><Range From=\"") + dates[io_rng() % 2] + "\"/></Dates>";
    }
    for (int m = 0; m < 2; ++m)
      if (m == 0 || io_rng() % 4) models[m] = Tree(io_rng, kModels[m], 3);
  }
};

// Bike and Van, each with an exclusive feature Color {Red, Blue} and product
// states A, B, C.
class EffectivityCrossCheck : public ModelerContextFixture {
protected:
  void SetUp() override {
    for (const char* name : kModels) {
      const std::string n = name;
      ORXCfgMemModel* model = nullptr;
      ASSERT_EQ(session->AddModel(name, ORXPLMID("model:" + n), model), S_OK);
      (n == "Bike" ? bike : van) = model;
      ORXCfgMemFeature* color = nullptr;
      ASSERT_EQ(session->AddFeature(*model, "Color", true, ORXPLMID("feature:" + n + "/Color"), color), S_OK);
      for (const char* option : {"Red", "Blue"}) {
        ORXCfgMemOption* p = nullptr;
        ASSERT_EQ(session->AddOption(*color, option, ORXPLMID("option:" + n + "/" + option), p), S_OK);
      }
      ORXCfgMemProductState* previous = nullptr;
      for (const char* revision : {"A", "B", "C"}) {
        ORXCfgMemProductState* state = nullptr;
        ASSERT_EQ(session->AddProductState(*model, previous, name, revision,
                                           ORXPLMID("state:" + n + "/" + revision), state),
                  S_OK);
        previous = state;
      }
    }
    session->Activate();
    ORXListPtrORXICfgDictionary dictionaries;
    dictionaries.Append(bike);
    dictionaries.Append(van);
    transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
        ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dictionaries, nullptr));
    ASSERT_TRUE(transaction);
    ASSERT_EQ(transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(engineContext)), S_OK);
  }
  void TearDown() override {
    engineContext.reset();
    transaction.reset();
    ModelerContextFixture::TearDown();
  }

  // The engine's compilation (view 3) of an engine expression in a context.
  static ORXBinary Compiled(const ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expr) {
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), nullptr);
    EXPECT_EQ(map.Put(PLMCfgInIntHolder(CfgDomain_ConfigChange), const_cast<PLMCfgEeExpression*>(&in_expr)), S_OK);
    PLMCfgBioBufferOut out;
    EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(map, in_context.GetEeExpressionContext(), out,
                                                                     PLMCfgInSet(PLMCfgInObject::sType()), 3),
              S_OK);
    map.RemoveAll();
    return ORXCfgTypesConversionServices::ConvertBinary(out);
  }
  // The engine's compilation of a text read straight by the parser.
  ORXBinary Expected(const std::string& in_text) const {
    const PLMCfgXMLV2IModelerContext* pCallBack = nullptr;
    EXPECT_EQ(engineContext->GetModelerContextForEeEngine(pCallBack), S_OK);
    PLMCfgXMLV2ExpressionData data;
    PLMCfgXMLV2ParserError error;
    PLMCfgEeExpression* pExpr = nullptr;
    EXPECT_EQ(ORXCfgXMLExprParser::Read(ORXUnicodeString(in_text), engineContext->GetEeExpressionContext(), data,
                                        pCallBack, pExpr, error, 0, 0, 1, 1),
              S_OK)
        << in_text << ": " << error.message.ConvertToChar();
    const std::unique_ptr<PLMCfgEeExpression> expr(pExpr);
    return expr ? Compiled(*engineContext, *expr) : ORXBinary();
  }
  static bool Same(const ORXBinary& in_a, const ORXBinary& in_b) {
    unsigned char equal = 2;
    EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(in_a, in_b, PLMCfgComparisonMode_ValidConfigurations, equal),
              S_OK);
    return equal == 1;
  }
  static ORXBinary Cache(const ORXCfgEffectivityExpression& in_expression) {
    ORXBinary compiled;
    EXPECT_EQ(in_expression.GetCompiledBinaryCache(compiled), S_OK);
    return compiled;
  }

  // A new effectivity of the view, set from a text as a caller must: its
  // global criteria without dictionaries when it has them, then the criteria
  // of the models it holds, for those dictionaries.
  ORXRefPtr<ORXCfgEffectivityExpression> Set(PLMCfgExpressionView in_view, const std::string& in_text,
                                             const RandomEffectivity& in_shape) const {
    auto expression = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
        new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, in_view, transaction.get()));
    ORXCfgXMLContentError error;
    const ORXListPtrORXICfgFilterable none;
    if (!in_shape.global.empty()) {
      EXPECT_EQ(expression->SetXMLExpression(in_text, "", ORXListPtrORXICfgDictionary(), none, error), S_OK)
          << in_text << ": " << error.m_Message.str();
    }
    ORXListPtrORXICfgDictionary dictionaries;
    for (int m = 0; m < 2; ++m)
      if (!in_shape.models[m].empty()) dictionaries.Append(m ? van : bike);
    if (dictionaries.Size()) {
      EXPECT_EQ(expression->SetXMLExpression(in_text, "", dictionaries, none, error), S_OK)
          << in_text << ": " << error.m_Message.str();
    }
    return expression;
  }
  // The expression written as XML (the caller's references released).
  static std::string Written(const ORXCfgEffectivityExpression& in_expression, Filter in_filter,
                             ORXICfgDictionary* in_pDictionary) {
    ORXUnicodeString text;
    ORXListPtrORXICfgFilterable filterables;
    ORXListPtrORXICfgPLMEntity entities;
    EXPECT_EQ(in_expression.GetXMLExpression(text, filterables, entities, in_filter, 0, in_pDictionary, nullptr), S_OK);
    for (int i = 1; i <= filterables.Size(); ++i) filterables[i]->Release();
    for (int i = 1; i <= entities.Size(); ++i) entities[i]->Release();
    return text.str();
  }

  ORXCfgMemModel* bike = nullptr;
  ORXCfgMemModel* van = nullptr;
  ORXRefPtr<ORXICfgExpressionTransaction> transaction;
  ORXRefPtr<ORXICfgModelerToEngineContext> engineContext;
};

TEST_F(EffectivityCrossCheck, RandomEffectivitiesKeepTheirMeaningThroughEveryService) {
  std::mt19937 rng(20261227);
  ORXListPtrORXICfgDictionary bikeOnly;
  bikeOnly.Append(bike);
  for (int round = 0; round < 24; ++round) {
    const RandomEffectivity e(rng);
    SCOPED_TRACE(e.Whole());
    const ORXBinary expected = Expected(e.Whole());
    for (PLMCfgExpressionView view : {PLMCfgExpressionView_Current, PLMCfgExpressionView_None}) {
      SCOPED_TRACE(static_cast<int>(view));
      const auto expression = Set(view, e.Whole(), e);
      ASSERT_TRUE(Same(Cache(*expression), expected));

      // The read hands out what was stored.
      ORXICfgModelerToEngineContext* pContext = nullptr;
      PLMCfgEeExpression* pExpr = nullptr;
      ASSERT_EQ(expression->GetEeExpression(pContext, pExpr, CfgDomain_Unset), S_OK);
      const auto held = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
      const std::unique_ptr<PLMCfgEeExpression> read(pExpr);
      EXPECT_TRUE(Same(Compiled(*held, *read), expected));

      // Written whole, with and without projection, and set again.
      for (Filter filter : {Filter::NO_CRITERIA_FILTER, Filter::NO_VIEW_PROJECTION}) {
        const std::string text = Written(*expression, filter, nullptr);
        SCOPED_TRACE(text);
        EXPECT_TRUE(Same(Expected(text), expected));
        EXPECT_TRUE(Same(Cache(*Set(view, text, e)), expected));
      }
      // Bike's criteria written alone and merged into an object holding the rest.
      if (e.models[0].empty()) continue;
      const std::string bikeText = Written(*expression, Filter::NO_CRITERIA_FILTER, bike);
      SCOPED_TRACE(bikeText);
      RandomEffectivity rest = e;
      rest.models[0].clear();
      const auto merged = Set(view, rest.Whole(), rest);
      ORXCfgXMLContentError error;
      ASSERT_EQ(merged->SetXMLExpression(bikeText, "", bikeOnly, ORXListPtrORXICfgFilterable(), error), S_OK)
          << error.m_Message.str();
      EXPECT_TRUE(Same(Cache(*merged), expected));
    }
  }
}

}  // namespace
