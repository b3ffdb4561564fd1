#pragma once
// PLMCfgEeExpressionOperation: one change operation recorded in an
// effectivity's operation stack: its kind, its input (the named effectivity
// of the change, not owned) and its rejected flag.
//
// Meaning, for an effectivity E and the input X: CUT gives E AND NOT X,
// CONSTRAIN gives E AND X, EXTEND gives E OR X (docs/engine.md).
#include "PLMCfgInObject.h"

class PLMCfgEePredefEff;

class PLMCfgEeExpressionOperation : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeExpressionOperation)
public:
  enum OperationKind { CUT = 0, CONSTRAIN = 1, EXTEND = 3 };

  PLMCfgEeExpressionOperation(OperationKind in_kind, PLMCfgEePredefEff& in_input, unsigned char in_rejected);
  PLMCfgEeExpressionOperation(const PLMCfgEeExpressionOperation&) = default;
  ~PLMCfgEeExpressionOperation() override;

  // Non-zero for CUT, CONSTRAIN and EXTEND.
  static int IsValidKind(int in_kind);

  OperationKind getKind() const { return m_kind; }
  // The named effectivity applied (a PLMCfgEePredefEff; never null).
  PLMCfgInObject* getOperationInput() const;
  PLMCfgEePredefEff* getChange() const { return m_input; }
  // Set when the operation was recorded as rejected or its change is REJECTED now.
  int isRejected() const;
  unsigned char getRejectedFlag() const { return m_rejected; }

  // The engine's text of a kind: "CUT", "CONSTRAIN", "EXTEND", or "UNKNOWN".
  static PLMCfgInString toString(OperationKind in_kind);
  PLMCfgInString toString() const override;  // "CUT <change name>"

private:
  OperationKind m_kind;
  PLMCfgEePredefEff* m_input;
  unsigned char m_rejected;
};
