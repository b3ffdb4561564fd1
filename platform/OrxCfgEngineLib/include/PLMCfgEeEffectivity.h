#pragma once
// PLMCfgEeEffectivity: a named effectivity: a name, a GUID and, optionally,
// the expression it stands for. Expressions refer to it by reference
// (PLMCfgEeNamedEffNode, operations); a named effectivity with an
// expression means that expression wherever it is referenced, one without is
// an opaque criterion of its own.
//
// Ownership: setExpr takes the expression over and nulls the caller's
// pointer; the effectivity deletes it (and any expression it replaces).
//
//   PLMCfgEeExpression* e = ...;
//   eff->setExpr(e);   // e is null now; eff deletes the expression
#include "PLMCfgEeDicoObject.h"

class PLMCfgEeExpression;

class PLMCfgEeEffectivity : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeEffectivity)
public:
  PLMCfgEeEffectivity(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid);
  ~PLMCfgEeEffectivity() override;  // deletes its expression

  // Takes io_expr over (null clears the expression) and sets io_expr to null. S_OK.
  HRESULT setExpr(PLMCfgEeExpression*& io_expr);
  // The same for a pointer of a derived expression type (PLMCfgEeChangeExpression*, ...).
  template <class T> HRESULT setExpr(T*& io_expr) {
    PLMCfgEeExpression* expr = io_expr;
    io_expr = nullptr;
    return setExpr(expr);
  }
  PLMCfgEeExpression* getExpr() const { return m_expr; }
  int hasExpr() const { return m_expr ? 1 : 0; }

  PLMCfgInString toString() const override;  // adds the expression's text when there is one

private:
  PLMCfgEeExpression* m_expr = nullptr;  // owned
};
