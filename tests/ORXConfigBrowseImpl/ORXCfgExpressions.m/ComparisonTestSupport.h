#pragma once
// Shared pieces of the comparison and criteria tests: real effectivity,
// filter and change expressions stored from XML on the car, "other"
// expressions whose interface answers a test sets, and a recorder of the
// comparison service calls that passes each call on to the platform.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EffectivityTestSupport.h"
#include "ORXCfgChangeExpression.h"
#include "ORXCfgExpressionComparisons.h"
#include "ORXCfgFilterExpression.h"
#include "ORXICfgChangeExpression.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgPrivateExpression.h"

namespace cmp_test {

using eff_test::OnCar;

inline std::string Color(const char* in_option) {
  return std::string("<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"") +
         in_option + "\"/></Feature>";
}
// A filter of the car: one option selected by the user, and a product state when given.
inline std::string FilterXml(const char* in_option, const char* in_revision = nullptr) {
  std::string text =
      "<FilterExpression><FilterSelection SelectionMode=\"Strict\"><Context HolderType=\"Model\" HolderName=\"Car\">";
  if (in_revision)
    text += std::string("<SerialSeries Type=\"ProductState\" Name=\"Car\"><Single Name=\"Car\" Revision=\"") +
            in_revision + "\"/></SerialSeries>";
  text += std::string("<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"") +
          in_option + "\" SelectedBy=\"User\"/></Feature>";
  return text + "</Context></FilterSelection></FilterExpression>";
}
inline std::string ChangeXml(const std::string& in_body) {
  return "<ChangeExpression><Context HolderType=\"Model\" HolderName=\"Car\">" + in_body +
         "</Context></ChangeExpression>";
}

// An expression of a real class whose answers to the interface questions
// and to GetCompiledBinaryCache a test may set; every other call is the class's own.
template <class Base>
class Scripted : public Base {
public:
  using Base::Base;

  struct Answer {
    HRESULT rc;
    bool null;  // a successful answer handing back no pointer
  };
  void Answers(const IID& in_iid, HRESULT in_rc, bool in_null = false) { answers[&in_iid] = {in_rc, in_null}; }

  HRESULT QueryInterface(const IID& in_iid, void** out_ppv) override {
    for (const auto& entry : answers) {
      if (!(*entry.first == in_iid)) continue;
      if (FAILED(entry.second.rc) || entry.second.null) {
        *out_ppv = nullptr;
        return entry.second.rc;
      }
      const HRESULT rc = Base::QueryInterface(in_iid, out_ppv);
      return rc == S_OK ? entry.second.rc : rc;
    }
    return Base::QueryInterface(in_iid, out_ppv);
  }
  HRESULT GetCompiledBinaryCache(ORXBinary& out_compiled) const override {
    if (copyRc != S_OK) return copyRc;
    return Base::GetCompiledBinaryCache(out_compiled);
  }

  std::map<const IID*, Answer> answers;
  HRESULT copyRc = S_OK;

protected:
  ~Scripted() override = default;
};

// One call made to the comparison service.
struct Call {
  std::string form;  // "IsEqual", "IsIncluding", "IsIntersect" (list with views), "IsIntersect/no views",
                     // "IsEqual/pair", "IsIntersect/pair"
  ORXBinary first, second;  // second: the list's entry or the pair's second
  int view1 = -1, view2 = -1;
  int mode1 = -1, mode2 = -1;
};

// Records every call, then passes it on to the platform; a test may make a
// call fail (failRc) or leave a number of answers of its own (answersLeft).
class Recorder : public ORXCfgExpressionComparisons::Services {
public:
  Recorder() : m_replaced(Replace(this)) {}
  ~Recorder() override { Replace(m_replaced); }

  HRESULT ListWithViews(ORXCfgExpressionComparisons::Operation in_operation, const ORXBinary& in_first,
                        const ORXListValORXBinary& in_others, PLMCfgExpressionView in_view1,
                        PLMCfgExpressionView in_view2, ORXListValORXBoolean& out_answers,
                        PLMCfgComparisonMode in_mode1, PLMCfgComparisonMode in_mode2) const override {
    static const char* const kNames[] = {"IsEqual", "IsIntersect", "IsIncluding"};
    calls.push_back({kNames[in_operation], in_first, in_others[1], in_view1, in_view2, in_mode1, in_mode2});
    if (failRc != S_OK) return failRc;
    const HRESULT rc = Services::ListWithViews(in_operation, in_first, in_others, in_view1, in_view2, out_answers,
                                               in_mode1, in_mode2);
    return Adjust(rc, out_answers);
  }
  HRESULT ListIntersect(const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                        ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                        PLMCfgComparisonMode in_mode2) const override {
    calls.push_back({"IsIntersect/no views", in_first, in_others[1], -1, -1, in_mode1, in_mode2});
    if (failRc != S_OK) return failRc;
    return Adjust(Services::ListIntersect(in_first, in_others, out_answers, in_mode1, in_mode2), out_answers);
  }
  HRESULT PairEqual(const ORXBinary& in_first, const ORXBinary& in_second, PLMCfgComparisonMode in_mode,
                    unsigned char& out_answer) const override {
    calls.push_back({"IsEqual/pair", in_first, in_second, -1, -1, in_mode, -1});
    if (failRc != S_OK) return failRc;
    return Services::PairEqual(in_first, in_second, in_mode, out_answer);
  }
  HRESULT PairIntersect(const ORXBinary& in_first, const ORXBinary& in_second, unsigned char& out_answer,
                        PLMCfgComparisonMode in_mode) const override {
    calls.push_back({"IsIntersect/pair", in_first, in_second, -1, -1, in_mode, -1});
    if (failRc != S_OK) return failRc;
    return Services::PairIntersect(in_first, in_second, out_answer, in_mode);
  }

  mutable std::vector<Call> calls;
  HRESULT failRc = S_OK;
  int answersLeft = -1;  // -1: as the platform answered

private:
  HRESULT Adjust(HRESULT in_rc, ORXListValORXBoolean& io_answers) const {
    if (answersLeft >= 0) io_answers.Size(answersLeft, &io_answers[1]);
    return in_rc;
  }
  const Services* m_replaced;
};

// The car session with stored expressions of each kind.
class ComparisonFixture : public eff_test::EffectivityFixture {
protected:
  void SetUp() override {
    EffectivityFixture::SetUp();
    transaction = CarTransaction();
    context = ContextOf(*transaction);
  }
  void TearDown() override {
    context.reset();
    transaction.reset();
    EffectivityFixture::TearDown();
  }

  // An expression of class T storing the text's expression.
  template <class T>
  ORXRefPtr<T> Effectivity(const std::string& in_body, PLMCfgExpressionView in_view = PLMCfgExpressionView_None) {
    ORXRefPtr<T> eff = ORXRefPtr<T>::Adopt(new T(CfgDomain_ConfigChange, in_view, nullptr));
    std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, OnCar(CfgDomain_ConfigChange, in_body));
    EXPECT_EQ(eff->SetEeExpression(*context, *expr, CfgDomain_ConfigChange), S_OK);
    return eff;
  }
  template <class T>
  ORXRefPtr<T> Filter(const char* in_option, const char* in_revision = nullptr) {
    ORXRefPtr<T> filter = ORXRefPtr<T>::Adopt(new T(CfgDomain_ConfigChange));
    std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, FilterXml(in_option, in_revision));
    EXPECT_EQ(filter->SetEeExpression(*context, *expr), S_OK);
    return filter;
  }
  template <class T>
  ORXRefPtr<T> Change(const std::string& in_body) {
    ORXRefPtr<T> change = ORXRefPtr<T>::Adopt(new T(CfgDomain_ConfigChange));
    std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, ChangeXml(in_body));
    EXPECT_EQ(change->SetEeExpression(*context, *expr), S_OK);
    return change;
  }

  static ORXBinary CompiledOf(const ORXBaseUnknown& in_expression) {
    ORXRefPtr<ORXICfgPrivateExpression> priv;
    const_cast<ORXBaseUnknown&>(in_expression).QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(priv));
    ORXBinary compiled;
    EXPECT_TRUE(priv);
    if (priv) priv->GetCompiledBinaryCache(compiled);
    return compiled;
  }
  static ORXRefPtr<ORXICfgExpressionAnalysis> AnalysisOf(ORXBaseUnknown& in_expression) {
    ORXRefPtr<ORXICfgExpressionAnalysis> analysis;
    EXPECT_EQ(in_expression.QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(analysis)), S_OK);
    return analysis;
  }

  ORXRefPtr<ORXICfgExpressionTransaction> transaction;
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
};

}  // namespace cmp_test
