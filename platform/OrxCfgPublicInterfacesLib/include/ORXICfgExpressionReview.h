#pragma once
// ORXICfgExpressionReview: the list of reviewer names of an expression, the
// engine checks that its review runs, in order.
#include "ORXBaseUnknown.h"
#include "ORXListVal.h"

class ORXICfgExpressionReview : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgExpressionReview, ORXBaseUnknown)
public:
  virtual HRESULT SetReviewers(const ORXListValORXUnicodeString& in_reviewers) = 0;
  virtual HRESULT AddReviewer(const ORXUnicodeString& in_reviewerName) = 0;
  virtual HRESULT RemoveReviewer(const ORXUnicodeString& in_reviewerName) = 0;
  virtual HRESULT ResetToDefaultReviewers() = 0;
  virtual ORXListValORXUnicodeString GetReviewers() const = 0;

  // The reviewers of a new list: none, so a new list refuses nothing.
  static ORXListValORXUnicodeString GetDefaultReviewers();
};
ORX_DEFINE_IID(ORXICfgExpressionReview)
