/*
 * Describes one step applied to an effectivity expression: a kind, the change it takes as input
 * and a rejection flag. The change is kept by address, and both isRejected and toString read it
 * again on each call, so it must outlive the operation.
 */
#include "PLMCfgEeExpressionOperation.h"

#include "PLMCfgEePredefEff.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeExpressionOperation, PLMCfgInObject)

PLMCfgEeExpressionOperation::PLMCfgEeExpressionOperation(OperationKind in_kind, PLMCfgEePredefEff& in_input,
                                                         unsigned char in_rejected)
    : m_kind(in_kind), m_input(&in_input), m_rejected(in_rejected) {}

PLMCfgEeExpressionOperation::~PLMCfgEeExpressionOperation() = default;

int PLMCfgEeExpressionOperation::IsValidKind(int in_kind) {
  return in_kind == CUT || in_kind == CONSTRAIN || in_kind == EXTEND ? 1 : 0;
}

PLMCfgInObject* PLMCfgEeExpressionOperation::getOperationInput() const { return m_input; }

// A rejection can come from the operation or from its change. The change's status is read at call
// time, so a later REJECTED status counts without touching the operation.
int PLMCfgEeExpressionOperation::isRejected() const {
  return m_rejected || m_input->getPublicationStatus() == PLMCfgEePredefEff::REJECTED ? 1 : 0;
}

PLMCfgInString PLMCfgEeExpressionOperation::toString(OperationKind in_kind) {
  switch (in_kind) {
    case CUT: return PLMCfgInString("CUT");
    case CONSTRAIN: return PLMCfgInString("CONSTRAIN");
    case EXTEND: return PLMCfgInString("EXTEND");
  }
  // Reached only by a value outside the three enumerators.
  return PLMCfgInString("UNKNOWN");
}

PLMCfgInString PLMCfgEeExpressionOperation::toString() const {
  PLMCfgInString text = toString(m_kind) + " " + m_input->getName();
  if (m_rejected) text += " (rejected)";
  return text;
}
