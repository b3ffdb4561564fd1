/*
 * Keeps an ordered list of reviewer names as a data extension on three expression classes and
 * registers it with the object modeler. A new object starts from the interface's default list; the
 * operations then replace or edit m_Reviewers in place. Replacing the whole list catches
 * std::bad_alloc and returns E_OUTOFMEMORY, while adding and removing answer S_FALSE when there is
 * nothing to change.
 */
#include "ORXCfgExpressionReview.h"

#include <new>

#include "ORXCfgFileStatics.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgExpressionReview)

// A data extension of the filter expression, then of the effectivity and
// change expressions.
ORX_DEFINE_CREATE_BOA(ORXICfgExpressionReview, ORXCfgExpressionReview)
ORX_CFG_INTERFACES(ORXCfgExpressionReview) = {
    ORX_INTERFACE_ENTRY(ORXICfgExpressionReview, CreateBOAORXICfgExpressionReviewORXCfgExpressionReview)};
static const char* const CfgReviewFurtherExtended[] = {"ORXCfgEffectivityExpression", "ORXCfgChangeExpression",
                                                       nullptr};
ORX_CFG_REGISTER_CLASS(ORXCfgExpressionReview, ORXTypeOfClass_DataExtension, ORXICfgExpressionReview,
                       "ORXCfgFilterExpression", CfgReviewFurtherExtended)

namespace {

// The size of the list, then each name.
void TraceReviewers(const ORXListValORXUnicodeString& in_reviewers) {
  ORX_CFG_TRACE_NUMBER("nbReviewers", in_reviewers.Size());
  // The list counts from 1, so the last name sits at Size() and an empty list skips the loop.
  for (int i = 1; i <= in_reviewers.Size(); ++i) ORX_CFG_TRACE_TEXT("reviewer", in_reviewers[i]);
}

}  // namespace

ORXCfgExpressionReview::ORXCfgExpressionReview() : m_Reviewers(ORXICfgExpressionReview::GetDefaultReviewers()) {}

ORXCfgExpressionReview::~ORXCfgExpressionReview() = default;

ORXBaseUnknown* ORXCfgExpressionReview::CreateItself() {
  try {
    // The try covers the constructor too: copying the default names can run out of memory just as
    // new can.
    return new ORXCfgExpressionReview;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HRESULT ORXCfgExpressionReview::SetReviewers(const ORXListValORXUnicodeString& in_reviewers) {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  try {
    m_Reviewers = in_reviewers;
  } catch (const std::bad_alloc&) {
    rc = E_OUTOFMEMORY;
  }
  TraceReviewers(m_Reviewers);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionReview::AddReviewer(const ORXUnicodeString& in_reviewerName) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_TEXT("in_reviewerName", in_reviewerName);
  // Locate gives 0 for an absent name. Adding "a" to a, b therefore returns S_FALSE and the list
  // keeps two names.
  const HRESULT rc = m_Reviewers.Locate(in_reviewerName) != 0 ? S_FALSE : m_Reviewers.Append(in_reviewerName);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// With a, b, a in the list, removing a takes out two entries and returns S_OK; the same call again
// removes none and returns S_FALSE.
HRESULT ORXCfgExpressionReview::RemoveReviewer(const ORXUnicodeString& in_reviewerName) {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_TEXT("in_reviewerName", in_reviewerName);
  // Every copy goes: SetReviewers may have put the name in more than once.
  const HRESULT rc = m_Reviewers.RemoveValue(in_reviewerName) > 0 ? S_OK : S_FALSE;
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionReview::ResetToDefaultReviewers() {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  try {
    m_Reviewers = ORXICfgExpressionReview::GetDefaultReviewers();
  } catch (const std::bad_alloc&) {
    rc = E_OUTOFMEMORY;
  }
  TraceReviewers(m_Reviewers);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

ORXListValORXUnicodeString ORXCfgExpressionReview::GetReviewers() const {
  ORX_CFG_TRACE_METHOD();
  TraceReviewers(m_Reviewers);
  return m_Reviewers;
}
