// ORXCfgExpressionHelper: the review of an engine expression by named checks.
#include "ORXCfgExpressionHelper.h"

#include <memory>

#include "ORXCfgExpressionHelperStatics.h"
#include "ORXCfgTypesConversionServices.h"
#include "PLMCfgEeRefuseEvolutionReviewer.h"
#include "PLMCfgEeRefuseNotReviewer.h"
#include "PLMCfgEeRefuseVariantReviewer.h"

namespace {

// A new engine check for a reviewer name, which the caller deletes; null for
// a name that makes no check.
PLMCfgEeReviewer* GetReviewer(ORXUnicodeString in_reviewerName) {
  ORX_CFG_TRACE("Trying to get reviewer : " << in_reviewerName);
  if (in_reviewerName == CfgNotReviewerName) return new PLMCfgEeRefuseNotReviewer;
  if (in_reviewerName == CfgEvolutionReviewerName) return new PLMCfgEeRefuseEvolutionReviewer;
  if (in_reviewerName == CfgVariantReviewerName) return new PLMCfgEeRefuseVariantReviewer;
  ORX_CFG_TRACE(" ... not found");
  return nullptr;
}

}  // namespace

HRESULT ORXCfgExpressionHelper::Review(ORXListValORXUnicodeString in_reviewers,
                                       const PLMCfgEeExpression& in_eeExpression, ORXUnicodeString& out_message) {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  for (int i = 1; i <= in_reviewers.Size(); ++i) {
    ORX_CFG_TRACE_TEXT("reviewer", in_reviewers[i]);
    std::unique_ptr<PLMCfgEeReviewer> pReviewer(GetReviewer(in_reviewers[i]));
    if (pReviewer) {  // a name that makes no check leaves the result as it is
      PLMCfgInString reason;
      rc = pReviewer->checkExpression(in_eeExpression, reason);
      pReviewer.reset();
      if (rc == E_CFG_REVIEW_REFUSED) {
        if (!out_message.IsEmpty()) out_message += ",";
        out_message += ORXCfgTypesConversionServices::ConvertString(reason);
        break;
      }
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: invalid expression");
        break;
      }
    }
    ORX_CFG_TRACE("Reviewer OK");
  }
  ORX_CFG_TRACE_RC(rc);
  if (FAILED(rc)) ORX_CFG_TRACE_TEXT("out_message", out_message);
  return rc;
}
