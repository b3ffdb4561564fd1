#pragma once
// ORXCfgExpressionReview: the reviewer list of an expression, a data extension
// of the filter, effectivity and change expression classes. It answers
// ORXICfgExpressionReview on each of their objects and keeps the names of
// the reviewers that ORXCfgExpressionHelper::Review runs, in that order.
//
// Lifecycle: the object modeler makes one extension per extended object, at
// the first query for ORXICfgExpressionReview on it (CreateItself: the list
// starts as ORXICfgExpressionReview::GetDefaultReviewers), and destroys it
// with that object. The list changes only through the five operations.
//
// Ownership: references taken on the extension count on the extended
// object; the interfaces of one object all reach the same extension.
//   ORXRefPtr<ORXICfgExpressionReview> review;
//   expression->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review));
//   review->AddReviewer("variantReviewer");   // S_FALSE when it is there already
//
// The operations do not fail, except SetReviewers and ResetToDefaultReviewers
// when memory runs out while the list is copied (E_OUTOFMEMORY, the list then
// holds the names copied so far) and AddReviewer when the name cannot be
// appended (its code, list unchanged).
#include "ORXICfgExpressionReview.h"
#include "ORXImplementation.h"
#include "ORXListVal.h"

class ORXCfgExpressionReview : public ORXImplementationBase<ORXCfgExpressionReview, ORXICfgExpressionReview> {
public:
  static const ORXClassDescription& ClassDescription();
  // A new extension holding the default reviewers; null when memory runs out.
  static ORXBaseUnknown* CreateItself();

  // The list becomes a copy of in_reviewers, order and repeats kept. S_OK.
  HRESULT SetReviewers(const ORXListValORXUnicodeString& in_reviewers) override;
  // Appends a name that is not in the list: S_OK; S_FALSE when it is there.
  HRESULT AddReviewer(const ORXUnicodeString& in_reviewerName) override;
  // Removes every copy of the name: S_OK; S_FALSE when it is not there.
  HRESULT RemoveReviewer(const ORXUnicodeString& in_reviewerName) override;
  // The list becomes the default reviewers again. S_OK.
  HRESULT ResetToDefaultReviewers() override;
  // A copy of the list.
  ORXListValORXUnicodeString GetReviewers() const override;

protected:
  ~ORXCfgExpressionReview() override;

private:
  ORXCfgExpressionReview();

  ORXListValORXUnicodeString m_Reviewers;  // reviewer names, in review order
};
