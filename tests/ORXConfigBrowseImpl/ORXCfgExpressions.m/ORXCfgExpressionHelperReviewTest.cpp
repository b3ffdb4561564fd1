// ORXCfgExpressionHelper::Review on engine expressions read from XML within
// the Bike model: the checks that the names make, their order, the stop at
// the first failure, skipped names, the message and the trace.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionKernelServicesTestSupport.h"
#include "ORXCfgXMLExprParser.h"
#include "PLMCfgXMLV2ExpressionData.h"

using namespace kernel_test;

namespace {

constexpr const char* kHelper = "ORXCfgExpressionHelper";
// The high bit is set, so FAILED holds for a refusal as it does for any error code; code that must
// tell the two apart compares with this value as well.
const HRESULT kRefused = static_cast<HRESULT>(0x80090126u);
constexpr const char* kNegation = "The expression contains a negation";
constexpr const char* kEvolution = "The expression contains evolution criteria";
constexpr const char* kVariant = "The expression contains variant criteria";

// An expression kind that no check can read.
class ForeignExpression : public PLMCfgEeExpression {
public:
  // The class has no state, so a new object is a full copy. The caller owns it.
  PLMCfgEeExpression* clone() const override { return new ForeignExpression; }
};

// Keeps the order and any duplicates of the names, which the rows on order and on a repeated name
// rely on.
ORXListValORXUnicodeString List(const std::vector<const char*>& in_names) {
  ORXListValORXUnicodeString out;
  for (const char* n : in_names) out.Append(n);
  return out;
}

// Parses the shared expressions anew for each test and keeps them under short keys. Tests fetch
// them with at(), which throws on a misspelt key where operator[] would insert a null pointer to
// be dereferenced.
class HelperReview : public testing::Test {
protected:
  void SetUp() override {
    // Read dereferences the built context, so a failed build has to stop here. A fatal failure in
    // SetUp also keeps the test body from running.
    ASSERT_EQ(built.rc, S_OK);
    const std::string units = "<SerialSeries Type=\"Unit\" Name=\"Bike\"><Range From=\"100\"/></SerialSeries>";
    Read("true", Eff(Ctx("Bike", "<True/>")));
    Read("variant", Eff(Ctx("Bike", Opt("Color", "Red"))));
    // Holds a negation and a variant criterion at once, so both checks would refuse it and the
    // message shows which ran first. "not evolution" does the same for evolution criteria.
    Read("not variant", Eff(Ctx("Bike", Not(Opt("Color", "Red")))));
    Read("evolution", Eff(Ctx("Bike", units)));
    Read("not evolution", Eff(Ctx("Bike", Not(units))));
    Read("filter variant", Filter("Bike", Opt("Color", "Red", "User")));
    expressions["foreign"].reset(new ForeignExpression);
  }

  // A fatal assertion leaves this function alone, so SetUp goes on to the next expression. The
  // failure is still recorded as fatal, and the key stays absent from the map.
  void Read(const char* in_key, const ORXUnicodeString& in_xml) {
    PLMCfgEeExpression* pExpr = nullptr;
    PLMCfgXMLV2ParserError error;
    ASSERT_EQ(ORXCfgXMLExprParser::Read(in_xml, *built.pContext, data, built.pModelerCtxt, pExpr, error, 0, 0, 1, 1),
              S_OK)
        << in_key << ": " << error.message.str();
    // The map takes ownership of the raw pointer that the parser handed out.
    expressions[in_key].reset(pExpr);
  }

  // Members are destroyed in reverse order, so the expressions go before the data and the context
  // they were read with.
  BuiltContext built{Dicos({"Bike.xml"})};
  PLMCfgXMLV2ExpressionData data;
  std::map<std::string, std::unique_ptr<PLMCfgEeExpression>> expressions;
};

// The names whose check was looked for, in order.
std::vector<std::string> LookedFor(const CfgTraceCapture& in_capture) {
  const std::string prefix = "Trying to get reviewer : ";
  std::vector<std::string> out;
  // Cuts the prefix off and keeps the rest unchanged: "Trying to get reviewer : a" gives "a". A
  // trailing blank survives, which the row with "variantReviewer " needs.
  for (const PLMCfgInTraceLine& l : in_capture.Of(kHelper))
    if (l.Text().compare(0, prefix.size(), prefix) == 0) out.push_back(l.Text().substr(prefix.size()));
  return out;
}

TEST_F(HelperReview, ChecksRunInOrderUntilTheFirstFailure) {
  struct Row {
    const char* what;
    std::vector<const char*> reviewers;
    const char* expression;
    // The message text before the call; the field "message" below is the text expected after it.
    const char* incoming;
    HRESULT rc;
    std::string message;
    std::vector<std::string> lookedFor;
  };
  // The comma appears when there is text to follow: "Syntax" becomes "Syntax,The expression
  // contains variant criteria", while an empty message becomes the bare reason. On success the
  // incoming text stays as it was.
  const Row rows[] = {
      {"no reviewer", {}, "not variant", "kept", S_OK, "kept", {}},
      {"negation refused", {"notReviewer"}, "not evolution", "", kRefused, kNegation, {"notReviewer"}},
      {"evolution refused", {"evolutionReviewer"}, "evolution", "", kRefused, kEvolution, {"evolutionReviewer"}},
      {"variant refused", {"variantReviewer"}, "variant", "", kRefused, kVariant, {"variantReviewer"}},
      {"a filter's selected option refused", {"variantReviewer"}, "filter variant", "", kRefused, kVariant,
       {"variantReviewer"}},
      {"each passes what it does not look for", {"notReviewer", "variantReviewer"}, "evolution", "kept", S_OK, "kept",
       {"notReviewer", "variantReviewer"}},
      {"the first refusal stops: the negation check does not run", {"variantReviewer", "notReviewer"}, "not variant",
       "", kRefused, kVariant, {"variantReviewer"}},
      {"the reason follows the incoming text after a comma", {"variantReviewer", "notReviewer"}, "not variant",
       "Syntax", kRefused, std::string("Syntax,") + kVariant, {"variantReviewer"}},
      {"a later check refuses after earlier ones passed", {"evolutionReviewer", "variantReviewer", "notReviewer"},
       "not variant", "", kRefused, kVariant, {"evolutionReviewer", "variantReviewer"}},
      {"a name twice runs its check twice", {"notReviewer", "notReviewer"}, "true", "", S_OK, "",
       {"notReviewer", "notReviewer"}},
      {"a skipped name does not stop the review", {"bogus", "evolutionReviewer"}, "not evolution", "", kRefused,
       kEvolution, {"bogus", "evolutionReviewer"}},
      {"names compare exactly", {"VariantReviewer", "variantReviewer "}, "variant", "", S_OK, "",
       {"VariantReviewer", "variantReviewer "}},
      {"another failure stops and leaves the message", {"notReviewer", "variantReviewer"}, "foreign", "kept",
       E_INVALIDARG, "kept", {"notReviewer"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new capture for each row, opened before the call, keeps the lines of earlier rows out of
    // the comparison.
    CfgTraceCapture capture(kHelper);
    ORXUnicodeString message(row.incoming);
    EXPECT_EQ(ORXCfgExpressionHelper::Review(List(row.reviewers), *expressions.at(row.expression), message), row.rc);
    EXPECT_EQ(message.str(), row.message);
    EXPECT_EQ(LookedFor(capture), row.lookedFor);
    // A refusal is a FAILED code too but writes no error line, so it is excluded here. Of the rows
    // above, the foreign expression with E_INVALIDARG makes this true.
    const bool otherFailure = FAILED(row.rc) && row.rc != kRefused;
    EXPECT_EQ(ErrorMessages(capture, kHelper),
              otherFailure ? std::vector<std::string>{"ERROR: invalid expression"} : std::vector<std::string>{});
  }
}

// The body lines of the helper's channel, error pairs included.
std::vector<std::string> Body(const CfgTraceCapture& in_capture) {
  std::vector<std::string> out;
  // Lines at other levels are dropped, so the expected lists below hold level 0 text alone.
  for (const PLMCfgInTraceLine& l : in_capture.Of(kHelper))
    if (l.level == 0) out.push_back(l.Text());
  return out;
}

TEST_F(HelperReview, TraceOfSkippedNamesARefusalAndAnotherFailure) {
  {
    CfgTraceCapture capture(kHelper);
    ORXUnicodeString message;
    ASSERT_EQ(ORXCfgExpressionHelper::Review(List({"a", "b"}), *expressions.at("variant"), message), S_OK);
    // An unknown name still ends in "Reviewer OK", and a successful review writes no out_message
    // line.
    EXPECT_EQ(Body(capture), (std::vector<std::string>{"reviewer = [a]", "Trying to get reviewer : a", " ... not found",
                                                       "Reviewer OK", "reviewer = [b]", "Trying to get reviewer : b",
                                                       " ... not found", "Reviewer OK", "rc = S_OK"}));
  }
  {
    CfgTraceCapture capture(kHelper);
    ORXUnicodeString message("Syntax");
    ASSERT_EQ(ORXCfgExpressionHelper::Review(List({"notReviewer", "variantReviewer", "a"}),
                                             *expressions.at("variant"), message),
              kRefused);
    // The third name "a" leaves no line because the refusal ends the loop. The code has no
    // symbolic name in the trace and is written in signed decimal, -2146893530 for a 32-bit
    // HRESULT.
    EXPECT_EQ(Body(capture),
              (std::vector<std::string>{"reviewer = [notReviewer]", "Trying to get reviewer : notReviewer",
                                        "Reviewer OK", "reviewer = [variantReviewer]",
                                        "Trying to get reviewer : variantReviewer",
                                        "rc unknown HRESULT (" + std::to_string(static_cast<long>(kRefused)) + ")",
                                        std::string("out_message = [Syntax,") + kVariant + "]"}));
  }
  {
    CfgTraceCapture capture(kHelper);
    ORXUnicodeString message;
    ASSERT_EQ(ORXCfgExpressionHelper::Review(List({"evolutionReviewer"}), *expressions.at("foreign"), message),
              E_INVALIDARG);
    const std::vector<std::string> body = Body(capture);
    // Guards the end() - 2 below, which would be undefined on a shorter vector.
    ASSERT_GE(body.size(), 3u);
    // The untouched empty message is traced as NULL. The error lines come earlier in the body and
    // are compared separately.
    EXPECT_EQ(std::vector<std::string>(body.end() - 2, body.end()),
              (std::vector<std::string>{"rc = E_INVALIDARG", "out_message = NULL"}));
    EXPECT_EQ(ErrorMessages(capture, kHelper), std::vector<std::string>{"ERROR: invalid expression"});
  }
  // The error line is written with the channel switched off too; nothing else is.
  {
    CfgTraceCapture capture(kHelper, false);
    ORXUnicodeString message;
    // The skipped name "a" comes first because it would write several lines with the channel on;
    // the count of two below shows that they are gone.
    ORXCfgExpressionHelper::Review(List({"a", "variantReviewer"}), *expressions.at("foreign"), message);
    EXPECT_EQ(ErrorMessages(capture, kHelper), std::vector<std::string>{"ERROR: invalid expression"});
    EXPECT_EQ(Body(capture).size(), 2u);  // the error pair alone
  }
}

}  // namespace
