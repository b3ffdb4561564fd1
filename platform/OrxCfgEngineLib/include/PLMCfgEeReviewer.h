#pragma once
// PLMCfgEeReviewer: an engine check run on an expression before it is
// stored. checkExpression answers S_OK when the expression passes and
// E_CFG_REVIEW_REFUSED (0x80090126) with the reason in out_message when it
// is refused; E_INVALIDARG for an expression kind it cannot read (none of the
// engine's kinds).
//
// What a check looks at (PLMCfgEeReviewer::Inspect): the criteria trees of a
// multi-model expression (global criteria and every model's criteria), and,
// through references, the expressions of the named effectivities they name
// (each once); a filter's selected options (variant criteria) and its
// evolution values. An opaque named effectivity (no expression) is neither a
// variant nor an evolution criterion. Operation stacks are not criteria.
//
// Ownership: a check is an engine object made by its user, who deletes it;
// it keeps nothing of the expressions it checks.
//
//   PLMCfgEeReviewer* check = new PLMCfgEeRefuseNotReviewer;
//   PLMCfgInString why;
//   HRESULT hr = check->checkExpression(expr, why);   // E_CFG_REVIEW_REFUSED: why says what
//   delete check;
#include "ORXResult.h"
#include "PLMCfgInObject.h"
#include "PLMCfgInString.h"

class PLMCfgEeExpression;

class PLMCfgEeReviewer : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeReviewer)
public:
  ~PLMCfgEeReviewer() override;

  virtual HRESULT checkExpression(const PLMCfgEeExpression& in_expr, PLMCfgInString& out_message) = 0;

  // What an expression holds, as the checks see it.
  struct Content {
    bool negation = false;   // a NOT node
    bool variant = false;    // an option leaf, or a filter's selected option
    bool evolution = false;  // a serial, tree, date or milestone range, or a filter's evolution value
  };
  // E_INVALIDARG for an expression of no known kind; out_content then says nothing.
  static HRESULT Inspect(const PLMCfgEeExpression& in_expr, Content& out_content);

protected:
  PLMCfgEeReviewer() = default;
  // The common body of the checks: refuse when in_refused, with in_reason.
  static HRESULT Refuse(const PLMCfgEeExpression& in_expr, bool Content::*in_what, const char* in_reason,
                        PLMCfgInString& out_message);
};
